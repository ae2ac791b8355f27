#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `maquineta_pos`: Stand-alone card machines (POS) and their acquirer, serial, merchant code,
// request key, kind (manual or integrated) and the financing party whose name receivables of card
// sales take.
std::unique_ptr<TTabela> DefMaquinetaPOS();

#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `servicos_itens`: The items of a service invoice with the ISS, PIS and COFINS detail,
// deductions, discounts, retentions and the RPS and NFS-e numbers and verification codes.
std::unique_ptr<TTabela> DefServicosItens();

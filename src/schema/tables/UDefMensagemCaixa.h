#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `mensagem_caixa`: Messages from one operator (idCriador) to another (idOperador), with
// their state and reading time.
std::unique_ptr<TTabela> DefMensagemCaixa();

#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `aidfs`: Number series of fiscal documents by kind (NF-e, NFC-e, model 1 and others), with
// range, last number used and validity.
std::unique_ptr<TTabela> DefAidfs();

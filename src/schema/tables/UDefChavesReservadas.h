#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `chaves_reservadas`: the last key getId handed out per table on this server. It is not
// transactional (Aria, or MyISAM where the server has no Aria), so a key once handed out stays taken
// when the caller's unit of work rolls back, and drawing a key never waits for another station's commit.
std::unique_ptr<TTabela> DefChavesReservadas();

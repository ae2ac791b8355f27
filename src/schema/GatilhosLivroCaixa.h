#pragma once
// The cash book's totals per box, payment type and month (livro_caixa_mes) are kept by the cash
// book's own triggers, and by the payment types' when a type's code changes. They always run, also
// while @exec_trigger switches the stock bodies off, so that no written row escapes its month's
// total; the totals are never captured for the other servers, each server keeps its own from its
// own rows.
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <memory>

// The bodies of the cash book's triggers (after insert, after update, before delete).
std::unique_ptr<TSQL> SQLLivroCaixa();

// The bodies of the payment types' triggers: a type's code changed is cascaded into the cash book's
// rows by their foreign key, which fires no trigger of the cash book, so the type's own trigger
// moves the kept totals to the new code.
std::unique_ptr<TSQL> SQLTipoPg();

// The step that sums the whole cash book into its monthly totals again, run by the build whenever
// the cash book's triggers are (re)made: on a new database and when an existing one is updated.
void AdicionarPreenchimentoLivroCaixaMes(TTabela &tabela);

// The cash book's table version (its definition and the fill agree on it).
int VersaoLivroCaixa();

// The first day of the month of a date-time column, as the totals key it.
QString MesLivroCaixa(const QString &coluna);

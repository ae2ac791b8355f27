#pragma once
// A product's net movement per day (movimentacao_produto_dia) is kept by the triggers of the items,
// component consumptions, movements and CFOPs, under the rules of the product movement history: the
// items of issued movements, not cancelled, whose CFOP is empty or does not move stock, entries
// plus and exits minus, less the consumptions of issued movements. The bodies run also while
// @exec_trigger switches the stock bodies off; only @exec_kardex, set by bulk loading that fills
// the days itself afterwards, switches them off for its connection. The totals are never captured:
// each server keeps its own from its own rows.
#include "schema/Tabela.h"

#include <QString>
#include <QStringList>

// Item row r (NEW or OLD) added (sinal "+") or taken away ("-") from its day.
QStringList KardexItem(const QString &r, const QString &sinal);
// Whether an item update changes what the day totals read.
QString KardexItemMudou();
// Consumption row r added or taken away from its day; a consumption whose movement is being deleted
// is left to the movement's own body.
QStringList KardexComposicao(const QString &r, const QString &sinal);
QString KardexComposicaoMudou();
// Movement m (NEW or OLD) with all its items and consumptions, when issued.
QStringList KardexMovimento(const QString &m, const QString &sinal);
QString KardexMovimentoMudou();
// Before a movement is deleted: its rows leave their days, and the consumption rows deleted with it
// do not leave them again.
QStringList KardexApagarMovimento();
QStringList KardexFimApagarMovimento();
// The items naming CFOP code c, counted when estoque is 0.
QStringList KardexCfop(const QString &r, const QString &sinal);

// The statements (":schema" naming the database) that sum the whole history into the day totals
// again: the step below, and bulk loading that switched the bodies off with @exec_kardex.
QList<QStringList> SQLPreenchimentoKardex();
// The step that sums the whole history into the day totals again, when the table is new or its
// version changed (on a new database and when an existing one is updated).
void AdicionarPreenchimentoKardex(TTabela &tabela);

#include "schema/SQL.h"

#include <memory>

// The bodies of the CFOPs' triggers: a CFOP made, changed or deleted moves the items that name it.
std::unique_ptr<TSQL> SQLCfops();

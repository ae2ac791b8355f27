#pragma once
// A table's own trigger bodies installed as triggers of their own, for installations without
// change capture (with capture on, the bodies go inside the capture triggers instead).
#include "schema/Extras.h"
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <QString>
#include <QStringList>
#include <memory>

// The step that creates trigger `nome` (timing and event as in "AFTER INSERT") on `tabela` with
// the given body lines, when the schema does not have it yet. definer adds "DEFINER = CURRENT_USER".
std::unique_ptr<TExtras> ExtraCriarGatilho(const QString &tabela, const QString &nome, const QString &momento,
                                           const QStringList &linhas, bool definer);

// One such step per non-empty list of the holder, named after the table with "_after_insert_tr",
// "_after_update_tr" and "_before_delete_tr"; momentoDelete is the timing of the delete trigger.
void AdicionarGatilhos(TTabela &tabela, const TSQL &sql, bool definer,
                       const QString &momentoDelete = QStringLiteral("BEFORE DELETE"));

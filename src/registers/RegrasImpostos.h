#pragma once
// The tax rules of the CFOP and NCM registers (table `impostos`): the direction of a CFOP, the
// writing of a CFOP's one rule and of an NCM's entry and exit rules, the save of a register row
// with its rules in one unit of work, and the adjustment of one product tax column for every
// product of an NCM position.
#include "data/dto/Impostos.h"
#include "platform/db/DataSet.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace uRegrasImpostos {

// A first digit 1, 2 or 3 marks an entry CFOP.
bool CfopDeEntrada(const QString &codCfop);
// The kind of operation natures a CFOP offers: "S" above 3999, else "E" (also for an empty code).
QString TipoNaturezaCfop(const QString &codCfop);

// Writes the CFOP's rule (origin, ICMS, PIS, COFINS and IPI columns and the natures) over the loaded
// row (idCarregado above 0) or the CFOP's first row, else inserts one. No commit.
void GravarRegraCfop(const QSqlDatabase &conexao, const QString &codCfop, const TImpostosDto &regra, qint64 idCarregado);
// The same for one NCM rule of the rule's operation.
void GravarRegraNcm(const QSqlDatabase &conexao, const QString &codNcm, const TImpostosDto &regra, qint64 idCarregado);

// Runs the rule writes, then posts the register row, in one unit of work committed at its end: a
// failing rule leaves the row unposted. False when the post refused (its message was shown).
bool GravarComRegras(TDataSet &registro, const std::function<void(const QSqlDatabase &)> &regras);

// Positions below 1000 (fewer than four digits) are refused.
bool PosicaoNcmValida(qint64 posicao);
// UPDATE produtos SET each column to its value and dtAtualizacao to today, for every product whose
// NCM begins with the position's digits, committed. The columns come from the dialog's own table.
void AjustarPorNcm(const QSqlDatabase &conexao, qint64 posicao, const QList<QPair<QString, QVariant>> &valores);

} // namespace uRegrasImpostos

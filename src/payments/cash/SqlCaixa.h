#pragma once
// Statements of the cash register: values always bound, a lost session raised as such so the
// caller's work unwinds, and the literal form of the period bounds.
#include "core/Currency.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace caixa {

// Runs the statement with the values bound in order. A session found gone runs the program's
// recovery and raises EConexaoPerdida; any other failure raises EDatabaseError.
QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});
// The first value of the first row, or an invalid QVariant when there is no row.
QVariant Valor(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});
// "yyyy-MM-dd HH:mm:ss", as the period bounds are bound.
QString DataHoraBind(const QDateTime &momento);
// "dd/MM/yyyy HH:mm:ss", as the reports and vouchers show a moment.
QString DataHoraTexto(const QDateTime &momento);
// An amount column as read (null reads 0), exactly.
Currency LerValor(const QVariant &valor);
// An amount as a bound value ("123.4500").
QVariant ValorBind(Currency valor);
// A setting of group InfoGeral as text.
QString ConfigInfoGeral(const QSqlDatabase &conexao, const QString &chave, const QString &padrao = {});
bool ConfigBool(const QSqlDatabase &conexao, const QString &grupo, const QString &chave, bool padrao);

} // namespace caixa

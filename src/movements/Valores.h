#pragma once
// Amounts of the movements rounded and cut through TCalculo, and their bound and read forms.
#include "foundation/Currency.h"

#include <QVariant>

namespace movimentos {

// TCalculo.Arredondamento / Truncamento of the amount to that many decimals.
Currency Arredondar(Currency valor, int decimais);
Currency Truncar(Currency valor, int decimais);
// An amount as a bound value ("123.4500"): exact, whatever the locale.
QVariant ValorSql(Currency valor);
// A decimal column as read (null reads 0).
Currency LerValorSql(const QVariant &valor);

} // namespace movimentos

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace movimentos {

// Runs the statement with the values bound in order. A session found gone runs the program's
// recovery and raises EConexaoPerdida; any other failure raises EDatabaseError.
QSqlQuery ExecutarSql(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});
// A text bound as a value, never as NULL.
QVariant TextoSql(const QString &texto);
// A setting read as a Boolean ("True"/"False" or a number), the default when it is neither.
bool ConfigBooleana(const QString &grupo, const QString &chave, bool padrao, const QSqlDatabase &conexao);

} // namespace movimentos

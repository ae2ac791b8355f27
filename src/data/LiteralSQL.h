#pragma once
// Values written as SQL literals, the one form every hand-built statement uses.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace LiteralSQL {

// Between single quotes, each single quote and each backslash doubled: O'Brien -> 'O''Brien'.
QString Texto(const QString &aTexto);
// 'S' or 'N'.
QString Booleano(bool aValor);
// Shortest form with "." and no thousands separator: 12.5, -3, 0.1234.
QString Moeda(Currency aValor);
// 'yyyy-mm-dd', 'hh:nn:ss', 'yyyy-mm-dd hh:nn:ss'.
QString Data(const QDate &aData);
QString Hora(const QTime &aHora);
QString DataHora(const QDateTime &aDataHora);

} // namespace LiteralSQL

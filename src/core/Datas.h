#pragma once
// Dates for SQL and printouts, month names and reading dates and times through a digit mask.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Day 0, 30 December 1899: the "no date" of the stored rows and settings; DataHoraZero() is its
// midnight.
inline QDate DataZero() { return QDate(1899, 12, 30); }
inline QDateTime DataHoraZero() { return QDateTime(DataZero(), QTime(0, 0)); }

// Day numbers: days since 30/12/1899 with the time of day as the fraction. They exist only where a
// file or a column holds them; the code works with QDate/QDateTime. A null date-time is day 0.
double DataHoraParaDias(const QDateTime &valor);
QDateTime DiasParaDataHora(double dias);

QDate SomenteData(const QDateTime &valor);
// The date part (or date and time) with a QDateTime format, as a quoted SQL literal: '2024-02-01'.
QString FormatarDataSQL(const QDateTime &valor, const QString &formato = QStringLiteral("yyyy-MM-dd"));
QString FormatarDataHoraSQL(const QDateTime &valor,
                            const QString &formato = QStringLiteral("yyyy-MM-dd HH:mm:ss"));
// Empty text when the date part is day 0 (or the value is null).
QString FormatarDataOuVazio(const QDateTime &valor, const QString &formato);
// Empty text only when the whole value is day 0 at midnight (or null).
QString FormatarDataHoraOuVazio(const QDateTime &valor, const QString &formato);

// modo 1 upper case, 2 lower case, otherwise as written; empty for a month outside 1..12.
QString NomeMes(int mes, int modo = 0);
// Whole months from inicio to fim, counting a month only once the end day is past the start day.
int MesesEntre(const QDate &inicio, const QDate &fim);

// The mask has one letter per character of the text: d, m, y for the date and h, n, s for the
// time, in any case; an "m" run right after an "h" run means minutes ("hh:mm"). Missing day or
// month is 1, missing year the current one, two-digit years take the current century, missing
// time parts 0. An empty text gives a null date (midnight for the time); errors raise Exception.
QDate StrToDateMascara(const QString &mascara, const QString &texto);
QTime StrToTimeMascara(const QString &mascara, const QString &texto);
QDateTime StrToDateTimeMascara(const QString &mascara, const QString &texto);

// A time stored as a fraction of a day ("0,125" or "0.125" is 03:00); padrao when it is not one.
QTime FracaoDiaHora(const QString &texto, const QTime &padrao);

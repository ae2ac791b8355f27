#pragma once
// Field conversions shared by the line records of the municipal service-invoice files: every field
// is kept as the text that stands in the file, and amounts always travel with "." and two decimals,
// whatever the station's locale.
#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nfse {

// The field at that position; a line with fewer fields raises EArgumentOutOfRange.
const QString &CampoLinha(const QStringList &campos, int indice);
// The line's fields split at every "|" (empty fields count).
QStringList CamposLinha(const QString &linha);
// The kind letter and each field after a "|". A "|", CR or LF inside a field would shift every later
// field of the line, so each becomes a space.
QString MontarLinha(const QString &tipo, const QStringList &campos);

// 0 for an empty or unreadable text.
int LerInteiro(const QString &texto);
// Refuses a negative amount (or, with acimaDeZero, zero too) with mensagem; else "1234.50".
QString GravarValor(Currency valor, const QString &mensagem, bool acimaDeZero = false);
// "1234.50" or "1234,50"; anything else (thousands separators included) raises EConvertError.
Currency LerValor(const QString &texto);
// An invalid date raises mensagem; else "yyyy-mm-dd".
QString GravarData(const QDate &data, const QString &mensagem);
QDate LerData(const QString &texto);
inline QString GravarSimNao(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("2"); }
inline bool LerSimNao(const QString &texto) { return texto == QLatin1String("1"); }
// Trimmed, without the special characters (spaces kept).
QString LimparTexto(const QString &texto);
// The text, or mensagem raised when its length is outside minimo..maximo.
QString Conferido(const QString &texto, int minimo, int maximo, const QString &mensagem);

} // namespace nfse

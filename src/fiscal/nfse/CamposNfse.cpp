/*
 * Converts single fields between program values and the text of the "|"-separated files. The
 * writing functions refuse a bad value by raising the message their caller supplies, so the user
 * reads which field is wrong.
 */
#include "fiscal/nfse/CamposNfse.h"

#include "core/Datas.h"
#include "core/ExcecoesDados.h"
#include "core/Exceptions.h"
#include "core/Texto.h"

#include <QRegularExpression>

namespace nfse {

// The result refers into campos and lasts only as long as that list.
const QString &CampoLinha(const QStringList &campos, int indice)
{
  if (indice < 0 || indice >= campos.size())
    throw EArgumentOutOfRange(u"List index out of bounds (" + QString::number(indice) + u")");
  return campos.at(indice);
}

QStringList CamposLinha(const QString &linha)
{
  QStringList campos;
  SepararTexto(QLatin1Char('|'), linha, campos);
  return campos;
}

QString MontarLinha(const QString &tipo, const QStringList &campos)
{
  QString linha = tipo;
  for (QString campo : campos) {
    campo.replace(QLatin1Char('|'), QLatin1Char(' '));
    campo.replace(QLatin1Char('\r'), QLatin1Char(' '));
    campo.replace(QLatin1Char('\n'), QLatin1Char(' '));
    linha += QLatin1Char('|') + campo;
  }
  return linha;
}

int LerInteiro(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString GravarValor(Currency valor, const QString &mensagem, bool acimaDeZero)
{
  if (valor < Currency() || (acimaDeZero && valor.IsZero()))
    throw Exception(mensagem);
  return valor.ToFixed(2);
}

Currency LerValor(const QString &texto)
{
  // Anchored at both ends with one optional separator, so "1.234,50" fails rather than being
  // misread, and the replacement below can't yield two points.
  static const QRegularExpression kValorArquivo(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
  const QString t = texto.trimmed();
  if (!kValorArquivo.match(t).hasMatch())
    throw EConvertError(u"'" + texto + u"' não é um valor válido.");
  QString ponto = t;
  ponto.replace(QLatin1Char(','), QLatin1Char('.'));
  return Currency::Parse(ponto);
}

QString GravarData(const QDate &data, const QString &mensagem)
{
  if (!data.isValid())
    throw Exception(mensagem);
  // QDate takes MM as the month; LerData's mask goes to StrToDateMascara, which is given mm for
  // it.
  return data.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate LerData(const QString &texto) { return StrToDateMascara(QStringLiteral("yyyy-mm-dd"), texto); }

QString LimparTexto(const QString &texto) { return RemoverCaracteresEspeciais(texto.trimmed(), false); }

QString Conferido(const QString &texto, int minimo, int maximo, const QString &mensagem)
{
  // Lengths are in UTF-16 units, not in bytes of the UTF-8 file: "ção" counts 3.
  if (texto.size() < minimo || texto.size() > maximo)
    throw Exception(mensagem);
  return texto;
}

} // namespace nfse

#include "platform/report/Formatador.h"

#include "core/Currency.h"
#include "core/Numeros.h"

#include <QRegularExpression>
#include <cmath>

namespace {

QString Agrupar(const QString &digitos)
{
  QString saida;
  const qsizetype n = digitos.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0)
      saida.append(u'.');
    saida.append(digitos.at(i));
  }
  return saida;
}

} // namespace

TMascaraNumero LerMascaraNumero(const QString &mascara)
{
  TMascaraNumero m;
  if (mascara.startsWith(u'%') && mascara.endsWith(u'm')) {
    // "%w.dm": money with d decimals.
    const qsizetype ponto = mascara.indexOf(u'.');
    const int dec = ponto < 0 ? 2 : mascara.mid(ponto + 1, mascara.size() - ponto - 2).toInt();
    m.digitos = m.moeda = m.milhar = true;
    m.prefixo = QStringLiteral("R$ ");
    m.inteiros = 1;
    m.minDecimais = m.maxDecimais = dec;
    return m;
  }
  qsizetype ini = -1, fim = -1;
  for (qsizetype i = 0; i < mascara.size(); ++i) {
    const QChar c = mascara.at(i);
    if (c == u'#' || c == u'0' || (ini >= 0 && (c == u',' || c == u'.'))) {
      if (ini < 0)
        ini = i;
      fim = i + 1;
    }
  }
  if (ini < 0)
    return m;
  m.digitos = true;
  // Literal text around the digits may be quoted.
  m.prefixo = mascara.left(ini).remove(u'"');
  m.sufixo = mascara.mid(fim).remove(u'"');
  const QString corpo = mascara.mid(ini, fim - ini);
  m.milhar = corpo.contains(u',');
  const qsizetype ponto = corpo.indexOf(u'.');
  const QString inteira = ponto < 0 ? corpo : corpo.left(ponto);
  const QString decimal = ponto < 0 ? QString() : corpo.mid(ponto + 1);
  m.inteiros = int(inteira.count(u'0'));
  m.minDecimais = int(decimal.count(u'0'));
  m.maxDecimais = m.minDecimais + int(decimal.count(u'#'));
  return m;
}

QString FormatarNumero(double valor, const QString &mascara)
{
  const TMascaraNumero m = LerMascaraNumero(mascara);
  if (m.moeda) {
    const QString corpo = FormatarNumero(std::fabs(valor), QStringLiteral("#,##0.") + QString(m.maxDecimais, u'0'));
    return (valor < 0 && corpo.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + corpo;
  }
  if (!m.digitos)
    return mascara;
  QString texto = QString::number(std::fabs(valor), 'f', m.maxDecimais);
  QString parteInt = texto, parteDec;
  if (const qsizetype p = texto.indexOf(u'.'); p >= 0) {
    parteInt = texto.left(p);
    parteDec = texto.mid(p + 1);
  }
  while (parteDec.size() > m.minDecimais && parteDec.endsWith(u'0'))
    parteDec.chop(1);
  while (parteInt.size() > 1 && parteInt.startsWith(u'0'))
    parteInt.remove(0, 1);
  if (parteInt == QStringLiteral("0") && m.inteiros == 0)
    parteInt.clear();
  while (parteInt.size() < m.inteiros)
    parteInt.prepend(u'0');
  if (m.milhar)
    parteInt = Agrupar(parteInt);
  QString numero = parteInt;
  if (!parteDec.isEmpty())
    numero += u',' + parteDec;
  const bool zero = !numero.contains(QRegularExpression(QStringLiteral("[1-9]")));
  // The sign goes before the whole text: "-R$ 12,00".
  return (valor < 0 && !zero ? QStringLiteral("-") : QString()) + m.prefixo + numero + m.sufixo;
}

QString FormatarData(const QDateTime &valor, const QString &mascara)
{
  if (!valor.isValid())
    return {};
  // The masks write m for month and n for minutes; after h, m is minutes too.
  QString qt;
  bool depoisHora = false;
  for (const QChar c : mascara) {
    if (c == u'm')
      qt.append(depoisHora ? u'm' : u'M');
    else if (c == u'n')
      qt.append(u'm');
    else
      qt.append(c);
    if (c == u'h')
      depoisHora = true;
    else if (c == u'd' || c == u'y')
      depoisHora = false;
  }
  return LocaleBR().toString(valor, qt);
}

QString FormatarValor(const QVariant &valor, const QString &mascara)
{
  if (!valor.isValid() || valor.isNull())
    return {};
  const int tipo = valor.metaType().id();
  if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
    QDateTime dt = tipo == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime();
    return FormatarData(dt, mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara);
  }
  double numero = 0;
  if (tipo == qMetaTypeId<Currency>())
    numero = valor.value<Currency>().ToDouble();
  else if (tipo == QMetaType::Double || tipo == QMetaType::Float || tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
           tipo == QMetaType::UInt || tipo == QMetaType::ULongLong)
    numero = valor.toDouble();
  else
    return valor.toString();
  if (mascara.isEmpty())
    return LocaleBR().toString(numero, 'f', QLocale::FloatingPointShortest).remove(u'.');
  return FormatarNumero(numero, mascara);
}

QString DataPorExtenso(const QDate &data)
{
  return LocaleBR().toString(data, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

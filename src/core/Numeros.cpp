#include "core/Numeros.h"

#include "core/Exceptions.h"
#include "core/Texto.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>

namespace {

const QLocale &PtBr()
{
  static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
  return locale;
}

// |valor| with that many decimals (0..18), rounded by the system's rounding of amounts, as digits
// with "." before the decimals. A currency value has four: further decimals are zeros.
QString Fixo(Currency valor, int decimais, bool &negativo)
{
  const int zeros = std::clamp(decimais, 4, 18) - 4;
  decimais = std::clamp(decimais, 0, 4);
  int64_t passo = 1;
  for (int i = decimais; i < 4; ++i)
    passo *= 10;
  const int64_t raw = valor.Arredondado(decimais).Raw();
  negativo = raw < 0;
  const uint64_t mag = negativo ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  const uint64_t arredondado = mag / static_cast<uint64_t>(passo);
  uint64_t divisor = 1;
  for (int i = 0; i < decimais; ++i)
    divisor *= 10;
  QString s = QString::number(arredondado / divisor);
  if (decimais > 0)
    s += u'.' + QString::number(arredondado % divisor).rightJustified(decimais, u'0') + QString(zeros, u'0');
  if (arredondado == 0)
    negativo = false;
  return s;
}

QString Agrupar(const QString &inteiro)
{
  QString s;
  for (qsizetype i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0)
      s += u'.';
    s += inteiro[i];
  }
  return s;
}

const char *const Unidades[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char *const DezADezenove[] = {"Dez", "Onze", "Doze", "Treze", "Quatorze", "Quinze",
                                    "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
const char *const Dezenas[] = {"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta",
                               "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char *const Centenas[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                                "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

// A group of three digits in words.
QString Grupo(int n)
{
  if (n == 100)
    return QStringLiteral("Cem");
  const int c = n / 100, d = n / 10 % 10, u = n % 10;
  QString resto;
  if (d == 1 && u != 0) {
    resto = QString::fromUtf8(DezADezenove[u]);
  } else {
    resto = QString::fromUtf8(Dezenas[d]);
    if (u != 0)
      resto = resto.isEmpty() ? QString::fromUtf8(Unidades[u])
                              : QString(resto + QStringLiteral(" e ") + QString::fromUtf8(Unidades[u]));
  }
  const QString centena = QString::fromUtf8(Centenas[c]);
  if (centena.isEmpty())
    return resto;
  return resto.isEmpty() ? centena : QString(centena + QStringLiteral(" e ") + resto);
}

} // namespace

QLocale LocaleBR()
{
  QLocale l(QLocale::Portuguese, QLocale::Brazil);
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l;
}

QString FormatarValor(Currency valor, TFloatFormat formato, int decimais)
{
  bool negativo = false;
  switch (formato) {
  case ffGeneral: {
    QString s = valor.ToString();
    s.replace(u'.', u',');
    return s;
  }
  case ffExponent:
    return PtBr().toString(valor.ToDouble(), 'E', std::clamp(decimais, 0, 18));
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    const QString fixo = Fixo(valor, decimais, negativo);
    const qsizetype ponto = fixo.indexOf(u'.');
    QString inteiro = ponto < 0 ? fixo : fixo.left(ponto);
    const QString fracao = ponto < 0 ? QString() : fixo.mid(ponto + 1);
    if (formato != ffFixed)
      inteiro = Agrupar(inteiro);
    QString s = fracao.isEmpty() ? inteiro : QString(inteiro + u',' + fracao);
    if (formato == ffCurrency)
      s = QStringLiteral("R$ ") + s;
    return negativo ? QString(u'-' + s) : s;
  }
  }
  return {};
}

QString MoedaTributoAproximado(Currency valor) { return FormatarValor(valor, ffCurrency, 2); }

QString ValorTexto(Currency valor)
{
  QString s = valor.ToString();
  s.replace(u'.', u',');
  return s;
}

QString ValorSQL(Currency valor) { return ValorTexto(valor).replace(u',', u'.'); }

// "1.5" reads 1.5 and "1.500" 1500; a number beyond the range of the currency raises EOverflow.
Currency TextoParaValor(const QString &texto)
{
  QString s = texto.trimmed();
  // Operators type "1.5" meaning one and a half: a lone dot that cannot be a thousands separator
  // (not followed by exactly three digits) and no comma is the decimal separator. "1.500" stays 1500.
  const qsizetype ponto = s.indexOf(u'.');
  if (ponto >= 0 && s.count(u'.') == 1 && !s.contains(u',') && s.size() - ponto - 1 != 3)
    s[ponto] = u',';
  s.remove(u'.');
  // With the thousands dots gone, a comma is the only separator left.
  if (s.count(u',') > 1)
    return {};
  try {
    return Currency::Parse(s);
  } catch (const EConvertError &) {
    return {};
  }
}

int TextoParaInteiro(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
  return n;
}

int TextoParaInteiroDef(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString ValorPorExtenso(bool moeda, Currency valor)
{
  bool negativo = false;
  // Words have no sign: a negative amount is written as its size.
  const QString fixo = Fixo(valor, 2, negativo).rightJustified(12, u'0');
  if (fixo.size() > 12)
    throw EParamError(QStringLiteral("ValorPorExtenso: valor fora do limite (%1).").arg(valor.ToFixed(2)));
  const int milhoes = fixo.mid(0, 3).toInt();
  const int milhares = fixo.mid(3, 3).toInt();
  const int unidades = fixo.mid(6, 3).toInt();
  const int centavos = fixo.mid(10, 2).toInt();

  QString s;
  if (milhoes > 0)
    s += Grupo(milhoes) + (milhoes == 1 ? QStringLiteral(" Milhão") : QStringLiteral(" Milhões"));
  if (milhares > 0)
    s += (milhoes > 0 ? QStringLiteral(" e") : QString()) + u' ' + Grupo(milhares) + QStringLiteral(" Mil");
  if (unidades > 0)
    s += (milhares > 0 ? QStringLiteral(" e") : QString()) + u' ' + Grupo(unidades);
  if (moeda) {
    const QString palavrasCentavos = centavos == 0 ? QStringLiteral("Zero") : Grupo(centavos);
    if (milhoes > 0 || milhares > 0 || unidades > 0)
      s += milhoes == 0 && milhares == 0 && unidades == 1 ? QStringLiteral(" Real e") : QStringLiteral(" Reais e");
    s += u' ' + palavrasCentavos
         + (palavrasCentavos == QStringLiteral("Um") ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
  }
  return s.trimmed();
}

QString ValorSemPontuacao(Currency valor, int decimais)
{
  bool negativo = false;
  const QString fixo = Fixo(valor, decimais, negativo);
  // The minus sign goes with the other separators.
  return RemoverCaracteresEspeciais(fixo);
}

namespace {

QString Modulo11De(const QString &texto, int pesoMaximo, const QString &substituto, bool letras)
{
  int soma = 0;
  int peso = 2;
  for (qsizetype i = texto.size() - 1; i >= 0; --i) {
    const QChar c = texto[i];
    if (!((c >= u'0' && c <= u'9') || (letras && c >= u'A' && c <= u'Z')))
      throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(c));
    soma += (c.unicode() - u'0') * peso;
    peso = peso >= pesoMaximo ? 2 : peso + 1;
  }
  const int digito = 11 - soma % 11;
  return digito > 9 ? substituto : QString::number(digito);
}

} // namespace

QString Modulo11(const QString &digitos, int pesoMaximo, const QString &substituto)
{
  return Modulo11De(digitos, pesoMaximo, substituto, false);
}

QString Modulo11Alfanumerico(const QString &texto, int pesoMaximo, const QString &substituto)
{
  return Modulo11De(texto, pesoMaximo, substituto, true);
}

int DigitoEAN13(const QString &digitos)
{
  int soma = 0;
  for (qsizetype i = 0; i < digitos.size() && i < 12; ++i) {
    const QChar c = digitos[i];
    if (c < u'0' || c > u'9')
      throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(c));
    soma += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
  }
  return (10 - soma % 10) % 10;
}

TTipoCobranca GetTipoCobranca(const QString &codigoBanco, int layout)
{
  switch (TextoParaInteiroDef(codigoBanco)) {
  case 1:
    return cobBancoDoBrasil;
  case 4:
    return cobBancoDoNordeste;
  case 33:
    return cobSantander;
  case 104:
    return layout == 0 ? cobCaixaSicob : (layout == 1 ? cobCaixaEconomica : cobNenhum);
  case 237:
    return cobBradesco;
  case 341:
    return cobItau;
  case 399:
    return cobHSBC;
  case 748:
    return cobSicred;
  default:
    return cobNenhum;
  }
}

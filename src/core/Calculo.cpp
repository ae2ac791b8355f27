#include "core/Calculo.h"

#include "core/Exceptions.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The original kept these parts in 64-bit integers; beyond them the arithmetic fails.
constexpr double LimiteInteiro = 9.2e18;

// Half away from zero at 9 decimals: removes the noise of binary fractions.
double Limpa9(double v) { return std::round(v * 1e9) / 1e9; }

double Potencia10(int d)
{
  double p = 1;
  for (int i = 0; i < d; ++i)
    p *= 10;
  return p;
}

// A string of decimal digits plus one, with the carry.
QString SomaUm(QString digitos)
{
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    if (digitos[i] != u'9') {
      digitos[i] = QChar(digitos[i].unicode() + 1);
      return digitos;
    }
    digitos[i] = u'0';
  }
  return u'1' + digitos;
}

void ChecaInteiro(double v)
{
  if (!std::isfinite(v) || std::fabs(v) >= LimiteInteiro)
    throw EOverflow(QStringLiteral("Invalid floating point operation"));
}

} // namespace

double TCalculo::Arredondamento(double Value, TRoundToRange Digit)
{
  try {
    ChecaInteiro(Value);
    // The rule works on the decimal digits of the value as written (the shortest text that reads
    // back as the same double), so amounts of any size round alike: through binary fractions,
    // exact halves of amounts from about 32,768 up would fall on the wrong side.
    const int d = std::abs(Digit);
    const QString texto = QString::number(std::fabs(Value), 'f', QLocale::FloatingPointShortest);
    const qsizetype ponto = texto.indexOf(u'.');
    QString inteiros = ponto < 0 ? texto : texto.left(ponto);
    QString decimais = ponto < 0 ? QString() : texto.mid(ponto + 1);
    // S keeps 9 decimals after the kept digits, rounded half away from zero.
    decimais = decimais.leftJustified(d + 10, u'0');
    QString digitos = inteiros + decimais.left(d + 9);
    if (decimais.at(d + 9) >= u'5')
      digitos = SomaUm(digitos);
    const qsizetype corte = digitos.size() - 9; // end of the kept digits
    QString mantidos = digitos.left(corte);
    const int r = digitos.mid(corte, 2).toInt();
    const QString resto = digitos.mid(corte + 2);
    bool sobe = r > 50;
    if (r == 50) {
      const bool impar = (mantidos.back().unicode() - u'0') % 2 != 0;
      // What follows the "50" (the fraction of S x 10 is 0.0 and these digits) above 0.00001.
      const QString limite = QStringLiteral("0001");
      const qsizetype n = std::max(resto.size(), limite.size());
      sobe = impar || resto.leftJustified(n, u'0') > limite.leftJustified(n, u'0');
    }
    if (sobe)
      mantidos = SomaUm(mantidos);
    const QString resultado = d == 0 ? mantidos : QString(mantidos.left(mantidos.size() - d) + u'.' + mantidos.right(d));
    const double valor = resultado.toDouble();
    return Value < 0 ? -valor : valor;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Arredondamento: \r") + ExceptionMessage(e));
  }
}

double TCalculo::Truncamento(double Value, TRoundToRange Digit)
{
  try {
    // A whole value comes back as it is, however large.
    const double inteiro = std::trunc(Value);
    const double frac = Value - inteiro;
    if (frac == 0)
      return Value;
    ChecaInteiro(Value);
    const double p = Potencia10(std::abs(Digit));
    const double cortado = Limpa9(frac * p);
    ChecaInteiro(cortado);
    return inteiro + std::trunc(cortado) / p;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Truncamento: \r") + ExceptionMessage(e));
  }
}

Currency TCalculo::CalcularQtde(Currency Total, Currency Valor, TTipoCalculo TipoCalculo,
                                TRoundToRange DigitQtde, TRoundToRange DigitTotal)
{
  if (Valor.IsZero())
    throw EZeroDivide();
  Currency qtde = Currency::FromRatio(static_cast<__int128>(Total.Raw()) * Currency::Scale, Valor.Raw(), DigitQtde,
                                      TModoArredondamento::Abnt);

  // 0: the product gives Total; -1: it is above, the next step goes down; 1: below, it goes up.
  const auto testa = [&](Currency q) {
    const Currency v = (q * Valor).Arredondado(DigitTotal, TipoCalculo == tcArredondamento
                                                               ? TModoArredondamento::Abnt
                                                               : TModoArredondamento::Truncar);
    return v > Total ? -1 : (v == Total ? 0 : 1);
  };

  int direcao = testa(qtde);
  // One unit of the last quantity decimal; 0 beyond the four decimals of a currency value.
  const int casasQtde = std::abs(DigitQtde);
  const Currency passo =
      casasQtde > 4 ? Currency() : Currency::FromRaw(static_cast<int64_t>(Potencia10(4 - casasQtde)));
  for (int tentativa = 0; tentativa < 3 && direcao != 0; ++tentativa) {
    qtde += direcao > 0 ? passo : -passo;
    direcao = testa(qtde);
  }
  return qtde;
}

QVariant MoedaSql(Currency valor) { return valor.ToFixed(4); }

Currency LerMoedaSql(const QVariant &valor)
{
  if (valor.isNull())
    return Currency();
  switch (valor.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return Currency::FromInt(valor.toLongLong());
  case QMetaType::Double:
  case QMetaType::Float:
    // The shortest text that reads back as the same double: its own text turns exponential from 1e6 on.
    return Currency::Parse(QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest));
  default:
    break;
  }
  if (valor.metaType() == QMetaType::fromType<Currency>())
    return valor.value<Currency>();
  const QString texto = valor.toString();
  return texto.isEmpty() ? Currency() : Currency::Parse(texto);
}

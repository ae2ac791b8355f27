/*
 * Collects the register lines of one EFD block and renders single values as pipe-terminated
 * fields. A block object is itself the list of its output lines: Reiniciar empties it, AbrirBloco
 * adds an opening line that says "no data", and FecharBloco, called after the last register, adds
 * the line count and corrects the opening line. Rows come from Consultar and are read through
 * Campo or TColunas. The layout version depends only on the year in which the period begins.
 */
#include "sped/UBaseEFD.h"

#include "core/Calculo.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "platform/db/ComandosPreparados.h"

#include <QLocale>
#include <algorithm>
#include <QSqlRecord>

namespace efd {

TBaseEFD::TBaseEFD(const QSqlDatabase &conector) : fConector(conector)
{
  if (!conector.isValid())
    throw Exception(QStringLiteral("Informe um conector."));
}

void TBaseEFD::AdicionarErro(const QString &registro, const QString &chave, const QString &mensagem)
{
  fLstErros << registro.rightJustified(4, u' ') + u": " + chave.rightJustified(12, u' ') + u" - " + mensagem;
}

namespace {

// The characters the register texts leave out, and the pipe that separates their fields.
bool MudaNoTexto(QChar c)
{
  switch (c.unicode()) {
  case u'|': case u'.': case u',': case u'-': case u'/': case u'\\': case u'(': case u')': case u'{': case u'}':
  case u'[': case u']': case 0xB9: case 0xB2: case 0xB3: case 0xA3: case 0xA2: case 0xAC: case 0xA7: case 0xAA:
  case 0xBA:
    return true;
  default:
    return false;
  }
}

} // namespace

QString TBaseEFD::TextoEFD(const QString &value)
{
  // Most texts need nothing changed: they go out as they are, without a copy.
  bool muda = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
  // The scan stops at the first character that needs work. MudaNoTexto has to name each character
  // the last line deletes or replaces, otherwise a text holding it would go out unchanged.
  for (qsizetype i = 0; !muda && i < value.size(); ++i)
    muda = MudaNoTexto(value.at(i));
  if (!muda)
    return value;
  return RemoverCaracteresEspeciais(value.trimmed(), false).replace(u'|', u' ');
}

QString TBaseEFD::GetStrEFD(const QString &value, bool informar)
{
  return informar ? TextoEFD(value) + u'|' : QStringLiteral("|");
}

QString TBaseEFD::GetStrEFD(qint64 value, bool informar)
{
  return informar ? QString::number(value) + u'|' : QStringLiteral("|");
}

QString TBaseEFD::GetStrEFD(const QVariant &value, bool informar)
{
  // A NULL gives the same lone pipe as informar false, so a null number is not written as 0.
  if (!informar || !value.isValid() || value.isNull())
    return QStringLiteral("|");
  return value.toString() + u'|';
}

QString TBaseEFD::GetStrEFD(Currency value, int qDecimais, bool informar)
{
  if (!informar)
    return QStringLiteral("|");
  // Amounts carry four decimals: more places are zeros.
  const int casas = std::min(qDecimais, 4);
  const Currency arredondado = value.Arredondado(casas, TModoArredondamento::MeioAcima);
  // The rounded amount's digits written straight into the field, with the layout's decimal comma.
  int64_t passo = 1;
  for (int i = casas; i < 4; ++i)
    passo *= 10;
  if (casas >= 0 && arredondado.Raw() % passo == 0) {
    // Raw counts ten-thousandths. With two places passo is 100, so 1234,5 is 12345000 / 100 =
    // 123450; divisor 100 then splits it into 1234 and 50, written as "1234,50|".
    const int64_t inteiro = arredondado.Raw() / passo;
    // Adding 1 before the negation and again after it keeps the lowest int64 value from
    // overflowing.
    const uint64_t modulo = inteiro < 0 ? static_cast<uint64_t>(-(inteiro + 1)) + 1 : static_cast<uint64_t>(inteiro);
    uint64_t divisor = 1;
    for (int i = 0; i < casas; ++i)
      divisor *= 10;
    char16_t campo[64];
    qsizetype n = 0;
    if (inteiro < 0)
      campo[n++] = u'-';
    char16_t digitos[24];
    int d = 0;
    // The test d == 0 forces one digit, so 0,5 keeps its zero before the comma. Digits come out
    // lowest first and are copied back in reverse.
    for (uint64_t u = modulo / divisor; d == 0 || u > 0; u /= 10)
      digitos[d++] = char16_t(u'0' + u % 10);
    while (d > 0)
      campo[n++] = digitos[--d];
    if (casas > 0) {
      campo[n++] = u',';
      uint64_t fracao = modulo % divisor;
      for (int i = casas - 1; i >= 0; --i, fracao /= 10)
        campo[n + i] = char16_t(u'0' + fracao % 10);
      n += casas;
    }
    // Places beyond the fourth are zeros. Padding stops at 62, so an overlong field reaches 63
    // with its pipe and takes the string path below instead of overrunning campo.
    for (int i = casas; i < qDecimais && n < 62; ++i)
      campo[n++] = u'0';
    campo[n++] = u'|';
    if (n < 63)
      return QString(reinterpret_cast<const QChar *>(campo), n);
  }
  QString s = arredondado.ToFixed(casas);
  if (qDecimais > casas)
    s += QString(qDecimais - casas, u'0');
  static const QString virgula = LocaleBR().decimalPoint();
  s.replace(u'.', virgula);
  return s + u'|';
}

QString TBaseEFD::GetStrEFD(const QDate &value, const QString &formato, bool informar)
{
  if (!informar)
    return QStringLiteral("|");
  // An invalid date goes out as the zero date, not as an empty field.
  return QLocale::c().toString(value.isValid() ? value : DataZero(), formato) + u'|';
}

void TBaseEFD::Progresso(const QString &registro)
{
  ExibirProgresso(QString(), QString(), QStringLiteral("Gerando Registro ") + registro, 0);
}

QSqlQuery TBaseEFD::Consultar(const QString &sql, const QVariantList &valores) const
{
  return ExecutarPreparado(fConector, sql, valores);
}

QString TBaseEFD::Campo(const QSqlQuery &q, const char *nome)
{
  // In Qt a name the select lacks gives an invalid variant, so it reads as empty here, while
  // TColunas raises.
  const QVariant v = q.value(QLatin1String(nome));
  return v.isNull() ? QString() : v.toString();
}

void TBaseEFD::Reiniciar()
{
  clear();
  fLstErros.clear();
}

void TBaseEFD::AbrirBloco(const QString &codigo)
{
  append(u'|' + codigo + QStringLiteral("|1|"));
}

void TBaseEFD::FecharBloco(const QString &codigo, int minimo, int abertura)
{
  // The closing line counts itself before it is in the list: after 9 lines it says 10.
  append(u'|' + codigo + u'|' + GetStrEFD(qint64(size()) + 1));
  // Here size() already includes the closing line, and minimo must allow for it. In "|X001|1|" the
  // indicator stands at index 6, which holds only for a codigo of four characters.
  if (size() > minimo && (*this)[abertura].size() > 6)
    (*this)[abertura][6] = u'0';
}

QString TColunas::Texto(const char *nome) const
{
  const QVariant v = Valor(nome);
  return v.isNull() ? QString() : v.toString();
}

Currency TColunas::Moeda(const char *nome) const
{
  // Resolved first, so a missing name raises before the precision policy is touched. The policy
  // belongs to the shared query and is put back for the reads that follow.
  const int posicao = Posicao(nome);
  const QSql::NumericalPrecisionPolicy antes = fQ.numericalPrecisionPolicy();
  fQ.setNumericalPrecisionPolicy(QSql::HighPrecision);
  const QVariant v = fQ.value(posicao);
  fQ.setNumericalPrecisionPolicy(antes);
  return LerMoedaSql(v);
}

QDate DataDe(const QVariant &valor)
{
  const QDate d = valor.toDate();
  return d.isValid() ? d : DataZero();
}

int VersaoLeiaute(const QDate &inicio)
{
  // The published layouts by first year of validity; the records this file writes changed in
  // 017 (K010 opens block K's data) and in 020 (1310 gains CAP_TANQUE).
  static constexpr int kPrimeiroAno = 2021, kPrimeiraVersao = 15, kUltimaVersao = 20;
  const int ano = inicio.isValid() ? inicio.year() : kPrimeiroAno;
  // 2023 gives 15 + 2023 - 2021 = 17; 2019 gives 13 and is raised to 15; 2030 gives 24 and is
  // lowered to 20.
  return std::clamp(kPrimeiraVersao + ano - kPrimeiroAno, kPrimeiraVersao, kUltimaVersao);
}

QString CodVer(const QDate &inicio) { return QString::number(VersaoLeiaute(inicio)).rightJustified(3, u'0'); }

} // namespace efd

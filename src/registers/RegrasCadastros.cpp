/*
 * Converts and checks values for the register screens and runs two counting queries for them. The
 * payment-code functions share one table, so the pick list and the check of a stored code agree.
 * Both counts go through ConsultaCadastro, which raises when preparing or executing fails, so
 * their callers only have to read the row. No state is kept between calls.
 */
#include "registers/RegrasCadastros.h"

#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct TItemTPagCadastro
{
  const char *codigo;
  const char *texto;
};

// The order here is the order of the pick list. Codes must be two digits wide, because CodigoTPag
// pads to two before comparing.
constexpr TItemTPagCadastro kItensTPagCadastro[] = {
    {"01", "Dinheiro"},
    {"02", "Cheque"},
    {"03", "Cartão de Crédito"},
    {"04", "Cartão de Débito"},
    {"05", "Crédito Loja"},
    {"10", "Vale Alimentação"},
    {"11", "Vale Refeição"},
    {"12", "Vale Presente"},
    {"13", "Vale Combustível"},
    {"15", "Boleto Bancário"},
    {"16", "Depósito Bancário"},
    {"17", "Pagamento Instantâneo (PIX)"},
    {"18", "Transferência bancária, Carteira Digital"},
    {"19", "Programa de fidelidade, Cashback, Crédito Virtual"},
    {"90", "Sem pagamento"},
    {"99", "Outros"},
};

// Values are bound by position, so their order must follow the "?" marks. The query comes back
// before its first row: the caller still has to call next().
QSqlQuery ConsultaCadastro(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q(conexao);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  for (const QVariant &v : valores)
    q.addBindValue(v);
  if (!q.exec()) {
    // A lost session reconnects and raises EConexaoPerdida: the operator saves again.
    QSqlDatabase c = conexao;
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

} // namespace

// A null or blank value fails the conversion and gives the default, as does a number that is
// negative or wider than 24 bits.
qint64 LerCorWindows(const QVariant &valor, qint64 padrao)
{
  bool ok = false;
  const qint64 cor = valor.toString().trimmed().toLongLong(&ok);
  return ok && cor >= 0 && cor <= CorWindowsBranco ? cor : padrao;
}

// Red sits in the lowest byte, the reverse of the usual RRGGBB notation: 255 is pure red and
// 16711680 pure blue.
QColor CorWindowsParaQt(qint64 cor)
{
  return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF));
}

qint64 CorQtParaWindows(const QColor &cor)
{
  return qint64(cor.red()) + qint64(cor.green()) * 256 + qint64(cor.blue()) * 65536;
}

int PosicaoLinhaColuna(const QString &texto, int linha, int coluna)
{
  if (linha < 0 || coluna < 0)
    return -1;
  int inicio = 0;
  for (int l = 0; l < linha; ++l) {
    const int fim = int(texto.indexOf(u'\n', inicio));
    if (fim < 0)
      return -1;
    inicio = fim + 1;
  }
  int fimLinha = int(texto.indexOf(u'\n', inicio));
  if (fimLinha < 0)
    fimLinha = int(texto.size());
  // A column equal to the line's length is accepted and points just behind its last character.
  return inicio + coluna <= fimLinha ? inicio + coluna : -1;
}

QStringList ItensTPag()
{
  QStringList itens;
  for (const auto &i : kItensTPagCadastro)
    itens << QStringLiteral("[") + QLatin1String(i.codigo) + QStringLiteral("] ") + QString::fromUtf8(i.texto);
  return itens;
}

QString CodigoTPag(const QVariant &tPag)
{
  // Padding does not shorten: "001" stays three characters, is not found and reads as "01". An
  // empty value becomes "00" and ends the same way.
  const QString codigo = tPag.toString().trimmed().rightJustified(2, u'0');
  for (const auto &i : kItensTPagCadastro)
    if (codigo == QLatin1String(i.codigo))
      return codigo;
  return QStringLiteral("01");
}

QString NormalizarChavePix(const QString &tipoChave, const QString &chave)
{
  QString r = chave;
  if (tipoChave == QLatin1String("C")) {
    r.remove(u'.').remove(u'-').remove(u'/');
  } else if (tipoChave == QLatin1String("T")) {
    // The prefix is added only when absent, so normalising a stored key again does not double it.
    if (!r.contains(QLatin1String("+55")))
      r = QStringLiteral("+55") + r.remove(u'.').remove(u'-');
    else
      r.remove(u'.').remove(u'-').remove(u')').remove(u'(');
  }
  return r;
}

bool CodigoTipoPgEmUso(const QSqlDatabase &conexao, const QString &codigo, qint64 idTipoPg)
{
  // The code is bound: whatever the operator typed stays a value.
  QString sql = QStringLiteral("SELECT COUNT(*) FROM tipo_pg WHERE codTipoPg = ?");
  QVariantList valores{codigo};
  // Leaves the edited row out of the count, so saving it with its code unchanged is no duplicate.
  if (idTipoPg >= 1) {
    sql += QStringLiteral(" AND idTipoPg <> ?");
    valores << idTipoPg;
  }
  QSqlQuery q = ConsultaCadastro(conexao, sql, valores);
  return q.next() && q.value(0).toLongLong() > 0;
}

// Changes the caller's text as well as counting: "30\60\" becomes "30\60" and gives 2. One
// separator at most is taken from each end. Without any left, "30" gives 1 and "0" gives 0.
int QtdeParcelasIntervalo(QString &intervalo)
{
  if (intervalo.isEmpty())
    return 0;
  if (intervalo.endsWith(u'\\'))
    intervalo.chop(1);
  if (intervalo.startsWith(u'\\'))
    intervalo.remove(0, 1);
  if (const int barras = int(intervalo.count(u'\\')); barras > 0)
    return barras + 1;
  bool ok = false;
  const qint64 n = intervalo.trimmed().toLongLong(&ok);
  return ok && n > 0 ? 1 : 0;
}

// Three instalments give "30\30\30", which QtdeParcelasIntervalo counts as 3 again.
QString IntervaloPadrao(int parcelas)
{
  QStringList partes;
  for (int i = 0; i < parcelas; ++i)
    partes << QStringLiteral("30");
  return partes.join(u'\\');
}

int ClientesDaRota(const QSqlDatabase &conexao, const QVariant &idRota)
{
  QSqlQuery q = ConsultaCadastro(conexao, QStringLiteral("SELECT COUNT(idPessoa) AS Qtde FROM pessoas WHERE idRota = ?"),
                                 {idRota});
  return q.next() ? q.value(0).toInt() : 0;
}

bool EspecieComAidfDigitado(const QString &especie)
{
  return especie == QLatin1String("NFVC") || especie == QLatin1String("NF1");
}

QStringList EspeciesAidf()
{
  return {QStringLiteral("CF"),   QStringLiteral("CTE"),  QStringLiteral("NF1"), QStringLiteral("NFE"),
          QStringLiteral("NFCE"), QStringLiteral("NFVC"), QStringLiteral("CFE"), QStringLiteral("MDFE")};
}

#include "sped/BlocoC400.h"

#include "core/Texto.h"
#include "core/Validadores.h"

namespace efd {

namespace {

// The CSTs whose rate, base and ICMS the printer's analytic totals carry.
bool CstTributadoC490(const QString &cst)
{
  bool ok = false;
  const int n = cst.trimmed().toInt(&ok);
  if (!ok)
    return false;
  for (int t : {0, 10, 20, 51, 70, 90, 101, 102, 201, 202, 900})
    if (n == t)
      return true;
  return false;
}

// "01T1700" names the taxed rate "17.00"; other codes name themselves.
QString CodigoAliquotaC425(const QString &codTotalizador)
{
  if (!codTotalizador.contains(u'T'))
    return codTotalizador;
  const QString r = codTotalizador.right(4);
  return r.left(2) + u'.' + r.mid(2);
}

} // namespace

TBlocoC400::TBlocoC400(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim, const QString &perfil,
                       TOrigemCSTs origemCSTs)
    : TBaseEFD(conector), fPerfil(perfil), fDtInicio(inicio), fDtFim(fim), fOrigemCSTs(origemCSTs)
{
}

QString TBlocoC400::ColunaCst() const
{
  return fOrigemCSTs == cstMovimentacao ? QStringLiteral("i.cstICMS") : QStringLiteral("p.cstICMS");
}

TBlocoC400 &TBlocoC400::Gerar()
{
  GerarC400();
  return *this;
}

void TBlocoC400::GerarC400()
{
  QSqlQuery n = Consultar(QStringLiteral("SELECT COUNT(*) FROM movimentacao m WHERE m.tpNota = 'CF' "
                                         "AND m.dtMovimentacao BETWEEN ? AND ?"),
                          {fDtInicio, fDtFim});
  if (!n.next() || n.value(0).toLongLong() == 0)
    return;
  QSqlQuery q = Consultar(QStringLiteral("SELECT e.modelo, e.numFabricacao, e.numECF FROM ecf e WHERE EXISTS("
                                         "SELECT 1 FROM reducoes r WHERE r.idEcf = e.idEcf "
                                         "AND r.dtMovimento BETWEEN ? AND ?) ORDER BY e.numFabricacao"),
                          {fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    append(QStringLiteral("|C400|2D|") + GetStrEFD(c.Texto("modelo")) + GetStrEFD(c.Texto("numFabricacao")) +
           GetStrEFD(c.Texto("numECF")));
    GerarC405(c.Texto("numFabricacao"));
  }
}

void TBlocoC400::GerarC405(const QString &numFabricacao)
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT idReducao, dtMovimento, cro, crz, coo, gt, gtInicial FROM reducoes "
                                         "WHERE numFabricacao = ? AND dtMovimento BETWEEN ? AND ? "
                                         "ORDER BY dtMovimento, idReducao"),
                          {numFabricacao, fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const Currency gtInicial = c.Moeda("gtInicial");
    const Currency vvb = gtInicial.IsZero() ? Currency() : c.Moeda("gt") - gtInicial;
    const QDate dia = DataDe(c.Valor("dtMovimento"));
    append(QStringLiteral("|C405|") + GetStrEFD(dia, kFormatoData) + GetStrEFD(c.Texto("cro")) +
           GetStrEFD(c.Texto("crz")) + GetStrEFD(c.Texto("coo")) + GetStrEFD(c.Moeda("gt"), 2) + GetStrEFD(vvb, 2));
    if (vvb > Currency()) {
      append(QStringLiteral("|C410|") + GetStrEFD(Currency(), 2) + GetStrEFD(Currency(), 2));
      GerarC420(c.Valor("idReducao").toLongLong(), dia);
      if (fPerfil == u"A")
        GerarC460(numFabricacao, dia);
      GerarC490(numFabricacao, dia);
    }
  }
}

void TBlocoC400::GerarC420(qint64 idReducao, const QDate &dia)
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT codTotalizador, valor FROM totalizadores WHERE idReducao = ? "
                                         "ORDER BY codTotalizador"),
                          {idReducao});
  const TColunas c(q);
  while (q.next()) {
    const Currency valor = c.Moeda("valor");
    if (valor.IsZero())
      continue;
    const QString codigo = c.Texto("codTotalizador");
    bool ok = false;
    const int nr = codigo.left(2).toInt(&ok);
    append(QStringLiteral("|C420|") + codigo + u'|' + GetStrEFD(valor, 2) + GetStrEFD(qint64(nr), ok && nr >= 1) +
           QStringLiteral("|"));
    const bool icms = codigo.contains(u'T') || codigo.contains(u'F') || codigo.contains(u'I') || codigo.contains(u'N');
    if (fPerfil == u"B" && icms && !codigo.contains(u'S'))
      GerarC425(codigo, dia);
  }
}

void TBlocoC400::GerarC425(const QString &codTotalizador, const QDate &dia)
{
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT i.idProduto, MAX(p.un) AS un, SUM(COALESCE(i.qtde, 0)) AS qtde, "
                     "SUM(ROUND(COALESCE(i.qtde, 0) * COALESCE(i.valUn, 0), 2) + COALESCE(i.valAcrecimo, 0) "
                     "- COALESCE(i.valDesconto, 0)) AS valItem, SUM(COALESCE(i.vPIS, 0)) AS vPis, "
                     "SUM(COALESCE(i.vCOFINS, 0)) AS vCofins FROM itens i "
                     "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                     "LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                     "WHERE i.cancelado = 'N' AND i.codAliquota = ? AND m.dtMovimentacao = ? "
                     "GROUP BY i.idProduto ORDER BY i.idProduto"),
      {CodigoAliquotaC425(codTotalizador), dia});
  const TColunas c(q);
  while (q.next())
    append(QStringLiteral("|C425|") + GetStrEFD(c.Valor("idProduto").toLongLong()) + GetStrEFD(c.Moeda("qtde"), 3) +
           GetStrEFD(c.Texto("un")) + GetStrEFD(c.Moeda("valItem"), 2) + GetStrEFD(c.Moeda("vPis"), 2) +
           GetStrEFD(c.Moeda("vCofins"), 2));
}

void TBlocoC400::GerarC460(const QString &numFabricacao, const QDate &dia)
{
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT m.idMovimentacao, m.stMov, m.numNF, m.dtMovimentacao, m.cpfCnpj, m.nomePessoa, "
                     "SUM(COALESCE(i.subTotal, 0) + COALESCE(i.valAcrecimo, 0) - COALESCE(i.valDesconto, 0)) "
                     "AS totalLiquido FROM movimentacao m LEFT JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
                     "WHERE m.tpNota = 'CF' AND m.stMov IN ('E', 'R', 'C') AND m.numFabricacao = ? "
                     "AND m.dtMovimentacao = ? GROUP BY m.idMovimentacao ORDER BY m.dtMovimentacao, m.idMovimentacao"),
      {numFabricacao, dia});
  const TColunas c(q);
  while (q.next()) {
    if (c.Texto("stMov") != u"E") {
      append(QStringLiteral("|C460|2D|02|") + c.Texto("numNF") + QStringLiteral("|||||||"));
      continue;
    }
    // Only a valid CPF or CNPJ identifies the buyer.
    const QString doc = SomenteCnpjCpf(c.Texto("cpfCnpj"));
    const bool valido = (doc.size() == 11 && CPFValido(doc)) || (doc.size() == 14 && CNPJValido(doc));
    append(QStringLiteral("|C460|2D|00|") + GetStrEFD(c.Texto("numNF")) +
           GetStrEFD(DataDe(c.Valor("dtMovimentacao")), kFormatoData) + GetStrEFD(c.Moeda("totalLiquido"), 2) +
           GetStrEFD(Currency(), 2) + GetStrEFD(Currency(), 2) + GetStrEFD(doc, valido) +
           GetStrEFD(c.Texto("nomePessoa")));
    GerarC470(c.Valor("idMovimentacao").toLongLong());
  }
}

void TBlocoC400::GerarC470(qint64 idMovimentacao)
{
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT i.idProduto, i.qtde, p.un, COALESCE(i.subTotal, 0) + COALESCE(i.valAcrecimo, 0) "
                     "- COALESCE(i.valDesconto, 0) AS valItem, ") +
          ColunaCst() +
          QStringLiteral(" AS cst, i.codCfop, i.pICMS FROM itens i LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                         "WHERE i.idMovimentacao = ? AND i.cancelado = 'N' ORDER BY i.idProduto, i.idMovimentacaoItem"),
      {idMovimentacao});
  const TColunas c(q);
  bool algum = false;
  while (q.next()) {
    algum = true;
    append(QStringLiteral("|C470|") + GetStrEFD(c.Texto("idProduto")) + GetStrEFD(c.Moeda("qtde"), 3) +
           GetStrEFD(Currency(), 3) + GetStrEFD(c.Texto("un")) + GetStrEFD(c.Moeda("valItem"), 2) +
           GetStrEFD(c.Texto("cst")) + GetStrEFD(c.Texto("codCfop")) + GetStrEFD(c.Moeda("pICMS"), 2) +
           GetStrEFD(Currency(), 2) + GetStrEFD(Currency(), 2));
  }
  if (!algum)
    append(QStringLiteral("|C470|||||||||||"));
}

void TBlocoC400::GerarC490(const QString &numFabricacao, const QDate &dia)
{
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT ") + ColunaCst() +
          QStringLiteral(" AS cst, i.codCfop, i.pICMS, COALESCE(SUM(i.subTotal), 0) AS valOperacao, "
                         "COALESCE(SUM(i.bcICMS), 0) AS bc, COALESCE(SUM(i.vICMS), 0) AS icms FROM itens i "
                         "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                         "LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                         "WHERE i.cancelado = 'N' AND m.stMov = 'E' AND m.modoMov <> '-' AND m.numFabricacao = ? "
                         "AND m.dtMovimentacao = ? GROUP BY cst, i.codCfop, i.pICMS ORDER BY cst, i.codCfop, i.pICMS"),
      {numFabricacao, dia});
  const TColunas c(q);
  while (q.next()) {
    const QString cst = c.Texto("cst");
    const bool t = CstTributadoC490(cst);
    append(QStringLiteral("|C490|") + GetStrEFD(cst) + GetStrEFD(c.Texto("codCfop")) +
           GetStrEFD(t ? c.Moeda("pICMS") : Currency(), 2) + GetStrEFD(c.Moeda("valOperacao"), 2) +
           GetStrEFD(t ? c.Moeda("bc") : Currency(), 2) + GetStrEFD(t ? c.Moeda("icms") : Currency(), 2) +
           QStringLiteral("|"));
  }
}

} // namespace efd

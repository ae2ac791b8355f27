#include "operations/Devolucao.h"
#include "core/Numeros.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "movements/CalcularImpostos.h"
#include "operations/EscritaMovimento.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"

#include <QLocale>
#include <QSqlQuery>

namespace devolucao {

namespace {

const QString kInfCplSimples = QStringLiteral("EMPRESA OPTANTE PELO SIMPLES NACIONAL.\r\n"
                                              "DOCUMENTO FISCAL NÃO GERA DIREITO A CRÉDITO FISCAL DE ICMS.");

QVariant Moeda(Currency v) { return QVariant::fromValue(v); }

// The returned quantity as the line grid shows it.
QString QtdeExibida(Currency q) { return FormatarValor(q, ffNumber, 3); }

void AnexarLinha(TDataSet &ds, const QVariantMap &colunas)
{
  ds.Append();
  for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
    if (it.value().metaType() == QMetaType::fromType<Currency>())
      ds.FieldByName(it.key()).SetAsCurrency(it.value().value<Currency>());
    else
      ds.FieldByName(it.key()).SetValue(it.value());
  }
  ds.Post();
}

// A list dataset of the data module opened on no rows for appending, its query put back after.
class TTabelaVazia
{
public:
  explicit TTabelaVazia(TDataSet &ds) : fDs(ds), fLinhas(ds.SQLLines())
  {
    QStringList vazio = fLinhas;
    SQLAddWhere(vazio, QStringLiteral("(1=2)"));
    fDs.Close();
    fDs.SetSQLLines(vazio);
    fDs.Open();
  }
  ~TTabelaVazia()
  {
    try {
      if (fDs.State() == TDataSetState::dsInsert || fDs.State() == TDataSetState::dsEdit)
        fDs.Cancel();
      fDs.Close();
      fDs.SetSQLLines(fLinhas);
    } catch (...) {
    }
  }
  TTabelaVazia(const TTabelaVazia &) = delete;
  TTabelaVazia &operator=(const TTabelaVazia &) = delete;
  TDataSet &operator*() const { return fDs; }

private:
  TDataSet &fDs;
  QStringList fLinhas;
};

QList<TLinhaDevolucao> Devolvidas(const QList<TLinhaDevolucao> &linhas)
{
  QList<TLinhaDevolucao> r;
  for (const TLinhaDevolucao &l : linhas)
    if (l.qtdeDevolvida > Currency())
      r << l;
  return r;
}

} // namespace

Currency TLinhaDevolucao::Parte(Currency valor) const
{
  return qtde.IsZero() ? Currency() : (qtdeDevolvida * (valor / qtde)).Arredondado(4);
}

TDocumentoVendido LerDocumento(const QSqlDatabase &con, qint64 idMovimentacao)
{
  QSqlQuery q = ExecutarPreparado(
      con, QStringLiteral("SELECT m.idMovimentacao, m.tpNota, m.idVenda, COALESCE(m.especie, m.tpNota), m.numNF, m.idPessoa, "
                          "m.cpfCnpj, v.idVendedor, m.totalLiquido, m.chaveNFe, m.dtEmissao, m.codcidade, m.serie, v.comissao "
                          "FROM movimentacao m LEFT JOIN vendas v ON v.idVenda = m.idVenda WHERE m.idMovimentacao = ?"),
      {idMovimentacao});
  TDocumentoVendido d;
  if (!q.next())
    return d;
  d.idMovimentacao = q.value(0).toLongLong();
  d.tpNota = q.value(1).toString();
  d.idVenda = q.value(2).toLongLong();
  d.especie = q.value(3).toString();
  d.numNF = q.value(4).toLongLong();
  d.idPessoa = q.value(5).toLongLong();
  d.cpfCnpj = q.value(6).toString();
  d.idVendedor = q.value(7).toLongLong();
  d.totalLiquido = LerMoedaSql(q.value(8));
  d.chaveNFe = q.value(9).toString();
  d.dtEmissao = q.value(10).toDate();
  d.codCidade = q.value(11).toString();
  d.serie = q.value(12).toString();
  d.comissao = LerMoedaSql(q.value(13));
  return d;
}

QList<TLinhaDevolucao> CarregarItens(const QSqlDatabase &con, qint64 idMovimentacao)
{
  QSqlQuery q = ExecutarPreparado(
      con, QStringLiteral("SELECT i.idItem, i.qtde - i.qtdeDevolvida, i.idProduto, p.nome, i.tipo, i.valUn, i.valAcrecimo, "
                          "i.valDesconto, p.cstICMSEnt, p.pRedICMSEnt, p.pICMSEnt, p.pAgrICMSSTEnt, p.pRedICMSSTEnt, "
                          "p.pICMSSTEnt, p.cstPISEnt, p.pPISEnt, p.cstCOFINSEnt, p.pCOFINSEnt, p.cstIPIEnt, p.pIPIEnt, "
                          "i.med_nLote FROM itens i LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                          "WHERE i.idMovimentacao = ? AND i.cancelado = 'N' ORDER BY i.idItem"),
      {idMovimentacao});
  QList<TLinhaDevolucao> r;
  while (q.next()) {
    TLinhaDevolucao l;
    l.item = q.value(0).toInt();
    l.qtde = LerMoedaSql(q.value(1));
    if (l.qtde <= Currency())
      continue;
    l.idProduto = q.value(2).toLongLong();
    l.nome = q.value(3).toString();
    l.tipo = q.value(4).toString();
    l.vUn = LerMoedaSql(q.value(5));
    l.valAcrecimo = LerMoedaSql(q.value(6));
    l.valDesconto = LerMoedaSql(q.value(7));
    l.cstICMS = q.value(8).toString();
    l.pRedICMSEnt = LerMoedaSql(q.value(9));
    l.pICMSEnt = LerMoedaSql(q.value(10));
    l.pAgrICMSSTEnt = LerMoedaSql(q.value(11));
    l.pRedICMSSTEnt = LerMoedaSql(q.value(12));
    l.pICMSSTEnt = LerMoedaSql(q.value(13));
    l.cstPIS = q.value(14).toString();
    l.pPISEnt = LerMoedaSql(q.value(15));
    l.cstCOFINS = q.value(16).toString();
    l.pCOFINSEnt = LerMoedaSql(q.value(17));
    l.cstIPI = q.value(18).toString();
    l.pIPIEnt = LerMoedaSql(q.value(19));
    l.med_nLote = q.value(20).toString();
    r << l;
  }
  return r;
}

QString InfAdFisco(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas)
{
  QStringList itens;
  for (const TLinhaDevolucao &l : Devolvidas(linhas))
    itens << QString::number(l.item);
  return QStringLiteral("DEVOLUÇÃO REFERENTE A ") + doc.especie + QStringLiteral(": ") + QString::number(doc.numNF) +
         QStringLiteral(" ITEM(S): ") + itens.join(QStringLiteral(", "));
}

QVariantMap NotaReferenciada(const TDocumentoVendido &doc)
{
  const QString tipo = doc.tpNota.toUpper();
  if (tipo == QLatin1String("NFE") || tipo == QLatin1String("NFCE") || tipo == QLatin1String("CFE"))
    return {{QStringLiteral("tipo"), tipo == QLatin1String("NFE") ? 1 : tipo == QLatin1String("NFCE") ? 4 : 5},
            {QStringLiteral("refNFe"), doc.chaveNFe}};
  if (tipo == QLatin1String("CF"))
    return {{QStringLiteral("tipo"), 3}, {QStringLiteral("modelo"), 59}, {QStringLiteral("nECF"), 0},
            {QStringLiteral("nCOO"), doc.numNF}};
  bool ok = false;
  const int serie = doc.serie.toInt(&ok);
  return {{QStringLiteral("tipo"), 2},
          {QStringLiteral("cUF"), doc.codCidade.left(2)},
          {QStringLiteral("dtEmissao"), doc.dtEmissao},
          {QStringLiteral("CNPJ"), doc.cpfCnpj},
          {QStringLiteral("modelo"), 1},
          {QStringLiteral("serie"), ok ? serie : 1},
          {QStringLiteral("nNF"), doc.numNF >= 1 ? doc.numNF : doc.idMovimentacao}};
}

Currency ValorComissao(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas)
{
  // A sale of total 0 leaves nothing to share out.
  if (doc.totalLiquido.IsZero())
    return {};
  Currency total;
  for (const TLinhaDevolucao &l : Devolvidas(linhas)) {
    const Currency un = (l.vTotal() / l.qtde).Arredondado(4);
    total += (l.qtdeDevolvida * un * doc.comissao / doc.totalLiquido).Arredondado(4);
  }
  return total;
}

Currency ValorCredito(const QList<TLinhaDevolucao> &linhas)
{
  Currency total;
  for (const TLinhaDevolucao &l : Devolvidas(linhas))
    total += (l.qtdeDevolvida * (l.vUn + (l.valAcrecimo - l.valDesconto) / l.qtde)).Arredondado(4);
  return total;
}

QString HistoricoCredito(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas)
{
  QString h = QStringLiteral("Devolução MOV: ") + QString::number(doc.idMovimentacao) + QStringLiteral("ITENS: ");
  for (const TLinhaDevolucao &l : Devolvidas(linhas))
    h += QString::number(l.item) + u'|' + QtdeExibida(l.qtdeDevolvida) + QStringLiteral(", ");
  return h;
}

qint64 GerarDevolucao(TDM1 &dm, const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas, int idNatOp, int idEstoque)
{
  const QList<TLinhaDevolucao> devolvidas = Devolvidas(linhas);
  const QSqlDatabase con = dm.FDConnection();
  TTransacao t(con);
  qint64 id = 0;
  {
    TEscritaMovimento w(dm);
    const QDate hoje = vz::Today();
    const QTime agora = vz::TimeNow();
    id = w.NovoMovimento({{QStringLiteral("finNFe"), 4},
                          {QStringLiteral("stMov"), QStringLiteral("M")},
                          {QStringLiteral("tpNota"), QStringLiteral("NFe")},
                          {QStringLiteral("modoMov"), QStringLiteral("E")},
                          {QStringLiteral("uuId"), GetUUID(con)},
                          {QStringLiteral("dtMovimentacao"), hoje},
                          {QStringLiteral("dtEmissao"), hoje},
                          {QStringLiteral("hrMovimentacao"), agora},
                          {QStringLiteral("hrEmissao"), agora},
                          {QStringLiteral("idNatOp"), idNatOp},
                          {QStringLiteral("docProprio"), QStringLiteral("S")},
                          {QStringLiteral("infCpl"), GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("infCplNFe"),
                                                               Empresa().CRT == 1 ? kInfCplSimples : QString(), con)
                                                         .toString()},
                          {QStringLiteral("infAdFisco"), InfAdFisco(doc, linhas)}});
    QVariantMap nota = NotaReferenciada(doc);
    nota.insert(QStringLiteral("idMovimentacao"), id);
    dm.zqNotasReferenciadas->SetParam(QStringLiteral("idMovimentacao"), id);
    AnexarLinha(*TTabelaVazia(*dm.zqNotasReferenciadas), nota);
    QSqlQuery cfop = ExecutarPreparado(con, QStringLiteral("SELECT MIN(codCfop) FROM cfops WHERE idNatOp = ?"), {idNatOp});
    const QVariant codCfop = cfop.next() ? cfop.value(0) : QVariant();
    movimentos::TcalcularImpostos calc;
    for (const TLinhaDevolucao &l : devolvidas) {
      const Currency acrescimo = l.Parte(l.valAcrecimo);
      const Currency desconto = l.Parte(l.valDesconto);
      calc.Limpar();
      calc.SetQtde(l.qtdeDevolvida);
      calc.SetValorUnit(l.vUn);
      calc.SetValorDesconto(desconto);
      calc.SetValorSeguro({});
      calc.SetValorOutrasDespesas({});
      calc.SetFrete(0, {});
      calc.ICMS().SetPercentRed(l.pRedICMSEnt);
      calc.ICMS().SetAliquota(l.pICMSEnt);
      calc.ICMSST().SetPercentAgr(l.pAgrICMSSTEnt);
      calc.ICMSST().SetPercentRed(l.pRedICMSSTEnt);
      calc.ICMSST().SetAliquota(l.pICMSSTEnt);
      calc.PIS().SetAliquota(l.pPISEnt);
      calc.COMFINS().SetAliquota(l.pCOFINSEnt);
      calc.IPI().SetAliquota(l.pIPIEnt);
      calc.Calcular();
      w.NovoItem(id, {{QStringLiteral("idItem"), l.item},
                      {QStringLiteral("idEstoque"), idEstoque},
                      {QStringLiteral("idProduto"), l.idProduto},
                      {QStringLiteral("tipo"), l.tipo},
                      {QStringLiteral("med_nLote"), l.med_nLote},
                      {QStringLiteral("codCfop"), codCfop},
                      {QStringLiteral("qtde"), Moeda(l.qtdeDevolvida)},
                      {QStringLiteral("valUn"), Moeda(l.vUn)},
                      {QStringLiteral("valAcrecimo"), Moeda(acrescimo)},
                      {QStringLiteral("valDesconto"), Moeda(desconto)},
                      {QStringLiteral("subTotal"), Moeda(calc.GetSubTotal())},
                      {QStringLiteral("cstICMS"), l.cstICMS},
                      {QStringLiteral("pRedICMS"), Moeda(l.pRedICMSEnt)},
                      {QStringLiteral("pICMS"), Moeda(l.pICMSEnt)},
                      {QStringLiteral("vICMS"), Moeda(calc.ICMS().Valor())},
                      {QStringLiteral("pAgrICMSST"), Moeda(l.pAgrICMSSTEnt)},
                      {QStringLiteral("pRedICMSST"), Moeda(l.pRedICMSSTEnt)},
                      {QStringLiteral("pICMSST"), Moeda(l.pICMSSTEnt)},
                      {QStringLiteral("vICMSST"), Moeda(calc.ICMSST().Valor())},
                      {QStringLiteral("cstPIS"), l.cstPIS},
                      {QStringLiteral("pPIS"), Moeda(l.pPISEnt)},
                      {QStringLiteral("vPIS"), Moeda(calc.PIS().Valor())},
                      {QStringLiteral("cstCOFINS"), l.cstCOFINS},
                      {QStringLiteral("pCOFINS"), Moeda(l.pCOFINSEnt)},
                      {QStringLiteral("vCOFINS"), Moeda(calc.COMFINS().Valor())},
                      {QStringLiteral("cstIPI"), l.cstIPI},
                      {QStringLiteral("pIPI"), Moeda(l.pIPIEnt)},
                      {QStringLiteral("vIPI"), Moeda(calc.IPI().Valor())}});
    }
  }
  // A sale of total 0 gives no share to take back.
  if (doc.idVendedor > 0 && !doc.totalLiquido.IsZero()) {
    TTabelaVazia c(*dm.zqComissoes);
    AnexarLinha(*c, {{QStringLiteral("idVendedor"), doc.idVendedor},
                     {QStringLiteral("dtBase"), vz::Today().addMonths(1)},
                     {QStringLiteral("tipo"), QStringLiteral("D")},
                     {QStringLiteral("status"), QStringLiteral("A")},
                     {QStringLiteral("vValor"), Moeda(ValorComissao(doc, linhas))},
                     {QStringLiteral("historico"), QString(QStringLiteral("Devolução Venda: ") + QString::number(doc.idVenda))}});
  }
  if (doc.idPessoa > 0) {
    TTabelaVazia d(*dm.zqDiferenca);
    AnexarLinha(*d, {{QStringLiteral("idPessoa"), doc.idPessoa},
                     {QStringLiteral("dtBase"), vz::Today()},
                     {QStringLiteral("tipo"), QStringLiteral("C")},
                     {QStringLiteral("vValor"), Moeda(ValorCredito(linhas))},
                     {QStringLiteral("historico"), HistoricoCredito(doc, linhas)}});
  }
  // Another station may have returned the same goods meanwhile: never more than was sold.
  for (const TLinhaDevolucao &l : devolvidas) {
    const QString qtde = l.qtdeDevolvida.ToFixed(4);
    QSqlQuery q = ExecutarPreparado(con,
                                    QStringLiteral("UPDATE itens SET qtdeDevolvida = qtdeDevolvida + ? WHERE idMovimentacao = ? "
                                                   "AND idItem = ? AND qtde - qtdeDevolvida >= ?"),
                                    {qtde, doc.idMovimentacao, l.item, qtde});
    if (q.numRowsAffected() != 1)
      throw Exception(QStringLiteral("A quantidade devolvida excede a quantidade vendida."));
  }
  t.commit();
  return id;
}

} // namespace devolucao

/*
 * Calculates purchase order totals, instalment values and due dates, and turns an order into an
 * entry movement with optional accounts payable. FinalizarCompra drives the writing: it opens the
 * transaction, locks the order row, reads the items and hands them to GerarEntrada, which writes
 * the movement and calls GerarContas with the new id. The order itself is posted after all that,
 * and the commit comes last. The calculation functions touch no database, and GerarContas uses
 * them for the instalments it books.
 */
#include "operations/PedidoCompra.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "finance/Lancamento.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "operations/EscritaMovimento.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>

namespace compras {

namespace {

// An order item detached from its dataset, so that writing the movement does not depend on the
// dataset's cursor.
struct TItemGravado
{
  qint64 idItem = 0;
  qint64 idProduto = 0;
  TItemCompra valores;
};

Currency Moeda(const TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsCurrency(); }
QString Texto(const TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsString(); }
QVariant Valor(const TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)).Value(); }

QList<TItemGravado> LerItens(TDataSet &itens)
{
  QList<TItemGravado> r;
  // Opens the dataset only when needed. The loop then walks all its rows and leaves the cursor at
  // the end, not on the row that was current before.
  if (!itens.Active())
    itens.Open();
  for (itens.First(); !itens.Eof(); itens.Next())
    r << TItemGravado{itens.FieldByName(QStringLiteral("idItem")).AsInteger(),
                      itens.FieldByName(QStringLiteral("idProduto")).AsInteger(),
                      {Moeda(itens, "qtde"), Moeda(itens, "valUn"), Moeda(itens, "valFrete"), Moeda(itens, "subTotal")}};
  return r;
}

void GerarContas(const TDataSet &c, qint64 idMovimentacao, const TFinalizacaoCompra &f)
{
  try {
    // One object serves every account: the fields set here are meant to carry over from one Lancar
    // to the next, and each block below replaces only what differs. A field set for one account
    // therefore has to be set again if the next one needs another value.
    TLancamento l(c.Connection());
    bool ok = false;
    const int operador = IdOperadorLogado.toInt(&ok);
    const QDate emissao = c.FieldByName(QStringLiteral("dtEmissao")).AsDateTime().date();
    const QString idCompra = Texto(c, "idCompra");
    l.SetTipo(TTipoConta::tcDebito);
    l.SetOrigem(financeiro::TTipoOrigem::toMovimentacao);
    l.SetIdOrigem(idMovimentacao);
    // An operator id that is not a number is recorded as 0 here, while GerarEntrada leaves the
    // field out of the movement.
    l.SetIdOperador(ok ? operador : 0);
    l.SetCodContasCaixa(f.codContasCaixa);
    l.SetIdCaixa(f.idCaixa);
    l.SetDtLancamento(QDateTime(emissao, QTime()));
    l.SetDtVencimento(emissao);
    const Currency vFrete = Moeda(c, "vFrete");
    // The freight becomes an account of its own, owed to the carrier instead of the supplier, and
    // only when modFrete is 1 and there is an amount. It counts as no instalment, hence the zeros.
    if (c.FieldByName(QStringLiteral("modFrete")).AsInteger() == 1 && vFrete > Currency()) {
      l.SetIdPessoa(int(c.FieldByName(QStringLiteral("idTransportador")).AsInteger()));
      l.SetQtdeParcelas(0);
      l.SetParcela(0);
      l.SetHistorico(QStringLiteral("Frete Compra: ") + idCompra + QStringLiteral(" / Entrada: ") +
                     QString::number(idMovimentacao));
      l.SetValor(vFrete);
      // The freight uses the down payment's payment type and falls back to that of the instalments
      // when none was chosen.
      l.SetCodTipoPg(f.codTipoPgEnt.isEmpty() ? f.codTipoPgPar : f.codTipoPgEnt);
      l.Lancar(TStatusConta::scAberto, false);
    }
    const Currency vEntrada = Moeda(c, "vEntrada");
    const int n = int(c.FieldByName(QStringLiteral("qtdeParcelas")).AsInteger());
    l.SetIdPessoa(int(c.FieldByName(QStringLiteral("idPessoa")).AsInteger()));
    // The down payment counts as one more instalment: with 3 instalments and a down payment the
    // total is 4, the down payment being number 0 and the others 1 to 3.
    l.SetQtdeParcelas(n + (vEntrada > Currency() ? 1 : 0));
    l.SetHistorico(QStringLiteral("Pedido de Compra: ") + idCompra);
    if (vEntrada > Currency()) {
      l.SetValor(vEntrada);
      l.SetCodTipoPg(f.codTipoPgEnt);
      l.SetDtVencimento(emissao);
      l.SetParcela(0);
      l.Lancar(TStatusConta::scAberto, false);
    }
    // Without instalments the work ends here, with at most the freight and the down payment
    // booked; the lists below would be empty.
    if (n <= 0)
      return;
    // The last instalment takes what the rounded ones leave, so the accounts add up to the order.
    const QList<Currency> valores = ValoresParcelas(Moeda(c, "vSubtotal"), vEntrada, n);
    // The due dates run from today, not from the order's emission date, which dates the freight
    // and the down payment.
    const QList<QDate> datas = Vencimentos(vz::Today(), PassosIntervalo(Texto(c, "intervalo"), n));
    l.SetCodTipoPg(f.codTipoPgPar);
    for (int i = 0; i < n; ++i) {
      l.SetValor(valores.at(i));
      l.SetDtVencimento(datas.at(i));
      l.SetParcela(i + 1);
      l.Lancar(TStatusConta::scAberto, false);
    }
  } catch (const std::exception &e) {
    // Adds this step's own text before FinalizarCompra wraps the message again, so the final text
    // shows that the accounts failed and not the movement.
    RelancarComo(e, QStringLiteral("Erro ao Gerar Contas.\r") + ExceptionMessage(e));
  }
}

qint64 GerarEntrada(TDM1 &dm, const QList<TItemGravado> &itens, const TFinalizacaoCompra &f)
{
  const TDataSet &c = *dm.zqCompras;
  TEscritaMovimento w(dm);
  // The movement copies the person's data from the order instead of only pointing to it, and its
  // dates and times are those of the order, not of the finalisation.
  QVariantMap mov{{QStringLiteral("uuId"), GetUUID(c.Connection())},
                  {QStringLiteral("stMov"), QStringLiteral("E")},
                  {QStringLiteral("tpNota"), QStringLiteral("NFe")},
                  {QStringLiteral("modoMov"), QStringLiteral("E")},
                  {QStringLiteral("idNatOp"), f.idNatOp},
                  {QStringLiteral("idCompra"), Valor(c, "idCompra")},
                  {QStringLiteral("idPessoa"), Valor(c, "idPessoa")},
                  {QStringLiteral("nomePessoa"), Valor(c, "razaoSocial")},
                  {QStringLiteral("telefone"), Valor(c, "tel")},
                  {QStringLiteral("emial"), Valor(c, "email")},
                  {QStringLiteral("dtMovimentacao"), Valor(c, "dtEmissao")},
                  {QStringLiteral("dtEmissao"), Valor(c, "dtEmissao")},
                  {QStringLiteral("hrMovimentacao"), Valor(c, "hrEmissao")},
                  {QStringLiteral("hrEmissao"), Valor(c, "hrEmissao")},
                  {QStringLiteral("totalBruto"), QVariant::fromValue(Moeda(c, "vSubtotal"))},
                  {QStringLiteral("valFrete"), QVariant::fromValue(Moeda(c, "vFrete"))},
                  {QStringLiteral("valDesconto"), QVariant::fromValue(Currency())},
                  {QStringLiteral("valAcrecimo"), QVariant::fromValue(Currency())},
                  {QStringLiteral("totalLiquido"), QVariant::fromValue(Moeda(c, "vTotal"))},
                  {QStringLiteral("docProprio"), QStringLiteral("S")}};
  for (const char *campo : {"cpfCnpj", "rgIe", "bairro", "logradouro", "numero", "cep", "complemento", "cidade", "uf"})
    mov.insert(QString::fromLatin1(campo), Valor(c, campo));
  bool ok = false;
  // idOperador is left out when the logged operator's id is not a number.
  if (const int operador = IdOperadorLogado.toInt(&ok); ok)
    mov.insert(QStringLiteral("idOperador"), operador);
  const qint64 id = w.NovoMovimento(mov);
  // This reuses ok: from here on it tells whether the stock code was a number, no longer the
  // operator's id.
  const int estoque = f.idEstoque.toInt(&ok);
  for (const TItemGravado &i : itens)
    w.NovoItem(id, {{QStringLiteral("idItem"), i.idItem},
                    {QStringLiteral("idProduto"), i.idProduto},
                    {QStringLiteral("qtde"), QVariant::fromValue(i.valores.qtde)},
                    {QStringLiteral("valUn"), QVariant::fromValue(i.valores.valUn)},
                    {QStringLiteral("valFrete"), QVariant::fromValue(i.valores.valFrete)},
                    {QStringLiteral("subTotal"), QVariant::fromValue(i.valores.subTotal)},
                    {QStringLiteral("idEstoque"), ok ? estoque : 1}});
  // The accounts need the movement's id as their origin, so they can only follow it.
  if (f.gerarContas)
    GerarContas(c, id, f);
  return id;
}

} // namespace

TTotaisCompra CalcularTotais(const QList<TItemCompra> &itens, Currency vEntrada, int qtdeParcelas)
{
  TTotaisCompra t;
  for (const TItemCompra &i : itens) {
    t.vSubtotal += i.subTotal;
    t.vFrete += i.valFrete;
  }
  t.vTotal = t.vSubtotal + t.vFrete;
  // The down payment lowers only the instalments, and the freight is not spread over them. With a
  // subtotal of 100, freight of 10 and a down payment of 20 in 3 instalments, vTotal is 110 and
  // vParcela 26.67.
  if (qtdeParcelas > 0)
    t.vParcela = ((t.vSubtotal - vEntrada) / qtdeParcelas).Arredondado(2, TModoArredondamento::Abnt);
  return t;
}

QList<Currency> ValoresParcelas(Currency vSubtotal, Currency vEntrada, int qtdeParcelas)
{
  QList<Currency> r;
  if (qtdeParcelas <= 0)
    return r;
  // A single made-up item carrying the subtotal lets CalcularTotais do the rounding, so these
  // values match the vParcela it gives for the order.
  const Currency valor = CalcularTotais({{{}, {}, {}, vSubtotal}}, vEntrada, qtdeParcelas).vParcela;
  Currency resto = vSubtotal - vEntrada;
  // Runs one time fewer than there are instalments. For 100 in 3 it adds 33.33 twice and leaves
  // 33.34 in resto for the last; with a single instalment resto is the whole amount.
  for (int i = 1; i < qtdeParcelas; ++i) {
    r << valor;
    resto -= valor;
  }
  r << resto;
  return r;
}

QString IntervaloPadrao(int qtdeParcelas)
{
  QStringList partes;
  for (int i = 0; i < qtdeParcelas; ++i)
    partes << QStringLiteral("30");
  return partes.join(u'\\');
}

int ContarParcelas(QString &intervalo)
{
  if (intervalo.endsWith(u'\\'))
    intervalo.chop(1);
  if (intervalo.startsWith(u'\\'))
    intervalo.remove(0, 1);
  // The backslashes between steps are counted without looking at the steps: "30\30\30" has two and
  // gives 3.
  const int barras = int(intervalo.count(u'\\'));
  if (barras > 0)
    return barras + 1;
  bool ok = false;
  // With no backslash left, the text is one instalment if it is a positive whole number; "0",
  // letters or an empty text give 0.
  const int n = intervalo.toInt(&ok);
  return ok && n > 0 ? 1 : 0;
}

QList<int> PassosIntervalo(const QString &intervalo, int n)
{
  const QStringList partes = intervalo.split(u'\\');
  QList<int> r;
  for (int i = 0; i < n; ++i) {
    bool ok = false;
    // Missing, invalid and non-positive parts become 30 and surplus parts are ignored, so the
    // result has n entries: "15\x\45" with n = 4 gives 15, 30, 45, 30.
    const int passo = i < partes.size() ? partes.at(i).trimmed().toInt(&ok) : 0;
    r << (ok && passo > 0 ? passo : 30);
  }
  return r;
}

QList<QDate> Vencimentos(const QDate &base, const QList<int> &passos)
{
  QList<QDate> r;
  QDate d = base;
  for (int p : passos) {
    // Whole thirties advance by calendar months, so 45 means one month and 15 days. Each date
    // builds on the one before: from 31 January 2024, two steps of 30 give 29 February and then 29
    // March.
    d = d.addMonths(p / 30).addDays(p % 30);
    r << d;
  }
  return r;
}

void RecalcularItem(TItemCompra &item, bool infoValorUn)
{
  if (infoValorUn)
    item.subTotal = item.qtde * item.valUn;
  else if (item.qtde > Currency())
    item.valUn = (item.subTotal + item.valFrete) / item.qtde;
}

qint64 FinalizarCompra(TDM1 &dm, const TFinalizacaoCompra &f)
{
  TTransacao t(dm.FDConnection());
  qint64 id = 0;
  try {
    // FOR UPDATE makes a second station wait here until this transaction ends, and it then reads
    // the status already changed. An order without a stored row passes the test.
    TDataSet &c = *dm.zqCompras;
    // Another station may have finalised it meanwhile: its stock and accounts are not booked twice.
    QSqlQuery q = ExecutarPreparado(c.Connection(), QStringLiteral("SELECT `status` FROM compras WHERE idCompra = ? FOR UPDATE"),
                                    {c.FieldByName(QStringLiteral("idCompra")).Value()});
    if (q.next() && q.value(0).toString() == QLatin1String("F"))
      throw Exception(QStringLiteral("O pedido já foi finalizado por outro usuário."));
    id = GerarEntrada(dm, LerItens(*dm.zqItensCompras), f);
    // The order last: when anything before fails it is still being edited, as the operator left it.
    if (c.State() == TDataSetState::dsEdit || c.State() == TDataSetState::dsInsert)
      c.Post();
  } catch (const std::exception &e) {
    RelancarComo(e, QStringLiteral("fmdCompras.GerarEntrada") + ExceptionMessage(e));
  }
  t.commit();
  return id;
}

} // namespace compras

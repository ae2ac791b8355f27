/*
 * Turns the properties set on a TLancamento into inserts, with the `contas` row first because its
 * generated id is carried into the rows that depend on it. LancarParcelas works out each due date,
 * stores it and the instalment number in the object, and goes through Lancar like a single
 * posting. Lancar only adds the error prefix, while LancarConta does the writing. Defaults, fee
 * lists and the last id stay in the object between calls, so a later posting starts from what the
 * previous one left.
 */
#include "finance/Lancamento.h"

#include "data/blo/BandeirasTaxas.h"
#include "data/blo/TipoPg.h"
#include "data/dto/BandeirasTaxas.h"
#include "data/dto/TipoPg.h"
#include "finance/Financeiro.h"
#include "finance/SqlFinanceiro.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/TipoComissao.h"

using namespace financeiro;

namespace {

// Moves the rows of a service result into a new list of type L, raising the service's message when
// the read failed. A null Value gives an empty list.
template <typename L, typename T>
std::unique_ptr<L> Transferir(TReturnCustom<std::shared_ptr<TObjLstDto<T>>> r)
{
  if (r.HasError)
    throw Exception(r.Mensage);
  auto lista = std::make_unique<L>(true);
  // The loop ends because Extract takes the first item out of the source, so Count falls by one
  // each time.
  while (r.Value && r.Value->Count() > 0)
    lista->Add(r.Value->Extract(r.Value->First()));
  return lista;
}


} // namespace

TLancamento::TLancamento() : fConexao(ConexaoFinanceiro()) { Criar(); }

TLancamento::TLancamento(const QSqlDatabase &conexao) : fConexao(conexao) { Criar(); }

TLancamento::~TLancamento() = default;

void TLancamento::Criar()
{
  // Read once per object: a change of the setting is seen only by a TLancamento created
  // afterwards.
  bComissaoParcelaUnica =
      TextoParaInteiroDef(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("TipoComissao"), 0, fConexao).toString()) ==
      static_cast<int>(TTipoComissao::ParcelaUnica);
}

bool TLancamento::Lancar(TStatusConta Status, bool Credito)
{
  try {
    LancarConta(Status, Credito);
    return true;
  } catch (const std::exception &e) {
    // Relancar has to raise, since nothing is returned after it.
    Relancar(QStringLiteral("TContas.Lancar"), e);
  }
}

void TLancamento::LancarConta(TStatusConta Status, bool Credito)
{
  const QDateTime agora = vz::Now();
  // The defaults are written back to the fields, so all the instalments of a series carry the same
  // posting time, and a reused object keeps it until DtLancamento is set again.
  if (!Definida(fDtLancamento))
    fDtLancamento = agora;
  if (!Definida(fDtVencimento))
    fDtVencimento = vz::Today();

  // The card fees and the payment types only matter to an account of a card machine (every fee
  // row names one): they are read then, and afresh by each TLancamento, so that a fee changed at
  // another station is the one used.
  const TBandeirasTaxasDto *taxa = nullptr;
  if (fIdMaquineta > 0) {
    // Kept for the object's further postings, so a series of instalments reads the fees once.
    if (!fListaBanTax)
      fListaBanTax = Transferir<TListaBanTax>(TBandeirasTaxasBlo(fConexao).SelectAll());
    taxa = fListaBanTax->Find(fIdMaquineta, fIdBandeira);
  }
  // A missing fee is an error only when both the machine and the card brand are given; otherwise
  // the posting goes on with the blank fee below.
  if (!taxa && fIdMaquineta > 0 && fIdBandeira > 0)
    throw Exception(QStringLiteral("Informe a taxa para a maquineta e bandeiras selecionadas"));
  // Declared at this level because taxa may point to it until the end of the method; from here on
  // taxa is never null.
  const TBandeirasTaxasDto vazia;
  if (!taxa)
    taxa = &vazia;
  const int financeira = taxa->IdFinanceira.Value();

  QDate vencimento = fDtVencimento;
  // The day is not adjusted to the length of the month: 31 with a due date in April raises "dia 31
  // em 04/...". Only the local date changes, fDtVencimento keeps its value.
  if (fDiaVencimento > 0) {
    vencimento = QDate(fDtVencimento.year(), fDtVencimento.month(), fDiaVencimento);
    if (!vencimento.isValid())
      throw EConvertError(QStringLiteral("Data inválida: dia %1 em %2/%3.")
                              .arg(fDiaVencimento)
                              .arg(fDtVencimento.month(), 2, 10, QChar(u'0'))
                              .arg(fDtVencimento.year()));
  }

  const bool receber = fTipo == TTipoConta::tcCredito;
  const bool pago = Status == TStatusConta::scPago;
  // The credit marker goes in front before the text is limited. The account, its cash-book row and
  // its commissions use this text; the fee payable starts again from fHistorico.
  QString historico = Credito ? QString::fromUtf16(MarcadorPgCred) + fHistorico : fHistorico;
  historico = Caracteres(historico, 1000);

  TColunas c{{QStringLiteral("tpOrigem"), LetrasOrigem(fOrigem)},
             {QStringLiteral("tipo"), LetraTipoConta(fTipo)},
             {QStringLiteral("status"), LetraStatusConta(Status)},
             {QStringLiteral("caixaLancamento"), fIdOperador},
             {QStringLiteral("idCaixa"), fIdCaixa},
             {QStringLiteral("idOrigem"), fIdOrigem}};
  // Optional links are left out of the insert when they are not above 0, instead of being written
  // as 0.
  if (fIdMaquineta > 0)
    c.append({QStringLiteral("idMaquineta"), fIdMaquineta});
  if (fIdCentroCusto > 0)
    c.append({QStringLiteral("idCentroCusto"), fIdCentroCusto});
  // A card receivable is owed by the card company.
  c.append({QStringLiteral("idPessoa"), receber && financeira > 0 ? financeira : fIdPessoa});
  c.append({QStringLiteral("parcela"), fParcela});
  c.append({QStringLiteral("qtdeParcelas"), fQtdeParcelas});
  c.append({QStringLiteral("historico"), historico});
  if (!fCodContasCaixa.isEmpty())
    c.append({QStringLiteral("codContasCaixa"), fCodContasCaixa});
  c.append({QStringLiteral("dtLancamento"), fDtLancamento});
  c.append({QStringLiteral("dtVencimento"), vencimento});
  c.append({QStringLiteral("dtPrevisao"), vencimento});
  c.append({QStringLiteral("valTaxa"), ValorBind(fValTaxa)});
  c.append({QStringLiteral("valor"), ValorBind(fValor)});

  // Stays zero for a payable or when the fee row names no card company, and then no fee payable is
  // made below.
  Currency taxaCartao;
  if (receber && financeira > 0) {
    if (!fListaTipoPg)
      fListaTipoPg = Transferir<TListaTipoPg>(TTipoPgBlo(fConexao).SelectAll());
    const TTipoPgDto *tipoPg = fListaTipoPg->Find(fCodTipoPg);
    const TTipoNFCe tipoNFCe = tipoPg ? tipoPg->TPag.Value() : TTipoNFCe::Sem;
    // The rate is a percentage chosen by payment code and number of instalments: 3.5 on 200.00
    // gives 3.5 / 100 * 200.00 = 7.00. An unknown payment type is looked up as Sem.
    taxaCartao = (taxa->GetTaxa(tipoNFCe, fQtdeParcelas) / 100 * fValor).Arredondado(2);
  }

  c.append({QStringLiteral("codTipoPgLanc"), fCodTipoPgLanc});
  c.append({QStringLiteral("codTipoPg"), fCodTipoPg});
  if (fTipoIntegracao > 0)
    c.append({QStringLiteral("TipoIntegracao"), fTipoIntegracao});
  if (fIdBandeira > 0)
    c.append({QStringLiteral("CodigoBandeira"), fIdBandeira});
  // Column names paired with pointers to the fields, so that only the card details that were
  // filled in reach the insert.
  const std::pair<const char *, const QString *> cartao[] = {
    {"NumeroControle", &fNumeroControle},   {"CNPJRedeAdquirente", &fCNPJRedeAdquirente},
    {"NumeroAutorizacaoRede", &fNumeroAutorizacaoRede}, {"IdFila", &fIdFila},
    {"BinCartao", &fBinCartao},             {"DonoCartao", &fDonoCartao},
    {"DataExpiracao", &fDataExpiracao},     {"InstituicaoFinanceira", &fInstituicaoFinanceira},
    {"UltimosQuatroDigitos", &fUltimosQuatroDigitos}};
  for (const auto &[coluna, valor] : cartao)
    if (!valor->isEmpty())
      c.append({QString::fromLatin1(coluna), *valor});
  c.append({QStringLiteral("dtUltimaAlteracao"), agora});
  // A paid account is settled in the same insert, at the posting time and for the full fValor;
  // discount, fine and interest are recorded beside it and do not alter valBaixa.
  if (pago) {
    c.append({QStringLiteral("caixaBaixa"), fIdOperador});
    c.append({QStringLiteral("valDesconto"), ValorBind(fValDesconto)});
    c.append({QStringLiteral("valMulta"), ValorBind(fValMulta)});
    c.append({QStringLiteral("valJuros"), ValorBind(fValJuros)});
    c.append({QStringLiteral("dtBaixa"), fDtLancamento});
    c.append({QStringLiteral("valBaixa"), ValorBind(fValor)});
  }
  // Must come before everything below: the cash book, the commissions and the text of the fee
  // payable all quote this id.
  fIdConta = InserirComId(fConexao, QStringLiteral("contas"), QStringLiteral("idConta"), c);

  if (pago) {
    TLinhaLivroCaixa lc;
    lc.DtLancamento = fDtLancamento;
    lc.Tipo = LetraTipoConta(fTipo);
    lc.Valor = fValor;
    lc.CodTipoPg = fCodTipoPg;
    lc.DocGerador = QString::number(fIdConta);
    lc.Historico = historico;
    lc.CodContasCaixa = fCodContasCaixa;
    lc.Caixa = fIdOperador;
    lc.IdCaixa = fIdCaixa;
    // Receives fIdPessoa, the person set by the caller, even when the account itself was written
    // against the card company.
    LancarPagamentoLivroCaixa(fConexao, lc, fIdConta, Credito, fIdPessoa);
  }

  if (fIdConta < 1)
    throw Exception(QStringLiteral("A id de conta inválida"));
  // Only the main account is counted. The fee payable's id is not added, so the counter gives
  // postings and not rows of `contas`.
  fIdContas << QString::number(fIdConta);

  // Shared by seller and manager. The base date is the posting date when the commission falls on a
  // single instalment, otherwise the due date of this one.
  const auto comissao = [&](int vendedor, Currency valor) {
    InserirComId(fConexao, QStringLiteral("comissoes"), QStringLiteral("idComissao"),
                 {{QStringLiteral("idConta"), fIdConta},
                  {QStringLiteral("idVendedor"), vendedor},
                  {QStringLiteral("dtBase"), bComissaoParcelaUnica ? fDtLancamento.date() : fDtVencimento},
                  {QStringLiteral("historico"), Caracteres(historico, 100)},
                  {QStringLiteral("vValor"), ValorBind(valor)},
                  {QStringLiteral("tipo"), LetraTipoConta(fTipo)}});
  };
  // An amount of zero writes no row; LancarParcelas relies on this to stop commissions after the
  // first instalment.
  if (fValorComissao > Currency())
    comissao(fIdVendedor, fValorComissao);
  if (fValorComissaoGerente > Currency())
    comissao(fIdGerente, fValorComissaoGerente);

  // The receivable keeps its gross value and the fee becomes a separate debit: a sale of 200.00
  // with a fee of 7.00 gives a receivable of 200.00 and a payable of 7.00 to the card company, due
  // on the same day.
  if (taxaCartao > Currency() && !fCodContasCaixaTaxa.isEmpty()) {
    const QString histTaxa =
        Caracteres(QStringLiteral("Taxa Cartão: ") + fHistorico + QStringLiteral(" ID:") + QString::number(fIdConta), 1000);
    TColunas t{{QStringLiteral("tpOrigem"), LetrasOrigem(fOrigem)},
               {QStringLiteral("idOrigem"), fIdOrigem},
               {QStringLiteral("tipo"), LetraTipoConta(TTipoConta::tcDebito)},
               {QStringLiteral("status"), LetraStatusConta(Status)},
               {QStringLiteral("caixaLancamento"), fIdOperador},
               {QStringLiteral("idCaixa"), fIdCaixa},
               {QStringLiteral("idPessoa"), financeira},
               {QStringLiteral("parcela"), 1},
               {QStringLiteral("qtdeParcelas"), 1},
               {QStringLiteral("historico"), histTaxa},
               {QStringLiteral("codContasCaixa"), fCodContasCaixaTaxa},
               {QStringLiteral("dtLancamento"), fDtLancamento},
               {QStringLiteral("dtVencimento"), vencimento},
               {QStringLiteral("dtPrevisao"), vencimento},
               {QStringLiteral("valTaxa"), ValorBind(Currency())},
               {QStringLiteral("valor"), ValorBind(taxaCartao)},
               {QStringLiteral("codTipoPgLanc"), fCodTipoPgLanc},
               {QStringLiteral("codTipoPg"), fCodTipoPg},
               {QStringLiteral("dtUltimaAlteracao"), agora}};
    // The fee follows the status of the receivable, so both are open or both are settled.
    if (pago) {
      t.append({QStringLiteral("caixaBaixa"), fIdOperador});
      t.append({QStringLiteral("valDesconto"), ValorBind(Currency())});
      t.append({QStringLiteral("valMulta"), ValorBind(Currency())});
      t.append({QStringLiteral("valJuros"), ValorBind(Currency())});
      t.append({QStringLiteral("dtBaixa"), fDtLancamento});
      t.append({QStringLiteral("valBaixa"), ValorBind(taxaCartao)});
    }
    const qint64 idTaxa = InserirComId(fConexao, QStringLiteral("contas"), QStringLiteral("idConta"), t);
    if (pago) {
      TLinhaLivroCaixa lc;
      lc.DtLancamento = fDtLancamento;
      lc.Tipo = QStringLiteral("D");
      lc.Valor = taxaCartao;
      lc.CodTipoPg = fCodTipoPg;
      lc.DocGerador = QString::number(idTaxa);
      lc.Historico = histTaxa;
      lc.CodContasCaixa = fCodContasCaixaTaxa;
      lc.Caixa = fIdOperador;
      lc.IdCaixa = fIdCaixa;
      // Written straight to the cash book, without the customer-credit arguments: the sale above
      // enters as 200.00 "C" and 7.00 "D", a net 193.00.
      InserirLivroCaixa(fConexao, lc);
    }
  }
}

bool TLancamento::LancarParcelas(const QDateTime &DataBase, int intervalo, bool IncrementarPrimeiro)
{
  // One equal entry per instalment, as the other overload requires. With QtdeParcelas 0 the list
  // is empty, nothing is posted and the result is still true.
  QList<int> intervalos;
  for (int i = 0; i < fQtdeParcelas; ++i)
    intervalos << intervalo;
  return LancarParcelas(DataBase, intervalos, IncrementarPrimeiro);
}

bool TLancamento::LancarParcelas(const QDateTime &DataBase, const QList<int> &intervalos, bool IncrementarPrimeiro)
{
  // Checked before the first insert. Surplus intervals are ignored.
  if (intervalos.size() < fQtdeParcelas)
    throw EParamError(QStringLiteral("TContas.Lancar\rInforme um intervalo para cada parcela."));
  QDate vencimento = DataBase.date();
  for (int i = 1; i <= fQtdeParcelas; ++i) {
    const int intervalo = intervalos.at(i - 1) == 0 ? 30 : intervalos.at(i - 1);
    // Each step starts from the previous due date, so intervals add up. Three instalments of 30
    // from 10 March fall on 10 March, 10 April and 10 May, or on 10 April, 10 May and 10 June with
    // IncrementarPrimeiro.
    if (IncrementarPrimeiro || i > 1)
      vencimento = AvancarIntervalo(vencimento, intervalo);
    // Overwrites the caller's DtVencimento and Parcela, which hold the last instalment afterwards.
    // A DiaVencimento is applied inside LancarConta and does not shift the running date here.
    fDtVencimento = vencimento;
    fParcela = i;
    Lancar(TStatusConta::scAberto, false);
    // With the commission on a single instalment only the first carries commission rows.
    if (bComissaoParcelaUnica) {
      // The amounts are cleared in the object itself, so they must be set again before it posts
      // another sale.
      fValorComissao = Currency();
      fValorComissaoGerente = Currency();
    }
  }
  return true;
}

/*
 * Works out what a sale owes its sellers and their manager, and turns the sale into financial
 * postings and commission rows. The amounts travel through the shared sale object:
 * CalcularComissao stores the totals on the sale, RatearComissao spreads them over the payment
 * lines, and LancarContas reads those lines while posting, so they must run in that order. The
 * commission rows are built in one of three ways, by table, item or shared, and stored through one
 * common writer. Missing settings come back as a message in the result, while re-linking the
 * advance payments throws when the updated rows do not match.
 */
#include "sales/ComissaoVenda.h"

#include "finance/Lancamento.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ReservaChaves.h"
#include "data/Valores.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloComissao.h"
#include "sales/BloVendas.h"
#include "sales/DtoComissao.h"
#include "sales/ValoresVenda.h"

#include <QSqlQuery>
#include <map>

namespace vendas {

using uDtoVenda::TItemVendaDto;
using uDtoVenda::TVendaDto;

namespace {

// a x b / 100 at currency precision.
Currency PercentualComissao(Currency percentual, Currency valor)
{
  // Both raw values carry the scale, so one scale is divided out together with the 100. The
  // 128-bit product keeps large amounts from overflowing before the division. 5% of 200.00 gives
  // 10.00.
  return Currency::FromRatio(static_cast<__int128>(percentual.Raw()) * valor.Raw(), __int128(Currency::Scale) * 100);
}

// a / b at currency precision (b above 0).
Currency RazaoComissao(Currency a, Currency b)
{
  // The dividend is scaled once more because dividing two raw values cancels the scale. 10.00 /
  // 200.00 gives 0.05. A zero divisor is not checked here, so the callers guard it.
  return Currency::FromRatio(static_cast<__int128>(a.Raw()) * Currency::Scale, b.Raw());
}

// Trimmed, so that a setting holding only blanks counts as not configured in the isEmpty() tests
// of the posting methods.
QString ConfigVendaTexto(const QString &chave, const QSqlDatabase &con)
{
  return GetConfig(QStringLiteral("InfoGeral"), chave, QString(), con).toString().trimmed();
}

const QString kSemCaixa = QStringLiteral("Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão.");

// Fee-bearing: not cancelled and charged the service fee.
bool ItemComTaxa(const TItemVendaDto &i) { return i.Cancelado() == u"N" && i.CobrarTaxaServico(); }

// Called for every posted line, card or not: the same TLancamento is reused, and a line that
// skipped this would carry the card data of the line before it.
void DadosCartaoLancamento(TLancamento &l, const TFormaPgtoDto &f)
{
  l.SetTipoIntegracao(f.TipoIntegracao());
  l.SetNumeroControle(f.NumeroControle());
  l.SetCNPJRedeAdquirente(f.CNPJRedeAdquirente());
  l.SetIdMaquineta(f.IdMaquineta());
  l.SetIdBandeira(f.IdBandeira());
  l.SetNumeroAutorizacaoRede(f.NumeroAutorizacaoRede());
  l.SetBinCartao(f.BinCartao());
  l.SetDonoCartao(f.DonoCartao());
  l.SetDataExpiracao(f.DataExpiracao());
  l.SetInstituicaoFinanceira(f.InstituicaoFinanceira());
  l.SetUltimosQuatroDigitos(f.UltimosQuatroDigitos());
  l.SetIdFila(f.IdPagamento());
}

} // namespace

// In mode Pedidos a sale without a payment plan answers false, and the station's setting is not
// consulted.
bool TComissaoVenda::BaixaAutomatica() const
{
  if (fVenda.TipoVenda() == TModoVenda::Pedidos) {
    const auto *plano = fVenda.GetDados()->PlanoVenda();
    return plano && plano->BaixarEntrada() == u"S";
  }
  return TConfigIni::GetInstance()->BaixaAutomatica();
}

// Item amounts and percentages of the total do not mix. Normal and ParcelaUnica add product group,
// price table, plan and seller; Item and Compartilhada add only the sellers' item amounts; any
// other type takes the seller's percentage alone. Cancelled items count for nothing in the sums
// made here.
void TComissaoVenda::CalcularComissao()
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  const Currency total = v->GetTotal(false, false, false);
  const TTipoComissao tipo = fVenda.TipoComissao();
  const bool normal = tipo == TTipoComissao::Normal || tipo == TTipoComissao::ParcelaUnica;
  const bool porItem = tipo == TTipoComissao::Item || tipo == TTipoComissao::Compartilhada;
  Currency grupo, tabela, plano, itens, vendedor;
  for (const auto &i : v->Itens()) {
    if (!i || i->Cancelado() == u"S")
      continue;
    if (normal) {
      grupo += i->GetVComissaoGrupoProdutos();
      tabela += i->GetVComissaoTabelaPreco();
    }
    if (porItem)
      itens += i->GetVComissaoVendedor();
  }
  if (normal && v->PlanoVenda())
    plano = PercentualComissao(v->PlanoVenda()->Comissao(), total);
  const TPessoaDto *vend = v->Vendedor();
  if (!porItem && vend)
    vendedor = PercentualComissao(vend->Comissaovenda(), total);
  v->SetComissao(grupo + plano + vendedor + tabela + itens);
  // The manager earns a percentage of the commission just stored, not of the sale, so this must
  // follow SetComissao. With a seller at 5% on 200.00 the commission is 10.00, and a manager at
  // 10% gets 1.00. Without a manager the stored value is left as it was.
  if (!porItem && vend && vend->Idgerente() > 0)
    v->SetComissaoGerente(PercentualComissao(v->Comissao(), vend->Comissaogerente()));
}

// Leaves the payment lines untouched when the commission is not positive or there is no list, so a
// manager's amount without a seller's commission is not spread either.
void TComissaoVenda::RatearComissao()
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  TListaFormaPgto *lst = fVenda.GetListaFormaPgto();
  if (v->Comissao() <= Currency() || !lst)
    return;
  const Currency comissao = v->Comissao();
  const Currency gerente = v->ComissaoGerente();
  const auto primeiraQualificada = [&](bool exigirMarca) -> TFormaPgtoDto * {
    for (TFormaPgtoDto *l : *lst)
      if (l && l->Valor() > Currency() && (!exigirMarca || l->RatearComissao()))
        return l;
    return nullptr;
  };
  // In this mode the first flagged line with an amount carries the whole commission. When none
  // qualifies, control falls through to the proportional spreading and its own fallback.
  if (fVenda.TipoComissao() == TTipoComissao::ParcelaUnica) {
    if (TFormaPgtoDto *l = primeiraQualificada(true)) {
      l->SetComissao(comissao);
      l->SetComissaoGerente(gerente);
      return;
    }
  }
  // Only flagged lines enter the base, and the same test selects the lines in the loop below. The
  // two must stay alike, or the ratios would no longer add up to the whole commission.
  Currency base;
  for (const TFormaPgtoDto *l : *lst)
    if (l && l->RatearComissao())
      base += l->Valor();
  if (base <= Currency()) {
    // No flagged line to spread over: the first line with an amount takes both, so that the
    // commission is not lost.
    if (TFormaPgtoDto *l = primeiraQualificada(false)) {
      l->SetComissao(comissao);
      l->SetComissaoGerente(gerente);
    }
    return;
  }
  // The base is above zero here, which the division needs. Each share is rounded to cents, so the
  // shares may miss the total: 10.00 over three lines of 10.00 gives 3.33 each, 9.99 in all.
  const Currency razao = RazaoComissao(comissao, base);
  const Currency razaoGerente = RazaoComissao(gerente, base);
  Currency soma, somaGerente, maior;
  TFormaPgtoDto *maiorLinha = nullptr;
  for (TFormaPgtoDto *l : *lst) {
    if (!l || !l->RatearComissao())
      continue;
    const Currency parte = (razao * l->Valor()).Arredondado(2);
    const Currency parteGerente = (razaoGerente * l->Valor()).Arredondado(2);
    // Shares rounded up can take the sum past the commission before the last line. The loop then
    // stops, and the correction after it is negative.
    if (comissao < soma)
      break;
    l->SetComissao(parte);
    l->SetComissaoGerente(parteGerente);
    // The strict comparison keeps the first of several equal lines. The largest line is chosen to
    // absorb the rounding difference, where it weighs least.
    if (!maiorLinha || l->Valor() > maior) {
      maior = l->Valor();
      maiorLinha = l;
    }
    soma += parte;
    somaGerente += parteGerente;
  }
  if (maiorLinha) {
    // Brings the shares back to the exact total. With three shares of 3.33 the first line becomes
    // 3.34. The manager's difference is settled separately, since its rounding can differ.
    if (soma != comissao)
      maiorLinha->SetComissao(maiorLinha->Comissao() + (comissao - soma));
    if (somaGerente != gerente)
      maiorLinha->SetComissaoGerente(maiorLinha->ComissaoGerente() + (gerente - somaGerente));
  }
}

// Posts the payment lines in two passes, first those paid in one go and then the instalments,
// skipping lines with a zero amount. Exceptions raised on the way, including those from the sale's
// own check, are turned into an error result, so the caller must test HasError to know that the
// work failed.
TReturnInt64 TComissaoVenda::LancarContas(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  TReturnInt64 r;
  r.Clear();
  try {
    fVenda.ChecarVenda();
    TVendaDto *v = fVenda.GetDados();
    const QString contaVenda = ConfigVendaTexto(QStringLiteral("codContasCaixaVenda"), fVenda.Conector());
    const QString contaTaxa = ConfigVendaTexto(QStringLiteral("codContasCaixaTaxaCartao"), fVenda.Conector());
    if (contaVenda.isEmpty()) {
      r.Mensage = QStringLiteral(
          "Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> Vendas >> Conta Caixa padrão.");
      return r;
    }
    if (IdCaixaEstacao <= 0) {
      r.Mensage = kSemCaixa;
      return r;
    }
    const Currency totalVenda = v->GetTotal(true, true, true);
    // The text says partial only when the sale is in partial payment and less than the total has
    // been paid; a last payment that completes the total gets the plain text.
    QString historico = (fVenda.PagamentoParcial() && fVenda.GetValorPago() < totalVenda)
                            ? QStringLiteral("Pgto Parcial Venda %1").arg(v->IdVenda())
                            : QStringLiteral("Venda %1").arg(v->IdVenda());
    if (v->Vale() > 0)
      historico += QStringLiteral(" Vale: %1").arg(v->Vale());

    const TPessoaDto *vend = v->Vendedor();
    const TPessoaDto *cli = v->Cliente();
    // Stands in for a missing payment list, so the loops below need no null check: no line is
    // posted and the method still ends in success.
    const TListaFormaPgto semLinhas;
    const TListaFormaPgto *lst = fVenda.GetListaFormaPgto();
    const TListaFormaPgto &linhas = lst ? *lst : semLinhas;
    // One object serves all postings. What is set here holds for every line; amounts, due date,
    // due day, instalment count and card data are set again for each line in the loops.
    TLancamento l(fVenda.Conector());
    l.SetIdOperador(IdOperadorLogado.toInt());
    l.SetIdVendedor(vend ? vend->Idpessoa() : 0);
    l.SetIdGerente(vend ? vend->Idgerente() : 0);
    l.SetIdCaixa(IdCaixaEstacao);
    l.SetCodContasCaixa(contaVenda);
    l.SetCodContasCaixaTaxa(contaTaxa);
    l.SetOrigem(origem);
    l.SetIdOrigem(idOrigem);
    l.SetTipo(TTipoConta::tcCredito);
    l.SetIdPessoa(cli ? cli->Idpessoa() : 0);
    l.SetHistorico(historico);
    l.SetDtLancamento(vz::Now());
    l.SetValDesconto(Currency());
    l.SetValMulta(Currency());
    l.SetValJuros(Currency());
    const int diaCliente = cli ? cli->Diavencimento() : 0;
    const bool baixa = BaixaAutomatica();
    const bool pedidos = fVenda.TipoVenda() == TModoVenda::Pedidos;
    const QDate hoje = vz::Now().date();
    // The accounts' keys in one round trip: one per line, one per instalment.
    int contas = 0;
    // Two cash lines and one line in 3 instalments reserve 5 keys. The filter on null and zero
    // lines matches the posting loops; lines whose nature is Nenhum are counted but post nothing,
    // so the count is an upper limit.
    for (const TFormaPgtoDto *f : linhas)
      if (f && f->Valor() != Currency())
        contas += f->Tipo() == TTipoFormaPgto::Parcela ? std::max(1, int(f->QtdeParcelas())) : 1;
    const TReservaChaves chaves(fVenda.Conector(), QStringLiteral("contas"), contas);

    for (const TFormaPgtoDto *f : linhas) {
      // Instalment lines are left to the second loop, which divides their amounts.
      if (!f || f->Valor() == Currency() || f->Tipo() == TTipoFormaPgto::Parcela)
        continue;
      l.SetValTaxa(Currency());
      l.SetValor(f->Valor());
      l.SetValorComissao(f->Comissao());
      l.SetValorComissaoGerente(f->ComissaoGerente());
      l.SetCodTipoPgLanc(f->CodTipoPgLanc());
      l.SetCodTipoPg(f->CodTipoPg());
      l.SetDtVencimento(hoje);
      l.SetDiaVencimento(diaCliente);
      l.SetQtdeParcelas(0);
      DadosCartaoLancamento(l, *f);
      const bool credito = f->Tipo() == TTipoFormaPgto::Credito;
      switch (NaturezaPagamento(f->TipoNFCe()).Lancamento) {
      case TLancamentoPg::AVista:
        // A down payment stays open unless automatic settlement is on. The other lines of this
        // nature are posted as paid whatever that setting says.
        if (!baixa && f->Tipo() == TTipoFormaPgto::Entrada)
          l.Lancar(TStatusConta::scAberto, false);
        else
          l.Lancar(TStatusConta::scPago, credito);
        break;
      case TLancamentoPg::Aberto:
        l.Lancar(TStatusConta::scAberto, false);
        break;
      case TLancamentoPg::CartaoCredito:
        // The client's due day set above is cleared for cards, and the line counts as one
        // instalment. An order with automatic settlement is posted as paid at once; otherwise
        // LancarParcelas does the posting.
        l.SetDiaVencimento(0);
        l.SetQtdeParcelas(1);
        if (pedidos && baixa)
          l.Lancar(TStatusConta::scPago, false);
        else
          l.LancarParcelas(vz::Now(), 30, true);
        break;
      case TLancamentoPg::UmaParcela:
        l.SetDiaVencimento(0);
        l.SetQtdeParcelas(1);
        l.Lancar(pedidos && baixa ? TStatusConta::scPago : TStatusConta::scAberto, false);
        break;
      case TLancamentoPg::Nenhum:
        break;
      }
    }

    for (const TFormaPgtoDto *f : linhas) {
      if (!f || f->Valor() == Currency() || f->Tipo() != TTipoFormaPgto::Parcela)
        continue;
      const TLancamentoPg lancamento = NaturezaPagamento(f->TipoNFCe()).Lancamento;
      if (lancamento == TLancamentoPg::Nenhum)
        continue;
      // At least one instalment, which also keeps the divisions below from dividing by zero.
      const int qtde = f->QtdeParcelas() > 0 ? f->QtdeParcelas() : 1;
      const Currency n = Currency::FromInt(qtde);
      l.SetValTaxa(Currency());
      l.SetQtdeParcelas(qtde);
      // Only the counter sale hands over the amount of one instalment: 300.00 in 3 sets 100.00.
      // The other modes set the line's full amount.
      l.SetValor(fVenda.TipoVenda() == TModoVenda::VendaBalcao ? RazaoComissao(f->Valor(), n) : f->Valor());
      // The manager's amount is divided like the seller's.
      if (fVenda.TipoComissao() == TTipoComissao::ParcelaUnica) {
        // With ParcelaUnica the commission goes in undivided; in the other types 9.00 over 3
        // instalments sets 3.00.
        l.SetValorComissao(f->Comissao());
        l.SetValorComissaoGerente(f->ComissaoGerente());
      } else {
        l.SetValorComissao(RazaoComissao(f->Comissao(), n));
        l.SetValorComissaoGerente(RazaoComissao(f->ComissaoGerente(), n));
      }
      l.SetCodTipoPgLanc(f->CodTipoPgLanc());
      l.SetCodTipoPg(f->CodTipoPg());
      l.SetDiaVencimento(diaCliente);
      l.SetDtVencimento(f->Vencimento());
      DadosCartaoLancamento(l, *f);
      // The counter sale starts from the line's own due date unless it is a credit card. The other
      // modes start from now and take the interval from the plan, or 30 when the sale has none.
      if (fVenda.TipoVenda() == TModoVenda::VendaBalcao) {
        if (lancamento == TLancamentoPg::CartaoCredito)
          l.LancarParcelas(vz::Now(), 30, true);
        else
          l.LancarParcelas(f->Vencimento().startOfDay(), 30, false);
      } else {
        const auto *plano = v->PlanoVenda();
        if (plano)
          l.LancarParcelas(vz::Now(), plano->GetIntervalo(), true);
        else
          l.LancarParcelas(vz::Now(), 30, true);
      }
    }
    r.Value = l.IdConta();
    r.HasError = false;
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

// Posts an open debit due today for the amount of GetComissao3(). Unlike LancarContas it catches
// no exception, so a failing call reaches the caller.
TReturnBoolean TComissaoVenda::LancarComissaoTerceiros(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  const QString conta = ConfigVendaTexto(QStringLiteral("codContaCaixaComissaoTerceiros"), fVenda.Conector());
  if (conta.isEmpty()) {
    r.Mensage = QStringLiteral("Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> "
                               "Vendas >> Conta Caixa Comissão Terceiros.");
    return r;
  }
  if (IdCaixaEstacao <= 0) {
    r.Mensage = kSemCaixa;
    return r;
  }
  TLancamento l(fVenda.Conector());
  l.SetIdOperador(IdOperadorLogado.toInt());
  l.SetIdCaixa(IdCaixaEstacao);
  l.SetCodContasCaixa(conta);
  l.SetOrigem(origem);
  l.SetIdOrigem(idOrigem);
  l.SetTipo(TTipoConta::tcDebito);
  const TPessoaDto *cli = v->Cliente();
  // The payee is the accountant linked to the client; 0 is set when there is no client or no link.
  l.SetIdPessoa(cli && cli->Idcontador() > 0 ? cli->Idcontador() : 0);
  l.SetHistorico(QStringLiteral("Comissão Terceiros Venda %1").arg(v->IdVenda()));
  l.SetDtLancamento(vz::Now());
  l.SetDtVencimento(vz::Now().date());
  QString cod;
  const TListaFormaPgto *lst = fVenda.GetListaFormaPgto();
  // Only the first payment line gives the payment type, preferring its posting code over its plain
  // code. Without lines the code stays empty.
  if (lst && !lst->IsEmpty() && lst->GetObject(0)) {
    const TFormaPgtoDto *f = lst->GetObject(0);
    cod = f->CodTipoPgLanc().isEmpty() ? f->CodTipoPg() : f->CodTipoPgLanc();
  }
  l.SetCodTipoPgLanc(cod);
  l.SetCodTipoPg(cod);
  l.SetValor(v->GetComissao3());
  if (l.Lancar(TStatusConta::scAberto, false)) {
    r.HasError = false;
    r.Value = true;
  } else
    r.Mensage = QStringLiteral("Erro ao lançar comissão terceiros.");
  return r;
}

// Works like the third parties' posting, but the payee is the sale's RT person and the amount is
// VRT().
TReturnBoolean TComissaoVenda::LancarRT(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  const QString conta = ConfigVendaTexto(QStringLiteral("codContasCaixaRT"), fVenda.Conector());
  if (conta.isEmpty()) {
    r.Mensage = QStringLiteral(
        "Selecione um plano de contas do caixa em Manutenção >> Configurações livres >> Vendas >> Conta Caixa RT.");
    return r;
  }
  if (IdCaixaEstacao <= 0) {
    r.Mensage = kSemCaixa;
    return r;
  }
  TLancamento l(fVenda.Conector());
  l.SetIdOperador(IdOperadorLogado.toInt());
  l.SetIdCaixa(IdCaixaEstacao);
  l.SetCodContasCaixa(conta);
  l.SetOrigem(origem);
  l.SetIdOrigem(idOrigem);
  l.SetTipo(TTipoConta::tcDebito);
  l.SetIdPessoa(v->IdPessoaRT());
  l.SetHistorico(QStringLiteral("RT Venda %1 Dt. Venda: %2 - Cód. Vendedor: %3")
                     .arg(v->IdVenda())
                     .arg(v->DtVenda().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(v->Vendedor() ? v->Vendedor()->Idpessoa() : 0));
  l.SetDtLancamento(vz::Now());
  // Due one calendar month ahead, with the day cut to the month's length: 31 January gives the
  // last day of February.
  l.SetDtVencimento(vz::Now().date().addMonths(1));
  QString cod;
  const TListaFormaPgto *lst = fVenda.GetListaFormaPgto();
  if (lst && !lst->IsEmpty() && lst->GetObject(0))
    cod = lst->GetObject(0)->CodTipoPg();
  l.SetCodTipoPgLanc(cod);
  l.SetCodTipoPg(cod);
  l.SetValor(v->VRT());
  if (l.Lancar(TStatusConta::scAberto, false)) {
    r.HasError = false;
    r.Value = true;
  } else
    r.Mensage = QStringLiteral("Erro ao lançar comissão terceiros.");
  return r;
}

// Stops at the first row that fails and returns that error; rows already written are left for the
// caller's transaction to undo. An empty list is a success.
TReturnBoolean TComissaoVenda::GravarLinhasComissao(const TListaComissaoDto &linhas)
{
  TReturnBoolean r;
  r.Clear();
  TComissaoBlo blo(fVenda.Conector());
  for (int i = 0; i < linhas.Count(); ++i) {
    blo.SetComissao(linhas.GetObject(i));
    r = blo.Gravar();
    if (r.HasError)
      return r;
  }
  r.HasError = false;
  r.Value = true;
  r.Mensage.clear();
  return r;
}

namespace {

// The amount is left to the caller, who also owns the row until it is moved into a list.
std::unique_ptr<TComissaoDto> NovaLinhaComissao(int64_t idVenda, int64_t idConta, int32_t vendedor)
{
  auto c = std::make_unique<TComissaoDto>();
  c->SetDtBase(vz::Now().date());
  c->SetHistorico(QStringLiteral("Venda %1").arg(idVenda));
  c->SetIdConta(idConta);
  c->SetStatus(QStringLiteral("A"));
  c->SetTipo(QStringLiteral("C"));
  c->SetIdVendedor(vendedor);
  return c;
}

} // namespace

// Writes a single row. A courier takes the sale's whole commission; otherwise the seller gets a
// percentage of the fee-bearing items. When the service fee is on and the commission is zero no
// row is written, and the result is still success.
TReturnBoolean TComissaoVenda::GravarComissaoMesa(int64_t idConta)
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  TListaComissaoDto linhas;
  if (!(fVenda.TaxaServico() && v->Comissao() == Currency())) {
    if (fVenda.IdEntregador() > 0) {
      auto c = NovaLinhaComissao(v->IdVenda(), idConta, fVenda.IdEntregador());
      c->SetValor(v->Comissao());
      linhas.Add(std::move(c));
    } else {
      const TPessoaDto *vend = v->Vendedor();
      auto c = NovaLinhaComissao(v->IdVenda(), idConta, vend ? vend->Idpessoa() : 0);
      Currency soma;
      // Each item is rounded before it is added. Three items of 3.33 at 10% give 0.33 each, 0.99
      // in all, where rounding the sum once would give 1.00.
      for (const auto &i : v->Itens())
        if (i && ItemComTaxa(*i) && vend)
          soma += PercentualComissao(vend->Comissaovenda(), i->GetSubTotal(true)).Arredondado(2);
      c->SetValor(soma);
      linhas.Add(std::move(c));
    }
  }
  return GravarLinhasComissao(linhas);
}

namespace {

// Commission of each fee-bearing item with a seller, in item order: (seller, amount).
std::vector<std::pair<int32_t, Currency>> ComissoesPorItem(const TVendaDto &v)
{
  std::vector<std::pair<int32_t, Currency>> r;
  const TPessoaDto *vend = v.Vendedor();
  for (const auto &i : v.Itens()) {
    if (!i || !ItemComTaxa(*i) || i->IdVendedor() <= 0)
      continue;
    // The item's own percentage wins when above zero; otherwise the percentage of the sale's
    // seller applies, even if another seller served the item.
    const Currency taxa =
        i->PComissaoVendedor() > Currency() ? i->PComissaoVendedor() : (vend ? vend->Comissaovenda() : Currency());
    r.emplace_back(i->IdVendedor(), PercentualComissao(taxa, i->GetSubTotal(true)).Arredondado(2));
  }
  return r;
}

} // namespace

TReturnBoolean TComissaoVenda::GravarComissaoItem(int64_t idConta)
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  TListaComissaoDto linhas;
  if (!(fVenda.TaxaServico() && v->Comissao() == Currency()))
    for (const auto &[vendedor, valor] : ComissoesPorItem(*v)) {
      // One row per seller: amounts of 1.00, 2.00 and 3.00 for sellers 7, 9 and 7 give 4.00 for
      // seller 7 and 2.00 for seller 9. The list owns the rows, and the pointer is only borrowed.
      TComissaoDto *c = linhas.Find(vendedor);
      if (!c)
        c = linhas.GetObject(linhas.Add(NovaLinhaComissao(v->IdVenda(), idConta, vendedor)));
      c->SetValor(c->Valor() + valor);
    }
  return GravarLinhasComissao(linhas);
}

// Pools the item commissions and divides them equally among the distinct sellers, whatever each
// one sold: 1.00 and 5.00 give 3.00 each.
TReturnBoolean TComissaoVenda::GravarComissaoCompartilhada(int64_t idConta)
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  TListaComissaoDto linhas;
  if (!(fVenda.TaxaServico() && v->Comissao() == Currency())) {
    Currency soma;
    for (const auto &[vendedor, valor] : ComissoesPorItem(*v)) {
      soma += valor;
      if (!linhas.Find(vendedor))
        linhas.Add(NovaLinhaComissao(v->IdVenda(), idConta, vendedor));
    }
    // Without a qualifying item there are no sellers to divide by, and nothing is written.
    if (linhas.Count() > 0) {
      const Currency parte = RazaoComissao(soma, Currency::FromInt(linhas.Count()));
      for (int i = 0; i < linhas.Count(); ++i)
        linhas.GetObject(i)->SetValor(parte);
    }
  }
  return GravarLinhasComissao(linhas);
}

// Points the accounts of the advance payments at the given origin. A sale without any runs no SQL
// and succeeds.
TReturnBoolean TComissaoVenda::VincularContas(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  QVariantList ids;
  QStringList marcas;
  // Each account is listed once because the row count is compared with the list below: accounts 5,
  // 5 and 8 update two rows, and a list of three would raise the error.
  for (const auto &p : v->LstPgtoParcial())
    if (p && !ids.contains(QVariant::fromValue<qlonglong>(p->IdConta()))) {
      ids << QVariant::fromValue<qlonglong>(p->IdConta());
      marcas << QStringLiteral("?");
    }
  if (!ids.isEmpty()) {
    QString sql = QStringLiteral("UPDATE contas SET tpOrigem = ?, idOrigem = ?");
    // The values must follow the order of the placeholders: origin, origin id, the optional
    // person, then the account ids.
    QVariantList valores{LetrasOrigem(origem), QVariant::fromValue<qlonglong>(idOrigem)};
    const TPessoaDto *cli = v->Cliente();
    if (fVenda.TipoVenda() == TModoVenda::Mobile && cli && cli->Idpessoa() > 0) {
      sql += QStringLiteral(", idPessoa = ?");
      valores << cli->Idpessoa();
    }
    sql += QStringLiteral(" WHERE idConta IN (") + marcas.join(u", ") + u')';
    QSqlQuery q = movimentos::ExecutarSql(fVenda.Conector(), sql, valores + ids);
    // An advance payment another station removed or moved meanwhile: never a silent success.
    if (q.numRowsAffected() != ids.size())
      throw EDatabaseError(QStringLiteral("Pagamento antecipado da venda %1 não encontrado.").arg(v->IdVenda()));
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

} // namespace vendas

/*
 * Keeps the values of a sale consistent while its items, adjustments, sales plan and payments
 * change. The sale record lives in the TVendaBlo created with the object, and the methods here
 * edit it in memory. Item changes and spreads over the items recompute the plan when the mode is
 * Pedidos, because the plan rests on the sale's total. SetPagamento comes at the end: it checks
 * the payment lines against that total, takes the change out of them and remembers the list for
 * the later queries.
 */
#include "sales/ValoresVenda.h"

#include "finance/CalcularParcelamento.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloVendas.h"

namespace vendas {

using uDtoVenda::TItemVendaDto;
using uDtoVenda::TVendaDto;

namespace {

const Currency kCemVenda = Currency::FromInt(100);
// Raw units are ten-thousandths, so 100 is 0.01.
const Currency kUmCentavo = Currency::FromRaw(100);
const Currency kPercentualMaximoDesconto = Currency::FromRaw(999900); // 99.99

// a x b / 100 at currency precision, rounded once.
Currency PercentualVenda(Currency percentual, Currency valor)
{
  // The product of two raw values carries the scale twice, so it is divided by the scale once and
  // by 100 for the percentage: 10% of 25.00 is 100000 x 250000 / 1000000 = 25000 raw, or 2.50. The
  // 128-bit product keeps large amounts from overflowing.
  return Currency::FromRatio(static_cast<__int128>(percentual.Raw()) * valor.Raw(), __int128(Currency::Scale) * 100);
}

} // namespace

TValoresVenda::TValoresVenda(const QSqlDatabase &aConector, TModoVenda pTipoVenda)
    : fConector(aConector), fVendaBlo(std::make_unique<TVendaBlo>(aConector)), fTipoVenda(pTipoVenda)
{
}

TValoresVenda::~TValoresVenda() = default;

TVendaDto *TValoresVenda::GetDados() const { return fVendaBlo ? &fVendaBlo->Registro() : nullptr; }

void TValoresVenda::ChecarVenda() const
{
  // This only tests that a record object exists; a new sale with id 0 passes.
  if (!GetDados())
    throw EPropertyError(QStringLiteral("Selecione uma venda."));
}

void TValoresVenda::ChecarItem(const TItemVendaDto *item) const
{
  if (!item)
    throw EParamError(QStringLiteral("O items está em branco."));
}

// Empties the current payment list in place, even when that list came from SetPagamento. It also
// switches the service fee off, so SetEntregador and SetComissaoTaxa are ignored until
// bTaxaServico is set again.
void TValoresVenda::Clear()
{
  fVendaBlo->Clear();
  fVTroco = Currency();
  fTrocoLinhas.clear();
  bTaxaServico = false;
  fTipoComissao = TTipoComissao::Normal;
  fIdEntregador = 0;
  fAcrescimoMaior = fDescontoMaior = fEntradaMenor = fPagamentoParcial = fRegistroAlterado = false;
  if (fLstFormaPgto)
    fLstFormaPgto->Clear();
}

void TValoresVenda::NovaListaPropria()
{
  fLstPropria = std::make_unique<TListaFormaPgto>();
  fLstFormaPgto = fLstPropria.get();
  fLinhasProprias.Clear();
}

bool TValoresVenda::SelecionarVenda(int64_t id)
{
  const TVendaDto *v = fVendaBlo->SelectVenda(id);
  return v && v->IdVenda() > 0;
}

TListaFormaPgto *TValoresVenda::NovaListaPlano()
{
  // The previous plan list is destroyed here, so a pointer returned by an earlier call must no
  // longer be used.
  fLstPlano = std::make_unique<TListaFormaPgto>();
  fLstFormaPgto = fLstPlano.get();
  return fLstPlano.get();
}

void TValoresVenda::AposItem()
{
  // The plan must follow the new total, and its down payment is worked out again too.
  if (fTipoVenda == TModoVenda::Pedidos)
    CalcularPlanoVenda(true);
  fRegistroAlterado = true;
}

TReturnInteger TValoresVenda::AddItem(std::shared_ptr<TItemVendaDto> item)
{
  ChecarVenda();
  ChecarItem(item.get());
  TVendaDto &v = *GetDados();
  // The new id is one above the highest in the list, cancelled items included: with 1, 2 and 4
  // present the next is 5, so the gap is not filled.
  int32_t maior = 0;
  for (const auto &i : v.Itens())
    maior = std::max(maior, i->IdItem());
  item->SetIdItem(maior + 1);
  item->SetDtInclusao(vz::Today());
  TReturnInteger r;
  r.Value = int32_t(v.Itens().Add(std::move(item)));
  r.HasError = false;
  AposItem();
  return r;
}

// Replaces the item that has the same IdItem. When none matches, it returns without a change and
// without marking the sale as altered.
void TValoresVenda::EditarItem(std::shared_ptr<TItemVendaDto> item)
{
  ChecarVenda();
  ChecarItem(item.get());
  TVendaDto &v = *GetDados();
  qsizetype idx = -1;
  for (qsizetype i = 0; i < v.Itens().Count(); ++i)
    if (v.Itens().GetObject(i)->IdItem() == item->IdItem()) {
      idx = i;
      break;
    }
  if (idx < 0)
    return;
  const int32_t idItem = v.Itens().GetObject(idx)->IdItem();
  // In a stored sale the replaced id is noted in DeleteItems, although the new item carries the
  // same id.
  if (v.IdVenda() > 0 && idItem > 0)
    v.DeleteItems().append(idItem);
  v.Itens().SetObject(idx, std::move(item));
  AposItem();
}

int TValoresVenda::DeletarItem(const TItemVendaDto *item)
{
  ChecarVenda();
  ChecarItem(item);
  TVendaDto &v = *GetDados();
  // The id is read before the list drops the item, since the pointer may not outlive the removal.
  if (v.IdVenda() > 0 && item->IdItem() > 0)
    v.DeleteItems().append(item->IdItem());
  int idx = -1;
  for (qsizetype i = 0; i < v.Itens().Count(); ++i)
    if (v.Itens().GetObject(i) == item) {
      idx = int(i);
      break;
    }
  if (idx >= 0)
    v.Itens().Delete(idx);
  AposItem();
  return idx;
}

// The item stays in the list, marked as cancelled, and the spreads skip it from then on.
void TValoresVenda::CancelItem(const TItemVendaDto *item)
{
  ChecarVenda();
  ChecarItem(item);
  if (TItemVendaDto *i = GetDados()->Itens().Find(item->IdItem()))
    i->SetCancelado(QStringLiteral("S"));
  AposItem();
}

void TValoresVenda::LimparItensDeletados() { GetDados()->DeleteItems().clear(); }

void TValoresVenda::SetCliente(int32_t id)
{
  ChecarVenda();
  if (id < 0)
    throw EParamError(QStringLiteral("A ID do cliente deve ser maior ou igual a zero."));
  GetDados()->Cliente()->SetIdpessoa(id);
  fRegistroAlterado = true;
}

void TValoresVenda::SetVendedor(int32_t id)
{
  ChecarVenda();
  if (id < 0)
    throw EParamError(QStringLiteral("A ID do vendedor deve ser maior ou igual a zero."));
  GetDados()->Vendedor()->SetIdpessoa(id);
  fRegistroAlterado = true;
}

void TValoresVenda::SetEntregador(int32_t id)
{
  if (bTaxaServico)
    fIdEntregador = id;
}

void TValoresVenda::SetValAcrescimo(Currency valor, bool Zerar) { Ratear(TRateio::ValAcrescimo, valor, Zerar); }
void TValoresVenda::SetValDesconto(Currency valor, bool Zerar) { Ratear(TRateio::ValDesconto, valor, Zerar); }
void TValoresVenda::SetPerAcrescimo(Currency valor, bool Zerar) { Ratear(TRateio::PerAcrescimo, valor, Zerar); }
void TValoresVenda::SetPerDesconto(Currency valor, bool Zerar) { Ratear(TRateio::PerDesconto, valor, Zerar); }

void TValoresVenda::SetComissaoTaxa(Currency valor)
{
  if (bTaxaServico)
    Ratear(TRateio::ComissaoTaxa, valor, false);
}

void TValoresVenda::RatearJuros(Currency valor) { Ratear(TRateio::Juros, valor, false); }

// Divides an amount or a percentage over the items that are not cancelled, in proportion to their
// subtotals, and corrects the rounding on the largest one. For example, 10.00 over three items of
// 10.00 gives a ratio of 0.3333 and shares of 3.33; the missing 0.01 goes to one of them, which
// ends with 3.34. The checks that refuse an amount run before any item is touched.
void TValoresVenda::Ratear(TRateio tipo, Currency valor, bool Zerar)
{
  ChecarVenda();
  TVendaDto &v = *GetDados();
  const Currency zero;
  switch (tipo) {
  case TRateio::ValAcrescimo:
    if (valor < zero)
      throw EParamError(QStringLiteral("O valor do Acréscimo deve ser maior ou igual a zero."));
    break;
  case TRateio::ValDesconto:
    if (valor < zero)
      throw EParamError(QStringLiteral("O valor do Desconto deve ser maior ou igual a zero."));
    // The limit is the subtotal of the whole sale, while the amount is spread only over the items
    // that are not promotional.
    if (valor > v.GetSubTotal(true))
      throw EParamError(QStringLiteral("O valor do desconto é maior que o valor da venda."));
    break;
  case TRateio::PerAcrescimo:
    if (valor < zero)
      throw EParamError(QStringLiteral("A porcentagem do Acréscimo deve ser maior ou igual a zero."));
    break;
  case TRateio::PerDesconto:
    if (valor < zero)
      throw EParamError(QStringLiteral("A porcentagem do Desconto deve ser maior ou igual a zero."));
    if (valor > kPercentualMaximoDesconto)
      throw EParamError(QStringLiteral("A porcentagem desconto é maior que o valor da venda."));
    break;
  case TRateio::ComissaoTaxa:
    if (valor < zero)
      throw EParamError(QStringLiteral("O valor da taxa deve ser maior ou igual a zero."));
    break;
  case TRateio::Juros:
    if (valor < zero)
      throw EParamError(QStringLiteral("O valor do juros deve ser maior ou igual a zero."));
    break;
  }

  const bool acrescimoDesconto = tipo == TRateio::ValAcrescimo || tipo == TRateio::ValDesconto ||
                                 tipo == TRateio::PerAcrescimo || tipo == TRateio::PerDesconto;
  // Zero without Zerar leaves earlier surcharges and discounts as they are; zero with Zerar goes
  // on and wipes them.
  if (acrescimoDesconto && !Zerar && valor.IsZero())
    return;
  const bool porValor = tipo != TRateio::PerAcrescimo && tipo != TRateio::PerDesconto;
  // Promotional items are left out only when the surcharge or discount is an amount; percentages,
  // the fee and interest reach them too.
  const bool semPromocionais = tipo == TRateio::ValAcrescimo || tipo == TRateio::ValDesconto;
  const int decimais = acrescimoDesconto && Zerar ? 3 : 2;

  QList<TItemVendaDto *> itens;
  Currency base;
  for (const auto &i : v.Itens()) {
    if (!i->NaoCancelado() || (semPromocionais && i->Promocional() != u"N"))
      continue;
    itens << i.get();
    base += i->GetSubTotal(true);
  }
  // Nowhere to put an amount: 0 changes nothing, anything else is refused before any change.
  if (itens.isEmpty() || (porValor && base.IsZero())) {
    if (valor.IsZero())
      return;
    throw EParamError(QStringLiteral("Não há itens para ratear o valor."));
  }

  // The target of a percentage is rounded once over the whole base, and the shares are then made
  // to match it. With 10% on three items of 0.33, the target is 0.10 but each share is 0.03, which
  // leaves 0.01 to place.
  const Currency alvo = porValor ? valor : PercentualVenda(valor, base).Arredondado(decimais);
  const Currency razao = porValor ? valor / base : Currency();
  // Stored only after the refusals above, so a refused fee leaves the sale's commission unchanged.
  if (tipo == TRateio::ComissaoTaxa)
    v.SetComissao(valor);

  // The item's field of this spread.
  const auto campo = [tipo](TItemVendaDto &i) -> Currency {
    switch (tipo) {
    case TRateio::ValAcrescimo:
    case TRateio::PerAcrescimo:
      return i.VAcrRateio();
    case TRateio::ValDesconto:
    case TRateio::PerDesconto:
      return i.VDesRateio();
    case TRateio::ComissaoTaxa:
      return i.VTaxaRateio();
    case TRateio::Juros:
      break;
    }
    return i.VJuros();
  };
  // Surcharge and discount shares exclude each other: writing one clears the other, even when the
  // share is zero.
  const auto gravar = [tipo](TItemVendaDto &i, Currency parte) {
    switch (tipo) {
    case TRateio::ValAcrescimo:
    case TRateio::PerAcrescimo:
      i.SetVAcrRateio(parte);
      i.SetVDesRateio(Currency());
      break;
    case TRateio::ValDesconto:
    case TRateio::PerDesconto:
      i.SetVDesRateio(parte);
      i.SetVAcrRateio(Currency());
      break;
    case TRateio::ComissaoTaxa:
      i.SetVTaxaRateio(parte);
      break;
    case TRateio::Juros:
      i.SetVJuros(parte);
      break;
    }
  };

  Currency soma;
  TItemVendaDto *maior = nullptr;
  bool parado = false;
  for (TItemVendaDto *i : itens) {
    const Currency subtotal = i->GetSubTotal(true);
    Currency parte = (porValor ? razao * subtotal : PercentualVenda(valor, subtotal)).Arredondado(decimais);
    // The share was computed above, from the subtotal as it stood before the item's own
    // adjustments and fee share are cleared.
    if (acrescimoDesconto && Zerar) {
      i->SetVTaxaRateio(Currency());
      i->SetPAcrescimo(Currency());
      i->SetVAcrescimo(Currency());
      i->SetPDesconto(Currency());
      i->SetVDesconto(Currency());
    }
    // Once the shares placed pass the target, this item and the ones after it get nothing: a
    // share of an earlier spread left on them would count twice.
    if (!parado && alvo < soma)
      parado = true;
    if (parado) {
      gravar(*i, Currency());
      continue;
    }
    gravar(*i, parte);
    if (!maior || subtotal > maior->GetSubTotal(true))
      maior = i;
    soma += parte;
  }
  // The difference can be negative. It is added to the share already stored, so the shares add up
  // exactly to the target.
  if (soma != alvo && maior)
    gravar(*maior, campo(*maior) + (alvo - soma));

  // Interest neither recomputes the plan, which derives the sale's interest itself, nor marks the
  // sale as altered.
  if (tipo == TRateio::Juros)
    return;
  if (fTipoVenda == TModoVenda::Pedidos)
    CalcularPlanoVenda(true);
  fRegistroAlterado = true;
}

void TValoresVenda::SetEntrada(Currency valor)
{
  ChecarVenda();
  TVendaDto &v = *GetDados();
  v.SetVEntrada(valor.Arredondado(2));
  v.SetEntrada(valor.IsZero() ? QStringLiteral("N") : QStringLiteral("S"));
  // False keeps the down payment just given; true would replace it with the plan's minimum.
  if (fTipoVenda == TModoVenda::Pedidos)
    CalcularPlanoVenda(false);
}

void TValoresVenda::SetPlanoVenda(uDtoVenda::TPlanoVendasDto *plano)
{
  if (!plano)
    throw EParamError(QStringLiteral("Informe o plano de vendas"));
  ChecarVenda();
  TVendaDto &v = *GetDados();
  v.SetPlanoVenda(plano);
  v.SetVEntrada(Currency());
  v.SetVParcela(Currency());
  v.SetQtdeParcelas(plano->GetQtdeParcelas());
  v.SetPJuros(plano->Juros());
  v.SetVJuros(Currency());
  v.SetIntervalo(plano->Intervalo());
  v.SetEntrada(plano->EntradaMin() > Currency() ? QStringLiteral("S") : QStringLiteral("N"));
  // A list already in use is kept, and a new one is made only when there is none.
  if (fTipoVenda == TModoVenda::Pedidos && !fLstFormaPgto) {
    fLstPropria = std::make_unique<TListaFormaPgto>();
    fLstFormaPgto = fLstPropria.get();
  }
  // fEntradaMenor must be cleared before the calculation, because it would stop the down payment
  // from being worked out from the new plan.
  fAcrescimoMaior = fDescontoMaior = fEntradaMenor = false;
  CalcularPlanoVenda(true);
  fRegistroAlterado = true;
}

// Derives the down payment, interest, instalment and VRT from the sale's plan and current total. A
// sale without a stored plan is left untouched.
void TValoresVenda::CalcularPlanoVenda(bool RecalcularEntrada)
{
  ChecarVenda();
  TVendaDto &v = *GetDados();
  const uDtoVenda::TPlanoVendasDto *plano = v.PlanoVenda();
  if (!plano || plano->IdPlanoVenda() <= 0)
    return;
  bool recalcular = RecalcularEntrada;
  // With no instalments a down payment is forced, whatever the caller asked for.
  if (v.QtdeParcelas() == 0) {
    v.SetEntrada(QStringLiteral("S"));
    recalcular = true;
  }
  const bool comEntrada = v.Entrada() == u"S";
  const Currency capital = v.GetTotal(true, false, false);
  // With a minimum of 20% and a capital of 150.00 the down payment becomes 30.00. While
  // fEntradaMenor is set the existing one stays, unless it exceeds the capital.
  if (comEntrada && recalcular && (!fEntradaMenor || v.VEntrada() > capital))
    v.SetVEntrada(PercentualVenda(plano->EntradaMin(), capital).Arredondado(2));

  TCalcularParcelamento calc;
  calc.SetQuantidade(int(v.QtdeParcelas()));
  calc.SetPerJuros(v.PJuros());
  calc.SetCapital(capital);
  calc.SetEntrada(v.VEntrada());
  calc.SetComEntrada(comEntrada);
  calc.CalcularComJurosComposto();
  v.SetVJuros(calc.ValJuros());

  // The guard avoids a division by zero. The result is not rounded to cents: 100.00 in three
  // instalments without a down payment gives 33.3333.
  if (v.QtdeParcelas() > 0)
    v.SetVParcela((v.GetTotal(true, true, false) - v.VEntrada()) / int64_t(v.QtdeParcelas()));
  if (v.PRT() > Currency())
    v.SetVRT(PercentualVenda(v.PRT(), v.GetTotal(false, false, false)));
}

// Checks the payment lines, works out the change and lowers the lines that give it. Each refusal
// comes before the first write, so the lines and the previously accepted payment stay as they
// were. The list is kept by pointer, not copied, and must stay alive while this object uses it.
void TValoresVenda::SetPagamento(TListaFormaPgto *lst)
{
  ChecarVenda();
  const Currency total = GetDados()->GetTotal(true, true, true);
  if (!lst)
    throw EParamError(QStringLiteral("Forma de pagamento em branco"));
  Currency pago;
  Currency entrada;
  for (const TFormaPgtoDto *l : *lst) {
    if (!l)
      continue;
    pago += l->Valor();
    if (l->Tipo() == TTipoFormaPgto::Entrada || l->Tipo() == TTipoFormaPgto::Credito)
      entrada += l->Valor();
  }
  // A shortage of up to 0.01 is accepted: for 50.00, paying 49.99 passes and 49.98 is refused
  // unless partial payment is on.
  if (!fPagamentoParcial && total - pago > kUmCentavo)
    throw EParamError(QStringLiteral("A soma das formas de pagamento é MENOR que o valor total da venda."));

  Currency troco;
  QList<Currency> trocoLinhas(lst->Count());
  if (pago > total) {
    troco = pago - total;
    // Change may come only from down payment and credit lines. For a total of 120.00 paid with
    // 5.00 down and 125.00 in instalments, the change of 10.00 exceeds the 5.00 and is refused.
    if (entrada < troco)
      throw EPropertyError(
          QStringLiteral("O valor do troco é maior que o valor da entrada, por favor reduza o valor do parcelamento."));
    // Change is given in cash: the first cash line that covers it gives it, so that the postings
    // agree with the drawer; without one, the first line that covers it; without that, the cash
    // lines give what they hold, then the others in their order.
    const auto dinheiro = [](const TFormaPgtoDto *l) { return l->TipoNFCe() == TTipoNFCe::Dinheiro; };
    const auto cobre = [&](bool soDinheiro) -> qsizetype {
      for (qsizetype i = 0; i < lst->Count(); ++i) {
        const TFormaPgtoDto *l = lst->GetObject(i);
        if (l && (!soDinheiro || dinheiro(l)) && l->Valor() >= troco)
          return i;
      }
      return -1;
    };
    qsizetype linha = cobre(true);
    if (linha < 0)
      linha = cobre(false);
    if (linha >= 0)
      trocoLinhas[linha] = troco;
    else {
      // With change of 10.00, a cash line of 6.00 and another line of 8.00, the cash gives 6.00
      // and the other 4.00.
      Currency falta = troco;
      for (bool emDinheiro : {true, false})
        for (qsizetype i = 0; i < lst->Count() && falta > Currency(); ++i) {
          const TFormaPgtoDto *l = lst->GetObject(i);
          if (!l || dinheiro(l) != emDinheiro || l->Valor() <= Currency())
            continue;
          trocoLinhas[i] = std::min(l->Valor(), falta);
          falta -= trocoLinhas[i];
        }
    }
    // Lowering the lines makes their sum equal the total, so a second call with the same list
    // finds no excess and sets the change to zero.
    for (qsizetype i = 0; i < lst->Count(); ++i)
      if (trocoLinhas[i] != Currency())
        lst->GetObject(i)->SetValor(lst->GetObject(i)->Valor() - trocoLinhas[i]);
  }
  fVTroco = troco;
  fTrocoLinhas = trocoLinhas;
  fLstFormaPgto = lst;
}

// Gives the first line that contributed change, even when several did, or -1 when there was none.
int TValoresVenda::GetLinhaTroco() const
{
  for (qsizetype i = 0; i < fTrocoLinhas.size(); ++i)
    if (fTrocoLinhas.at(i) != Currency())
      return int(i);
  return -1;
}

// After SetPagamento this sum is already net of the change.
Currency TValoresVenda::GetValorPago() const
{
  Currency t;
  if (fLstFormaPgto)
    for (const TFormaPgtoDto *l : *fLstFormaPgto)
      if (l)
        t += l->Valor();
  return t;
}

bool TValoresVenda::GetVFPe() const
{
  if (!fLstFormaPgto)
    return false;
  // One line with a non-zero value and a payment id is enough.
  for (const TFormaPgtoDto *l : *fLstFormaPgto)
    if (l && !l->Valor().IsZero() && !l->IdPagamento().isEmpty())
      return true;
  return false;
}

} // namespace vendas

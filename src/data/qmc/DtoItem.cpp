/*
 * Does the arithmetic, copying and grouping of order lines in memory. An item's rounded subtotal
 * is the base for both its total and its surcharge and discount percentages, with the options
 * added on top. Copies go down the tree: a list clones its elements, and copying an element clones
 * the lists it holds. Grouping works on such copies, so the summed quantities do not reach the
 * original items.
 */
#include "data/qmc/DtoItem.h"

#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"

#include <QHash>

Currency PercentualDe(Currency valor, Currency base)
{
  if (base.IsZero())
    return {};
  // Both raw values carry the same scale, which cancels in the division; the extra Scale restores
  // it in the result. The 128-bit product leaves room for large amounts. For example, 5 over a
  // base of 40 gives 12.5.
  return Currency::FromRatio(static_cast<__int128>(valor.Raw()) * 100 * Currency::Scale, base.Raw()).Arredondado(3);
}

Currency TOpcionalDto::GetPAcrescimoTotal() const { return PercentualDe(fAcrescimo, GetSubTotal()); }

Currency TOpcionalDto::GetPDescontoTotal() const { return PercentualDe(fDesconto, GetSubTotal()); }

std::unique_ptr<TListaOpcionaisDto> TListaOpcionaisDto::Clone() const
{
  auto r = std::make_unique<TListaOpcionaisDto>();
  for (const auto &o : *this)
    r->Add(o->Clone());
  return r;
}

Currency TSaborDto::ValorOpcionais() const
{
  Currency t;
  for (const auto &o : *fLstOpc)
    t += o->Valor();
  return t;
}

std::unique_ptr<TListaSaboresDto> TListaSaboresDto::Clone() const
{
  auto r = std::make_unique<TListaSaboresDto>();
  for (const auto &s : *this)
    r->Add(s->Clone());
  return r;
}

Currency TPrecoDto::Valor() const { return fValor.Arredondado(3); }

std::unique_ptr<TPrecoDto> TPrecoDto::Clone() const
{
  auto r = std::make_unique<TPrecoDto>(*this);
  // The copy constructor brings the unrounded price; this replaces it, so 1.2344 becomes 1.234 in
  // the copy while the source keeps 1.2344.
  r->fValor = Valor();
  return r;
}

std::unique_ptr<TListaPrecosDto> TListaPrecosDto::Clone() const
{
  auto r = std::make_unique<TListaPrecosDto>();
  for (const auto &p : *this)
    r->Add(p->Clone());
  return r;
}

namespace {

void ConfereNaoNegativo(Currency v, const char *mensagem)
{
  // Zero is accepted; only values below it throw. The setters call this before assigning, which is
  // what preserves the old value.
  if (v < Currency())
    throw EParamError(QString::fromUtf8(mensagem));
}

} // namespace

void TItemDto::SetPerAcrescimo(Currency v)
{
  ConfereNaoNegativo(v, "O percentual de acréscimo deve ser ser maior que zero.");
  fPerAcrescimo = v;
}

void TItemDto::SetValAcrescimo(Currency v)
{
  ConfereNaoNegativo(v, "O valor de acréscimo deve ser ser maior que zero.");
  fValAcrescimo = v;
}

void TItemDto::SetPerDesconto(Currency v)
{
  ConfereNaoNegativo(v, "O percentual de desconto deve ser ser maior que zero.");
  fPerDesconto = v;
}

void TItemDto::SetValDesconto(Currency v)
{
  ConfereNaoNegativo(v, "O valor de desconto deve ser ser maior que zero.");
  fValDesconto = v;
}

std::unique_ptr<TItemDto> TItemDto::Clone() const
{
  // The copy constructor already gives the new item its own option, price and flavour lists; the
  // lines below only reset what must not carry over.
  auto r = std::make_unique<TItemDto>(*this);
  r->fIdQmc = 0;
  r->fIdItem = 0;
  r->fIdTamanho = 0;
  r->fOpcional = false;
  return r;
}

Currency TItemDto::GetSubTotal() const
{
  if (fCancelado)
    return {};
  // Rounding happens here, before surcharge and discount: 3 × 3.333 is 9.999 and enters the total
  // as 10.00.
  return (fQuantidade * fValorUn).Arredondado(2);
}

Currency TItemDto::GetTotal(bool SemAcresDesc, bool IncluirOpcional) const
{
  if (fCancelado)
    return {};
  Currency t = GetSubTotal();
  if (!SemAcresDesc)
    t = t + fValAcrescimo - fValDesconto;
  // The options' totals are added once, not multiplied by the item's quantity. Subtotal 20,
  // surcharge 2, discount 5 and options 3 give 20; without surcharge and discount, 23.
  if (IncluirOpcional)
    t += ValorOpcionais();
  return t;
}

Currency TItemDto::ValorOpcionais() const
{
  Currency t;
  for (const auto &o : *fLstOpc)
    t += o->GetTotal();
  return t;
}

Currency TItemDto::GetPAcrescimoTotal() const { return PercentualDe(fValAcrescimo, GetSubTotal()); }

Currency TItemDto::GetPDescontoTotal() const { return PercentualDe(fValDesconto, GetSubTotal()); }

std::unique_ptr<TListaItensDto> TListaItensDto::Clone() const
{
  auto r = std::make_unique<TListaItensDto>();
  for (const auto &i : *this)
    r->Add(i->Clone());
  return r;
}

std::unique_ptr<TListaItensDto> TListaItensDto::GroupBy()
{
  // Merging compares an item only with the latest grouped line, so equal products must stand next
  // to each other.
  Sort([](const TItemDto &a, const TItemDto &b) { return a.IdProduto() < b.IdProduto(); });
  auto r = std::make_unique<TListaItensDto>();
  int32_t n = 0;
  TItemDto *linhaDoProduto = nullptr; // grouped line of the previous plain item of the walk
  for (const auto &item : *this) {
    // Skipped before either case below, so a cancelled item adds no quantity and uses up no
    // number.
    if (item->Cancelado())
      continue;
    // A pizza item keeps a line of its own and leaves linhaDoProduto alone, so plain items of one
    // product still merge when a pizza falls between them.
    if (item->IdPizza() >= 1) {
      auto linha = item->Clone();
      linha->SetOrdem(++n);
      r->Add(std::move(linha));
      continue;
    }
    if (linhaDoProduto && linhaDoProduto->IdProduto() == item->IdProduto()) {
      linhaDoProduto->SetQuantidade(linhaDoProduto->Quantidade() + item->Quantidade());
      continue;
    }
    auto linha = item->Clone();
    linha->SetOrdem(++n);
    // Taken before the move below empties linha; the object itself stays at the same address in
    // the new list.
    linhaDoProduto = linha.get();
    r->Add(std::move(linha));
  }
  // Puts this list back by its own Ordem values; the numbers given above went only to the copies.
  Sort([](const TItemDto &a, const TItemDto &b) { return a.Ordem() < b.Ordem(); });
  return r;
}

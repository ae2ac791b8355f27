/*
 * Does the arithmetic of a SAT sale: setters refuse negative amounts and bring them to the allowed
 * decimals, a product works out its subtotal and total from the stored values, and the document
 * adds up its items. A surcharge or discount on the whole document is spread over the items and
 * kept there as shares, which the item totals then include. EhCombustivel selects truncation or
 * rounding at the moment a value is set, so it has to be set before the amounts. Shares follow the
 * items as they stand, so prorate after the last item change.
 */
#include "fiscal/sat/SATDto.h"

#include "core/Calculo.h"

#include <array>

namespace sat {

namespace {

// The position in the table is the enum value: icms20 is 3 and finds "020", csosn101 is 18 and
// finds "101". A value added to TCstCsosn needs its text at the same position here, or the codes
// after it shift.
const std::array<const char *, 28> kTextosCstSat = {
  "", "000", "010", "020", "030", "040", "041", "045", "050", "051", "060", "070", "080", "081", "090",
  "", "", "", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
// One table serves TCstPis and TCstCofins because both enums list the same codes in the same
// order: pis49 and cof49 are both 9.
const std::array<const char *, 34> kTextosPisCofinsSat = {
  "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
  "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99", ""};

// Looks for an exact match and turns its index back into the enum, so "20" does not find "020" and
// ends as vazio.
template <typename E, size_t N>
E PrimeiroTextoSat(const std::array<const char *, N> &textos, const QString &texto, E vazio)
{
  for (size_t i = 0; i < N; ++i)
    if (texto == QLatin1String(textos[i]))
      return E(i);
  return vazio;
}

} // namespace

QString CstToString(TCstCsosn v) { return QLatin1String(kTextosCstSat.at(size_t(v))); }
QString CstToString(TCstPis v) { return QLatin1String(kTextosPisCofinsSat.at(size_t(v))); }
QString CstToString(TCstCofins v) { return QLatin1String(kTextosPisCofinsSat.at(size_t(v))); }
TCstCsosn StringToCst(const QString &texto) { return PrimeiroTextoSat(kTextosCstSat, texto, icmsVazio); }
TCstPis StringToCstPis(const QString &texto) { return PrimeiroTextoSat(kTextosPisCofinsSat, texto, pisVazio); }
TCstCofins StringToCstCofins(const QString &texto)
{
  return PrimeiroTextoSat(kTextosPisCofinsSat, texto, cofVazio);
}

void TFormaPgtoSATDto::SetValor(Currency v)
{
  if (v < Currency())
    throw ESat(QStringLiteral("O valor deve ser maior ou igual a zero."));
  fValor = v;
}

// Reads the fuel flag at the time of the call: 1.2399 to 3 decimals becomes 1.239 for fuel and
// 1.240 otherwise. Amounts already stored are not adjusted again when the flag changes.
Currency TProdutoSATDto::Ajustar(Currency v, int decimais) const
{
  return v.Arredondado(decimais,
                       GetIndRegra() == irTruncamento ? TModoArredondamento::Truncar : TModoArredondamento::Abnt);
}

void TProdutoSATDto::SetQuantidade(Currency v)
{
  if (v < Currency())
    throw ESat(QStringLiteral("A quantidade deve ser maior ou igual a zero."));
  fQuantidade = Ajustar(v, 4);
}

void TProdutoSATDto::SetValUnitario(Currency v)
{
  if (v < Currency())
    throw ESat(QStringLiteral("O valor unitário deve ser maior ou igual a zero."));
  fValUnitario = Ajustar(v, 3);
}

void TProdutoSATDto::SetValDesconto(Currency v)
{
  if (v < Currency())
    throw ESat(QStringLiteral("O valor de desconto deve ser maior ou igual a zero."));
  fValDesconto = Ajustar(v, 2);
}

void TProdutoSATDto::SetValOutro(Currency v)
{
  if (v < Currency())
    throw ESat(QStringLiteral("O valor de outros deve ser maior ou igual a zero."));
  fValOutro = Ajustar(v, 2);
}

// Quantity (4 decimals) times price (3 decimals) is exact in 7 decimals: rounded or cut once from
// the exact product.
Currency TProdutoSATDto::GetSubtotal() const
{
  // Two raw values of scale 10^4 can multiply past 64 bits, hence the 128-bit product. For 3 at
  // 1.999 it is 30000 * 19990 = 599700000, that is 5.997: 5.99 for fuel, 6.00 otherwise.
  const __int128 bruto = __int128(fQuantidade.Raw()) * fValUnitario.Raw(); // scale 10^8
  return Currency::FromRatio(bruto, Currency::Scale, 2,
                             GetIndRegra() == irTruncamento ? TModoArredondamento::Truncar : TModoArredondamento::Abnt);
}

// Counts both the item's own amounts and its prorated shares: a subtotal of 5.99 with a discount
// of 0.50 and a surcharge share of 0.10 gives 5.59.
Currency TProdutoSATDto::GetTotal() const { return Ajustar(GetSubtotal() - GetDesconto() + GetAcrescimo(), 2); }

Currency TItemSATDto::GetValorLei12741()
{
  const Currency t = Produto.GetTotal();
  const Currency cem = Currency::FromInt(100);
  auto &lei = Impostos.Lei12741;
  // Only the sum is rounded to cents: on 10.00, rates of 4.33 and 2.53 give 0.433 and 0.253,
  // together 0.69, where rounding each first would give 0.68.
  lei.NacionalVal = t * lei.NacionalPer / cem;
  lei.EstadualVal = t * lei.EstadualPer / cem;
  lei.MunicipalVal = t * lei.MunicipalPer / cem;
  return (lei.NacionalVal + lei.EstadualVal + lei.MunicipalVal).Arredondado(2);
}

TFormaPgtoSATDto *TListaFormaPgtoSATDto::Add() { return Add(std::make_unique<TFormaPgtoSATDto>()); }

// The list takes ownership. The returned pointer stays valid while more lines are added, because
// the vector moves the unique_ptr and not the object. v must not be null, since GetTotalPago
// dereferences each entry.
TFormaPgtoSATDto *TListaFormaPgtoSATDto::Add(std::unique_ptr<TFormaPgtoSATDto> v)
{
  fItens.push_back(std::move(v));
  return fItens.back().get();
}

TItemSATDto *TListaItensSATDto::Add()
{
  auto item = std::make_unique<TItemSATDto>();
  item->Item = fItens.empty() ? 1 : fItens.back()->Item + 1;
  fItens.push_back(std::move(item));
  return fItens.back().get();
}

// The item keeps the number it came with, and the next Add() continues from it: after an item
// numbered 7 comes 8.
TItemSATDto *TListaItensSATDto::Add(std::unique_ptr<TItemSATDto> v)
{
  fItens.push_back(std::move(v));
  return fItens.back().get();
}

// i must lie between 0 and Count() - 1; pointers to the deleted item end with it.
void TListaItensSATDto::Delete(int i)
{
  fItens.erase(fItens.begin() + i);
  int n = 0;
  for (auto &item : fItens)
    item->Item = ++n;
}

void TSATDto::Clear()
{
  Destinatario.Clear();
  Itens.Clear();
  Pagamento.Clear();
  InfCpl.clear();
  Chave.clear();
  Data = QDate();
  Hora = QTime();
  NumCFe = 0;
  NumSerie = 0;
}

namespace {
// An empty list sums to zero. f receives a non-const item even from a const list, since unique_ptr
// does not pass constness on; the document's GetValorLei12741 needs this to store the amounts in
// the items.
template <typename F>
Currency SomaItensSat(const TListaItensSATDto &itens, F f)
{
  Currency soma;
  for (const auto &item : itens)
    soma += f(*item);
  return soma;
}
} // namespace

Currency TSATDto::GetSubtotal() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.GetSubtotal(); });
}
Currency TSATDto::GetTotal() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.GetTotal(); });
}
Currency TSATDto::GetAcrecimo() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.ValOutro(); });
}
Currency TSATDto::GetDesconto() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.ValDesconto(); });
}
Currency TSATDto::GetRatAcrecimo() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.ValRatAcr; });
}
Currency TSATDto::GetRatDesconto() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Produto.ValRatDesc; });
}
Currency TSATDto::GetValorICMS() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Impostos.ICMS.Valor; });
}
Currency TSATDto::GetValorPIS() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Impostos.PIS.Valor; });
}
Currency TSATDto::GetValorCOFINS() const
{
  return SomaItensSat(Itens, [](const TItemSATDto &i) { return i.Impostos.COFINS.Valor; });
}
Currency TSATDto::GetValorLei12741() const
{
  return SomaItensSat(Itens, [](TItemSATDto &i) { return i.GetValorLei12741(); });
}

Currency TSATDto::GetTotalPago() const
{
  Currency soma;
  for (const auto &p : Pagamento)
    soma += p->Valor();
  return soma;
}

void TSATDto::SetAcrecimo(Currency Valor) { Ratear(Valor, true); }
void TSATDto::SetDesconto(Currency Valor) { Ratear(Valor, false); }

// Each item gets its base times Valor / total, rounded to cents, and the item with the largest
// base absorbs the difference. For 1.00 over three bases of 10.00 the ratio is 0.0333, each share
// 0.33 and their sum 0.99, so the first item ends with 0.34. A refused amount leaves the old
// shares untouched.
void TSATDto::Ratear(Currency Valor, bool acrescimo)
{
  // The base leaves out the prorated shares, so a second call replaces the first result instead of
  // building on it.
  auto base = [](const TProdutoSATDto &p) { return p.ValOutro() + p.GetSubtotal() - p.ValDesconto(); };
  Currency total;
  for (const auto &item : Itens)
    total += base(item->Produto);
  // With no base there is nothing to share by: a zero amount clears the shares, any other is refused.
  if (total <= Currency() && !Valor.IsZero())
    throw ESat(QStringLiteral("Não há valor nos itens para ratear."));
  const Currency razao = Valor.IsZero() ? Currency() : Valor / total;
  Currency soma;
  TProdutoSATDto *maior = nullptr;
  for (const auto &item : Itens) {
    TProdutoSATDto &p = item->Produto;
    const Currency b = base(p);
    const Currency parte = (razao * b).Arredondado(2);
    (acrescimo ? p.ValRatAcr : p.ValRatDesc) = parte;
    (acrescimo ? p.ValRatDesc : p.ValRatAcr) = Currency();
    soma += parte;
    // The strict comparison gives a tie to the earlier item, and an item without a positive base
    // never takes the difference.
    if (b > Currency() && (!maior || b > base(*maior)))
      maior = &p;
  }
  // The correction can also be negative: 2.00 over three bases of 10.00 gives three shares of
  // 0.67, and the first drops to 0.66.
  if (soma != Valor && maior)
    (acrescimo ? maior->ValRatAcr : maior->ValRatDesc) += Valor - soma;
}

} // namespace sat

/*
 * Works out the taxes of one line from amounts the setters have checked. Fill the amounts and the
 * rates in the holders first, then call Calcular, which writes bases and values back into those
 * same holders. Its steps depend on their order: the ST base takes in the IPI value, and the ST
 * value has the ICMS value taken off. Limpar readies the object for the next line but leaves
 * discount, charges and freight, which the caller must set again.
 */
#include "movements/CalcularImpostos.h"

#include "core/Exceptions.h"
#include "data/Valores.h"

namespace movimentos {

namespace {

// percentual / 100 × base, carried with four decimals (one rounding).
Currency Percentual(Currency percentual, Currency base)
{
  // Both raw values carry Scale, so their product carries it twice; dividing by Scale × 100
  // removes one Scale and the percent. The product is 128 bits wide so that large amounts don't
  // overflow. 18 on 200.00 gives 36.00.
  return Currency::FromRatio(static_cast<__int128>(percentual.Raw()) * base.Raw(), __int128(Currency::Scale) * 100);
}

void ZerarValores(TValorImposto &h)
{
  h.SetBC(Currency());
  h.SetAliquota(Currency());
  h.SetValor(Currency());
}

} // namespace

void TcalcularImpostos::SetQtde(Currency valor)
{
  if (valor <= Currency())
    throw EParamError(QStringLiteral("A quantidade deve ser maior que zero."));
  // Zero is refused above, so a zero quantity comes only from a new object or from Limpar.
  fQtde = valor;
}

void TcalcularImpostos::SetValorUnit(Currency valor)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("O valor unitário deve ser maior ou igual a ZERO."));
  fValorUnit = valor;
}

void TcalcularImpostos::SetValorDesconto(Currency valor)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("O valor do desconto deve ser maior ou igual a ZERO."));
  fValorDesconto = valor;
}

void TcalcularImpostos::SetValorSeguro(Currency valor)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("O valor do seguro deve ser maior ou igual a ZERO."));
  fValorSeguro = valor;
}

void TcalcularImpostos::SetValorOutrasDespesas(Currency valor)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("O valor de outras despesas deve ser maior ou igual a ZERO."));
  fValorOutrasDespesas = valor;
}

void TcalcularImpostos::SetFrete(int modalidade, Currency valor)
{
  if (valor < Currency())
    throw EParamError(QStringLiteral("O valor do frete deve ser maior ou igual a ZERO."));
  fModalidadeFrete = modalidade;
  fValorFrete = valor;
}

void TcalcularImpostos::SetRegraCalculo(const QString &regra)
{
  // The comparison is case-sensitive: "c" selects rounding.
  fRegra = regra == u"C" ? rcTruncamento : rcArredondamento;
}

Currency TcalcularImpostos::GetSubTotal() const
{
  // 3 × 0.3333 is 0.9999: cut it gives 0.99, rounded 1.00.
  const Currency s = fQtde * fValorUnit;
  return fRegra == rcTruncamento ? s.Arredondado(2, TModoArredondamento::Truncar) : s.Arredondado(2);
}

Currency TcalcularImpostos::GetTotal() const
{
  return GetSubTotal() - fValorDesconto + fValorOutrasDespesas + fValorFrete;
}

void TcalcularImpostos::Calcular()
{
  const Currency s = GetSubTotal();
  // This base leaves out freight, insurance and other expenses, which only ICMS and ST take in.
  const Currency semDesconto = s - fValorDesconto;

  for (TPisCofinsIpi *h : {&fPIS, &fCOFINS, &fIPI}) {
    h->SetBC(semDesconto);
    h->SetValor(Percentual(h->Aliquota(), semDesconto).Arredondado(2));
  }

  // A holder without a rate keeps what it had.
  for (TFCP *h : {&fFCP, &fFCPST, &fFCPSTRet}) {
    if (h->Aliquota() <= Currency())
      continue;
    h->SetBC(semDesconto);
    h->SetValor(Percentual(h->Aliquota(), semDesconto).Arredondado(2));
  }

  // Freight enters the ICMS and ST bases only under code 0; GetTotal adds it under every code.
  const Currency frete = fModalidadeFrete == 0 ? fValorFrete : Currency();

  Currency base = s + fValorOutrasDespesas + fValorSeguro - fValorDesconto + frete;
  // A base of 200.00 with a 10% reduction becomes 180.00, and 18% of that is 32.40.
  base = (base - Percentual(fICMS.PercentRed(), base)).Arredondado(2);
  fICMS.SetBC(base);
  fICMS.SetValor(Percentual(fICMS.Aliquota(), base).Arredondado(2));

  // Margin and reduction are both taken on the same unreduced base.
  Currency baseSt = s + fValorOutrasDespesas + fValorSeguro - fValorDesconto + fIPI.Valor() + frete;
  // With 210.00 before this line, a 40% margin adds 84.00 and a 10% reduction takes off 21.00,
  // giving 273.00.
  baseSt = (baseSt + Percentual(fICMSST.PercentAgr(), baseSt) - Percentual(fICMSST.PercentRed(), baseSt)).Arredondado(2);
  fICMSST.SetBC(baseSt);
  // 18% of 273.00 is 49.14; less an ICMS of 36.00, 13.14 remains.
  Currency valorSt = Percentual(fICMSST.Aliquota(), baseSt).Arredondado(2) - fICMS.Valor();
  // ICMS can exceed the ST amount, and the difference must not become a negative tax.
  if (valorSt < Currency())
    valorSt = Currency();
  fICMSST.SetValor(valorSt);
}

void TcalcularImpostos::Limpar()
{
  fQtde = Currency();
  fValorUnit = Currency();
  fICMS.SetCST(QString());
  ZerarValores(fICMS);
  fICMS.SetPercentRed(Currency());
  ZerarValores(fICMSST);
  fICMSST.SetPercentAgr(Currency());
  fICMSST.SetPercentRed(Currency());
  // The holders are of two classes, so the list has to name their common base pointer type.
  for (TValorImposto *h : std::initializer_list<TValorImposto *>{&fPIS, &fCOFINS, &fIPI, &fFCP, &fFCPST, &fFCPSTRet})
    ZerarValores(*h);
}

} // namespace movimentos

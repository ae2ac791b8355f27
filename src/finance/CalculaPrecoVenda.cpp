/*
 * Builds a sale price up from the purchase price, or works back from a given sale price to the
 * profit. Aquisicao prepares the acquisition value for CalculoEspecial and CalculoInverso, while
 * CalculoFiscal has its own chain. Results are stored in fields that later steps read, so the
 * order of the assignments matters.
 */
#include "finance/CalculaPrecoVenda.h"

#include "finance/SqlFinanceiro.h"


namespace {
const Currency Cem = Currency::FromInt(100);

// percentage / 100 × value, rounded to that many decimals.
Currency Parte(Currency percentual, Currency valor, int decimais)
{
  return (percentual / Cem * valor).Arredondado(decimais);
}
} // namespace

void TCalculaPrecoVenda::Aquisicao(bool comLucro)
{
  fDescontoVal = Parte(fDescontoPer, fPrecoCompra, 3);
  fFreteVal = Parte(fFretePer, fPrecoCompra, 3);
  fSeguroVal = Parte(fSeguroPer, fPrecoCompra, 3);
  fOutrasDespVal = Parte(fOutrasDespPer, fPrecoCompra, 3);
  fIPIVal = Parte(fIPIPer, fPrecoCompra, 3);
  fValorAquisicao = fPrecoCompra - fDescontoVal + fFreteVal + fSeguroVal + fOutrasDespVal + fIPIVal;
  fAgregacaoVal = Parte(fAgregacaoPer, fValorAquisicao, 3);
  // The aggregation only widens the tax base: with 100.00 acquired, 40.00 aggregated and 10 % tax,
  // 14.00 is added and the acquisition value becomes 114.00.
  fImpCompraVal = ((fValorAquisicao + fAgregacaoVal) * fImpCompraPer / Cem).Arredondado(2);
  fValorAquisicao += fImpCompraVal;
  fCustoVal = Parte(fCustoPer, fValorAquisicao, 3);
  if (comLucro)
    fLucroVal = Parte(fLucroPer, fValorAquisicao, 3);
}

void TCalculaPrecoVenda::CalculoEspecial()
{
  Aquisicao(true);
  // Tax and commission are shares of the final price, hence the division: 10 % each gives 100 / 80
  // = 1.25, and 100.00 becomes 125.00, of which 25.00 covers both.
  fFator = Cem / (Cem - (fImpVendaPer + fComissaoPer));
  fPrecoVenda = (fValorAquisicao + fCustoVal + fLucroVal) * fFator;
  fImpVendaVal = Parte(fImpVendaPer, fPrecoVenda, 3);
  fComissaoVal = Parte(fComissaoPer, fPrecoVenda, 3);
}

void TCalculaPrecoVenda::CalculoFiscal()
{
  fDescontoVal = Parte(fDescontoPer, fPrecoCompra, 2);
  fFreteVal = Parte(fFretePer, fPrecoCompra, 2);
  fSeguroVal = Parte(fSeguroPer, fPrecoCompra, 2);
  fOutrasDespVal = Parte(fOutrasDespPer, fPrecoCompra, 2);
  fValorAquisicao = fPrecoCompra - fDescontoVal + fFreteVal + fSeguroVal + fOutrasDespVal;
  fAgregacaoVal = Parte(fAgregacaoPer, fValorAquisicao, 2);
  fImpCompraVal = ((fValorAquisicao + fAgregacaoVal) * fImpCompraPer / Cem).Arredondado(2);
  fValorAquisicao += fImpCompraVal;
  const Currency soma = fImpVendaPer + fCustoPer + fLucroPer;
  // Shares adding up to 50 give a factor of 2, so an acquisition value of 100.00 sells at 200.00.
  fFator = Cem / (Cem - soma);
  fPrecoVenda = fValorAquisicao * fFator;
  fImpVendaVal = Parte(fImpVendaPer, fPrecoVenda, 2);
  fCustoVal = Parte(fCustoPer, fPrecoVenda, 2);
  fComissaoVal = Parte(fComissaoPer, fPrecoVenda, 2);
  fLucroVal = Parte(fLucroPer, fPrecoVenda, 2);
}

void TCalculaPrecoVenda::CalculoInverso()
{
  Aquisicao(false);
  fImpVendaVal = Parte(fImpVendaPer, fPrecoVenda, 3);
  fComissaoVal = Parte(fComissaoPer, fPrecoVenda, 3);
  // What is left after all deductions, negative when the price does not cover them.
  fLucroVal = fPrecoVenda - fImpVendaVal - fValorAquisicao - fCustoVal - fComissaoVal;
  if (fValorAquisicao > Currency())
    fLucroPer = fLucroVal * Cem / fValorAquisicao;
}

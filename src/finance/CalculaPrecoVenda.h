#pragma once
// The sale price from a purchase price and a chain of percentages, or the profit a given sale
// price leaves. Amounts and percentages (2.5 meaning 2.5 %) are currency values; each product and
// quotient is rounded to four decimals, half to even. No database.
#include "data/Propriedade.h"
#include "core/Currency.h"

class TCalculaPrecoVenda
{
public:
  // Components rounded to three decimals; the commission in the mark-up divisor.
  void CalculoEspecial();
  // Rounded to two decimals; sale tax, cost and profit as shares of the sale price, no IPI.
  void CalculoFiscal();
  // The profit (value and percentage) PrecoVenda leaves; with no acquisition value the
  // percentage keeps its value.
  void CalculoInverso();
  // A divisor of 0 (the shares adding up to 100 %) raises EDivByZero.

  VZ_PROPRIEDADE(Currency, PrecoCompra, {})
  VZ_PROPRIEDADE(Currency, DescontoPer, {})
  VZ_PROPRIEDADE(Currency, FretePer, {})
  VZ_PROPRIEDADE(Currency, SeguroPer, {})
  VZ_PROPRIEDADE(Currency, OutrasDespPer, {})
  VZ_PROPRIEDADE(Currency, IPIPer, {})
  VZ_PROPRIEDADE(Currency, AgregacaoPer, {})
  VZ_PROPRIEDADE(Currency, ImpCompraPer, {})
  VZ_PROPRIEDADE(Currency, ImpVendaPer, {})
  VZ_PROPRIEDADE(Currency, CustoPer, {})
  VZ_PROPRIEDADE(Currency, ComissaoPer, {})
  VZ_PROPRIEDADE(Currency, LucroPer, {})
  VZ_PROPRIEDADE(Currency, PrecoVenda, {})

public:
  Currency DescontoVal() const { return fDescontoVal; }
  Currency FreteVal() const { return fFreteVal; }
  Currency SeguroVal() const { return fSeguroVal; }
  Currency OutrasDespVal() const { return fOutrasDespVal; }
  Currency IPIVal() const { return fIPIVal; }
  Currency AgregacaoVal() const { return fAgregacaoVal; }
  Currency ImpCompraVal() const { return fImpCompraVal; }
  Currency ValorAquisicao() const { return fValorAquisicao; }
  Currency ImpVendaVal() const { return fImpVendaVal; }
  Currency CustoVal() const { return fCustoVal; }
  Currency ComissaoVal() const { return fComissaoVal; }
  Currency LucroVal() const { return fLucroVal; }
  // The mark-up factor of the last forward calculation.
  Currency Fator() const { return fFator; }

private:
  // Steps shared by CalculoEspecial and CalculoInverso: acquisition value, cost (and profit).
  void Aquisicao(bool comLucro);

  Currency fDescontoVal, fFreteVal, fSeguroVal, fOutrasDespVal, fIPIVal, fAgregacaoVal, fImpCompraVal,
      fValorAquisicao, fImpVendaVal, fCustoVal, fComissaoVal, fLucroVal, fFator;
};

#pragma once
// The taxes of one document line: subtotal, PIS, COFINS, IPI, the three poverty-fund charges,
// ICMS and ICMS under tax substitution. Pure arithmetic: no database, no dialogs, no state kept
// between lines.
#include "data/Impostos.h"
#include "core/Currency.h"

#include <QString>

namespace movimentos {

enum TRegraCalculo { rcArredondamento, rcTruncamento };

class TcalcularImpostos
{
public:
  TcalcularImpostos() = default;

  // Each setter refuses its value with EParamError and keeps the one it had.
  void SetQtde(Currency valor);
  void SetValorUnit(Currency valor);
  void SetValorDesconto(Currency valor);
  void SetValorSeguro(Currency valor);
  void SetValorOutrasDespesas(Currency valor);
  // Freight code (the codes of `modFrete`) and value; a refused value keeps both.
  void SetFrete(int modalidade, Currency valor);
  // "C" cuts the subtotal; any other text rounds it.
  void SetRegraCalculo(const QString &regra);

  Currency Qtde() const { return fQtde; }
  Currency ValorUnit() const { return fValorUnit; }
  Currency ValorDesconto() const { return fValorDesconto; }
  Currency ValorSeguro() const { return fValorSeguro; }
  Currency ValorOutrasDespesas() const { return fValorOutrasDespesas; }
  Currency ValorFrete() const { return fValorFrete; }
  int ModalidadeFrete() const { return fModalidadeFrete; }
  TRegraCalculo RegraCalculo() const { return fRegra; }

  TICMS &ICMS() { return fICMS; }
  TICMSST &ICMSST() { return fICMSST; }
  TPisCofinsIpi &PIS() { return fPIS; }
  TPisCofinsIpi &COMFINS() { return fCOFINS; }
  TPisCofinsIpi &IPI() { return fIPI; }
  TFCP &FCP() { return fFCP; }
  TFCP &FCPST() { return fFCPST; }
  TFCP &FCPSTRet() { return fFCPSTRet; }

  // Quantity × unit value to two decimals by the rule.
  Currency GetSubTotal() const;
  // Subtotal − discount + other expenses + freight; insurance is not added.
  Currency GetTotal() const;
  // Fills the holders: PIS, COFINS, IPI, the FCPs (only those with a rate above zero), ICMS, ST.
  void Calcular();
  // Quantity and unit value zero; the ICMS CST empty; bases, rates, values and percentages of all
  // eight holders zero. Discount, insurance, other expenses, freight, rule and the PIS, COFINS and
  // IPI CSTs stay.
  void Limpar();

private:
  Currency fQtde;
  Currency fValorUnit;
  Currency fValorDesconto;
  Currency fValorSeguro;
  Currency fValorOutrasDespesas;
  Currency fValorFrete;
  int fModalidadeFrete = 0;
  TRegraCalculo fRegra = rcArredondamento;
  TICMS fICMS;
  TICMSST fICMSST;
  TPisCofinsIpi fPIS;
  TPisCofinsIpi fCOFINS;
  TPisCofinsIpi fIPI;
  TFCP fFCP;
  TFCP fFCPST;
  TFCP fFCPSTRet;
};

} // namespace movimentos

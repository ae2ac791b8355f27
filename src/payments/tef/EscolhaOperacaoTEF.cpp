/*
 * Turns a card line's type, fixed instalment count and date into the list of options, then turns
 * the chosen row into a decision. The constructor fills the list once; Decidir reads it without
 * changing anything, so it can be called again after each correction by the operator.
 */
#include "payments/tef/EscolhaOperacaoTEF.h"

namespace tef {

namespace {

const TOpcaoTEF kAVista{QStringLiteral("1-À Vista"), toAV};
const TOpcaoTEF kFinancADM{QStringLiteral("2-Financ. ADM"), toFA};
const TOpcaoTEF kFinancLoja{QStringLiteral("3-Financ. Loja"), toFL};
const TOpcaoTEF kParcelamento{QStringLiteral("2-Parcelamento"), toPA};
const TOpcaoTEF kPreDatado{QStringLiteral("3-Pré-Datado"), toPD};

// Instalments start at this amount of the whole operation.
const Currency kMinimoParcelado = Currency::FromInt(10);

} // namespace

TEscolhaOperacaoTEF::TEscolhaOperacaoTEF(TTipoTransacao tipo, int qtdeParcelas, bool comData, Currency valor)
    : fTipo(tipo), fQtdeParcelas(qtdeParcelas), fValor(valor)
{
  switch (tipo) {
  case ttCredito:
    if (qtdeParcelas == 1)
      fOpcoes = {kAVista};
    else if (qtdeParcelas <= 0)
      fOpcoes = {kAVista, kFinancADM, kFinancLoja};
    else
      fOpcoes = {kFinancADM, kFinancLoja};
    break;
  case ttDebito:
    if (qtdeParcelas == 1) {
      fOpcoes = {kAVista};
      if (comData)
        fOpcoes.append(kPreDatado);
    } else if (qtdeParcelas <= 0) {
      fOpcoes = {kAVista, kParcelamento, kPreDatado};
    } else {
      fOpcoes = {kParcelamento};
    }
    break;
  case ttVoucher:
  case ttPrivateLabel:
    fOpcoes = {kAVista};
    break;
  }
}

TEscolhaOperacaoTEF::TDecisao TEscolhaOperacaoTEF::Decidir(int linha, int parcelas) const
{
  TDecisao d;
  if (linha < 0 || linha >= fOpcoes.size())
    return d;
  // With an open count every list starts with the at-sight option, so a row above 0 needs at least
  // 2 instalments. This check precedes the minimum, so the count is asked for first.
  if (fQtdeParcelas == 0 && linha > 0 && parcelas < 2) {
    d.Resultado = TResultado::PedirParcelas;
    return d;
  }
  if (linha > 0 && fValor < kMinimoParcelado) {
    d.Resultado = TResultado::ValorMinimo;
    return d;
  }
  d.Resultado = TResultado::Pronta;
  d.Parcelas = parcelas > 0 ? parcelas : 1;
  // 100.00 in 3 instalments gives 33.33.
  d.ValorParcela = Currency::FromRatio(fValor.Raw(), d.Parcelas, 2, TModoArredondamento::Abnt);
  const TTipoOperacao escolhida = fOpcoes.at(linha).Tipo;
  switch (fTipo) {
  case ttCredito:
    d.Tipo = d.Parcelas > 1 ? escolhida : toAV;
    break;
  // Row 2 (pre-dated) with 2 instalments becomes toPA; with a fixed count of 1 it stays toPD.
  case ttDebito:
    // Any debit in several instalments is an instalment debit, whichever line was chosen.
    d.Tipo = d.Parcelas > 1 ? toPA : escolhida;
    break;
  case ttVoucher:
  case ttPrivateLabel:
    d.Tipo = toAV;
    break;
  }
  return d;
}

} // namespace tef

#pragma once
// "Recibo de Conta" of the multiple receipts: the screen fills the receipt's data, shows this
// dialog modally and frees it. It stays open after printing, so the receipt can be printed again
// or on the other kind.
#include "reports/ReciboCreditoDebito.h"
#include "reports/screens/DialogoImpressao.h"

class TrptCreditoDebito : public TDialogoImpressao
{
  Q_OBJECT
public:
  explicit TrptCreditoDebito(QWidget *pai = nullptr);

  // The receipt's data; cleared on creation (date 0, texts empty, one copy, no credit, no lines).
  TDadosReciboCredDeb Dados;
  void AdicionarConta(std::unique_ptr<TContaRecCredDeb> conta) { Dados.fListaContas.push_back(std::move(conta)); }

  void BtnPrintClick() override;
};

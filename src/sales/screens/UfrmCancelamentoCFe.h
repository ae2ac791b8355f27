#pragma once
// The picker of the recent NFC-e or CF-e that may still be cancelled.
#include "sales/screens/SelecaoCupomBase.h"

namespace vendas {

class TfrmCancelamentoCFe : public TfrmSelecaoCupomBase
{
  Q_OBJECT
public:
  explicit TfrmCancelamentoCFe(QWidget *parent = nullptr);
  // The list as of now (the station's clock).
  void Filtrar();

protected:
  void showEvent(QShowEvent *e) override;
  QString MensagemVazia() const override { return TSelecaoCupons::VazioCancelamento(fTipoEmissao); }

private:
  bool fMostrado = false;
};

} // namespace vendas

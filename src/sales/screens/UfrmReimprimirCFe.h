#pragma once
// The picker of the NFC-e or CF-e of a period, for a reprint; any change of the period reads the
// list again.
#include "sales/screens/SelecaoCupomBase.h"

class QDateEdit;
class QTimeEdit;

namespace vendas {

class TfrmReimprimirCFe : public TfrmSelecaoCupomBase
{
  Q_OBJECT
public:
  explicit TfrmReimprimirCFe(QWidget *parent = nullptr);
  void Filtrar();
  void dpInicioChange();

  QDateEdit *dpInicio, *dpFim;
  QTimeEdit *tpInicio, *tpFim;

protected:
  void showEvent(QShowEvent *e) override;
  QString MensagemVazia() const override { return TSelecaoCupons::VazioReimpressao(fTipoEmissao); }

private:
  bool fPronto = false;
};

} // namespace vendas

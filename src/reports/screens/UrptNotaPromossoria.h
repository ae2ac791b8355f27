#pragma once
// "Nota Promissoria": the accounts list fills Nota, Emitente and Credor and shows the dialog
// modally. Enter prints, Esc cancels; the kind and port are proposed from the last print.
#include "reports/NotaPromissoria.h"
#include "reports/screens/DialogoImpressao.h"

class TrptNotaPromissoria : public TDialogoImpressao
{
  Q_OBJECT
public:
  using TNota = TNotaPromissoria::TNota;
  using TPessoa = TNotaPromissoria::TPessoa;

  explicit TrptNotaPromissoria(QWidget *pai = nullptr);

  TNota Nota;
  TPessoa Emitente;
  TPessoa Credor;

  void FormShow();
  void BtnPrintClick() override;

protected:
  void showEvent(QShowEvent *e) override;
};

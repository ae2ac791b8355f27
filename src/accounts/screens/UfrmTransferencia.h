#pragma once
// The transfer between two cash boxes: a withdrawal from the origin and a supply to the
// destination, each on a transfer account of the chart.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class TfrmTransferencia : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmTransferencia(QWidget *parent = nullptr);

  TComboBoxEx2 *cbCaixaOrigem;
  QLineEdit *edtContaOrigem;
  QPushButton *btnContaOrigem;
  TComboBoxEx2 *cbCaixaDestino;
  QLineEdit *edtContaDestino;
  QPushButton *btnContaDestino;
  TComboBoxEx2 *cbTipoPg;
  TEditNumericEx *edtValor;
  QPushButton *BtnOk;
  QPushButton *BtnSair;

private:
  void OkESair();
  bool Recusar(const QString &texto, QWidget *foco);
};

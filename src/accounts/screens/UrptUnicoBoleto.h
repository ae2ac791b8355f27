#pragma once
// "Único de Boleto": registered bank slips of the chosen receivables on one bank box, printed, put
// into the bank's remittance file and e-mailed to each payer.
#include "finance/Boletos.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>

class TrptUnicoBoleto : public QDialog
{
  Q_OBJECT
public:
  TrptUnicoBoleto(QWidget *parent, const QSqlDatabase &conexao);

  // Account ids joined by ",".
  QString IDs;
  QString ArqRemessa() const { return fArqRemessa; }

  TComboBoxEx2 *cbBanco;
  QRadioButton *rbReciboEntrega, *rbCarne, *rbDescriminada;
  QCheckBox *cbGerarRemessa, *cbAlterarPrazoBoleto, *cbEnviarEmail;
  QLineEdit *edtCaminhoBanco;
  QPushButton *btnCaminho;
  QLineEdit *edtAssunto;
  QPlainTextEdit *mCorpoEMail;
  QPushButton *BtnPrint, *BtnCancel;

  void BtnPrintClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  TLayoutBoleto Layout() const;

  QSqlDatabase fConexao;
  QString fArqRemessa;
  bool fMostrado = false;
};

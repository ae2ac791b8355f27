#pragma once
// "Contas a Receber(Cobrança)": the open receivable accounts grouped by customer with the
// customer's address and phones, for collection rounds by city, route or payment type.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptCobranca : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptCobranca(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtPessoas;
  QPushButton *BitBtn1;
  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QCheckBox *cbMostrarVencidas;
  QLineEdit *edtUF;
  QLineEdit *edtCidade;
  QPushButton *BitBtn2;
  QLineEdit *edtRota;
  QPushButton *btnRota;
  TComboBoxEx2 *cbFormaPgto;

  // Chosen customer id, city code and route id; empty for all.
  QString fIdPessoa, fCodCidade, fIdRota;
  int fContas = 0;
  int fClientes = 0;
  bool gZebrado = false;

  void BtnPrintClick() override;
  void BitBtn1Click();
  void BitBtn2Click();
  void btnRotaClick();

private:
  void MontarRelatorio();
};

#pragma once
// "Posição do Estoque": every product with its computed stock (all movements, optionally of one
// stock location), the price of a chosen price table and the stock value, grouped by product group.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptEstoque : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptEstoque(QWidget *pai = nullptr);

  TComboBoxEx2 *ComboGrupo;
  TComboBoxEx2 *cbEstoque;
  TComboBoxEx2 *cbTabelaPrecos;
  TRadioGroupEx *rgStatus;
  QLineEdit *edtMarca;
  QPushButton *btnMarca;
  QCheckBox *cbExibirValores;

  void BtnPrintClick() override;
  void EscolherMarca();

protected:
  void showEvent(QShowEvent *evento) override;

private:
  void MontarRelatorio();
  Currency fTotalGrupo, fTotalGeral;
  int fIdMarca = 0;
};

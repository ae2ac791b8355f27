#pragma once
// "Inventário do Estoque": the products with a positive computed stock at a chosen moment, valued at
// the purchase price, grouped by product group with group and general totals.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptInventario : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptInventario(QWidget *pai = nullptr);

  TComboBoxEx2 *cbGrupo;
  TComboBoxEx2 *cbStatus;
  TCheckListBoxEx *clbCST;
  QCheckBox *cbUtilizarCSTCadastro;
  TCheckListBoxEx *clbCfopEntrada;
  TCheckListBoxEx *clbCfopSaida;
  TDateEditEx *dpFim;
  QLineEdit *edtMarca;
  QPushButton *btnMarca;

  // Values of the current pass.
  Currency totalGrupo, totalGeral;
  // Shade the next detail line; the alternation carries on across prints of this screen.
  bool gZebrado = false;

  void BtnPrintClick() override;
  void EscolherMarca();

private:
  void MontarRelatorio();
  int fIdMarca = 0;
};

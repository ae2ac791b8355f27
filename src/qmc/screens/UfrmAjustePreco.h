#pragma once
// "Ajuste de Preços": every product sold in sizes with its base price and its whole-pizza price in
// each size, edited in one grid and saved together.
#include "foundation/screens/BaseTela.h"
#include "qmc/AjustePrecoTamanho.h"

#include <memory>

class QPushButton;
class QTableWidget;
class TComboBoxEx2;

class TfrmAjustePreco : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmAjustePreco(QWidget *parent = nullptr);

  TComboBoxEx2 *cbGrupo;
  QTableWidget *cdsProdutos;
  QPushButton *btnSalvar;
  QPushButton *btnCancelar;
  QPushButton *btnBuscar;

  void CarregarProdutos();
  void btnSalvarClick();
  void btnBuscarClick();
  // Moves the grid to the product's row; false when it is not listed.
  bool IrParaProduto(const QString &id);
  // The grid's values as lines; a cell that is no amount raises.
  QList<uAjustePreco::TLinhaAjuste> Linhas() const;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormShow() override;

private:
  int IdGrupo() const;
  std::unique_ptr<uAjustePreco::TAjustePreco> fAjuste;
  QList<uAjustePreco::TLinhaAjuste> fLinhas;
  bool fCarregando = false;
};

#pragma once
// "Item do ajuste": one counted or lost product at a stock place. For an adjustment the quantity is
// the counted one and the difference to the book stock is kept; for a loss the quantity is the
// lost one and a reason is required.
#include "operations/AjusteEstoque.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace uDtoProduto {
class TProdutoDto;
}

class TfrmAjusteItem : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmAjusteItem(QWidget *parent = nullptr);
  ~TfrmAjusteItem() override;

  std::unique_ptr<uDtoProduto::TProdutoDto> Produto;
  qint64 fId = 0;
  QString fNome;
  Currency fQuantidade;
  Currency fAjuste;
  QString fMotivo;
  TTipoItem fTipo = TTipoItem::ttAjuste;
  int fIdEstoque = 0;
  Currency fValCompra;

  void SetId(qint64 v);
  void SetNome(const QString &v);
  // Rounds to 3 decimals, loads the product line at the place when none is loaded yet, and keeps
  // the difference to its stock.
  void SetQuantidade(Currency v);
  void SetMotivo(const QString &v);
  void SetIdEstoque(int v);
  void SetValCompra(Currency v);
  // Shows the dialog in that kind; QDialog::Accepted after a save.
  int Execute(TTipoItem tipo);
  // The line the dialog holds.
  TLinhaAjuste Linha() const;

  TComboBoxEx2 *cbEstoqueOrigem;
  QLineEdit *edtId;
  QLineEdit *edtProduto;
  QPushButton *btnProduto;
  QLineEdit *edtQuantidade;
  QLineEdit *edtValCompra;
  QLabel *lblMotivo;
  QPlainTextEdit *mmMotivo;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  void btnProdutoClick();
  void BtnOkClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
};

#pragma once
// "Geração de pedidos de Compras": the products at or near their minimum stock, per supplier, with
// the quantity to buy typed on each line, turned into purchase orders.
#include "foundation/screens/BaseTela.h"
#include "stock/GeracaoCompras.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmGeracaoCompras : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmGeracaoCompras(QWidget *parent = nullptr);

  QCheckBox *cbEstoque;
  QLabel *lbQtde;
  QLineEdit *edtQtde;
  QLineEdit *edtFornecedor;
  QPushButton *BitBtn3;
  QTableWidget *DBGrid1;
  QPushButton *BtnGerar;
  QPushButton *BtnCancel;

  // The list again from the database: quantities typed so far are dropped.
  void Montar();
  void cbEstoqueClick();
  void EscolherFornecedor(qint64 id, const QString &razaoSocial);
  void BitBtn3Click();
  void BtnGerarClick();
  // The lines with the quantities typed in the grid.
  QList<uGeracaoCompras::TLinhaSugestao> Linhas() const;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormShow() override;

private:
  QList<uGeracaoCompras::TLinhaSugestao> fLinhas;
  qint64 fFornecedor = 0;
};

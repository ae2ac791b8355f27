#pragma once
// "Adição manual": one product line added by hand. A thin view over the manual-entry model; the
// caller reads (and takes over) the results after OK.
#include "sales/EntradaManual.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace vendas {

class TVendaBlo;

class TfrmEntradaManual : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmEntradaManual(QWidget *parent = nullptr);
  ~TfrmEntradaManual() override;

  void SetConector(const QSqlDatabase &aConector);
  void SetVenda(TVendaBlo *v) { fVenda = v; }
  TVendaBlo *Venda() const { return fVenda; }
  void SetTabelaPreco(const QString &t) { fModelo->TabelaPreco = t; }
  void SetTipoEmissao(TTipoEmissaoDocumento t) { fModelo->TipoEmissao = t; }
  void SetAlterarValor(bool v) { fModelo->AlterarValor = v; }
  TEntradaManual &Modelo() const { return *fModelo; }
  // Shows the model's texts and editable states.
  void Mostrar();

  QLineEdit *edtCodProd, *edtNomeProd, *edtUnidade, *edtValUn, *EdtQuantidade, *edtSubtotal, *edtpAcrescimo,
      *edtvAcrescimo, *edtpDesconto, *edtvDesconto, *edtTotal;
  QPushButton *btnProduto, *BtnOk, *BtnCancel;
  QRadioButton *rbValoUnitario, *rbQuantidade, *rbSubtotal;
  QLabel *lblBalanca;

public slots:
  void btnProdutoClick();
  void BtnOkClick();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void Ler();
  void Ajuste(QLineEdit *edit, TAjusteManual qual);

  std::unique_ptr<TEntradaManual> fModelo;
  TVendaBlo *fVenda = nullptr;
  QString fTextoAoEntrar;
};

} // namespace vendas

/*
 * Passes the order's amounts to the calculation before the dialog is shown and reads the result
 * from it afterwards. Setters and getters go straight through to fCalculo, so the dialog keeps no
 * second copy of an amount.
 */
#pragma once
// "Finalização": the payment type, the value paid with its change and the order-level surcharge
// or discount of a delivery; the rules live in the payment model, the dialog only shows them.
#include "qmc/PagamentoQmc.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TEditEx;
class TEditFiltroQmc;

class TfrmPagamento : public QDialog
{
  Q_OBJECT
public:
  TfrmPagamento(QWidget *parent, const QSqlDatabase &conexao);
  ~TfrmPagamento() override;

  // These four are to be set before showing: the subtotal, the fee and the visibility of the
  // adjustment panel are put on screen only in showEvent.
  void SetDelivery(bool v) { fCalculo->Delivery = v; }
  void SetVendaAtual(Currency v) { fCalculo->VendaAtual = v; }
  void SetSubTotal(Currency v) { fCalculo->SubTotal = v; }
  void SetTaxaEntrega(Currency v) { fCalculo->TaxaEntrega = v; }
  // The getters answer from the current state of the calculation whether or not the user
  // confirmed, so check the dialog's result first.
  Currency ValorPago() const { return fCalculo->ValorPago(); }
  Currency Troco() const { return fCalculo->Troco(); }
  Currency Desconto() const { return fCalculo->Desconto(); }
  Currency Acrescimo() const { return fCalculo->Acrescimo(); }
  QString CodTipoPG() const { return fCalculo->CodTipoPG(); }
  QString DescricaoPG() const { return fCalculo->DescricaoPG(); }
  // Although the method is const, the reference allows changes; it is valid only as long as the
  // dialog lives.
  pagamentoqmc::TCalculoPagamento &Calculo() const { return *fCalculo; }

  TEditEx *edtSubTotal;
  TEditEx *edtTaxaEntrega;
  QGroupBox *panelDesconto;
  TEditFiltroQmc *edtpAcrescimo;
  TEditFiltroQmc *edtvAcrescimo;
  TEditFiltroQmc *edtpDesconto;
  TEditFiltroQmc *edtvDesconto;
  TEditEx *edtTotalParcial;
  TEditFiltroQmc *edtValorPago;
  TEditEx *edtTotalGeral;
  TEditEx *edtTroco;
  QComboBox *cbTipoPagamento;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void Mostrar();
  void AjusteSaiu(pagamentoqmc::TCampoAjuste campo, TEditFiltroQmc *caixa);
  void BtnOkClick();

  std::unique_ptr<pagamentoqmc::TCalculoPagamento> fCalculo;
};

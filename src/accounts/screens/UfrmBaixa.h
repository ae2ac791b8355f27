#pragma once
// "Baixa": settles one open account. Receivables get the settings' discount, fine and interest;
// the settlement, its cash-book row and its remainder commit together, then the receipt prints.
#include "core/Currency.h"
#include "finance/Baixa.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class TfrmBaixa : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmBaixa(QWidget *parent = nullptr);
  TfrmBaixa(QWidget *parent, const QSqlDatabase &conexao);
  ~TfrmBaixa() override;

  // Loads the account and shows the dialog; 0 without showing it when the account cannot be settled.
  int ShowModal(const QString &idConta);
  // Settle from customer credit: the caller fills edtValPago and makes it read-only.
  bool PagoSaldo() const { return fPagoSaldo; }
  void SetPagoSaldo(bool v) { fPagoSaldo = v; }
  void calcular();

  TEditEx *edtNome, *edtParcela, *edtQtdePar, *edtDtVencimento, *edtValor;
  TEditEx *edtDesconto, *edtMulta, *edtJuros, *edtDiasAtraso, *edtHistorico;
  QLabel *LabelDiasParaOPgto;
  TButtonEditEx *edtContaCaixa;
  QComboBox *cbCaixa, *cbTipoPag;
  TDateEditEx *dtpPago;
  TEditEx *edtValDesconto, *edtValMulta, *edtValJuros, *edtValPagar, *edtValPago, *edtTroco;
  QPushButton *BtnOk, *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;

private:
  bool Carregar(const QString &idConta);
  void MostrarDias();
  void MostrarCalculados();
  void SairValor(TEditEx *edt);
  void dtpPagoChange();
  void BtnOkClick();
  void Proteger(const std::function<void()> &acao);

  QSqlDatabase fConexao;
  QString conta;
  QString fTipo;
  QString fCodTipoPgLanc;
  Currency valor, desconto, multa, juros, valPagar, valPago, troco;
  Currency fDescontoConta, fMultaConta, fJurosConta;
  std::unique_ptr<TBaixa> baixa;
  bool fPagoSaldo = false;
  bool fBaixada = false; // settled here: a second press of a double click has nothing left to do
};

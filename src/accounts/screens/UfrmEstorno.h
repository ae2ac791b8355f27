#pragma once
// "Estorno": reverses the settlement of one paid account into a cash account and a cash box, with
// a motive of at least ten characters. The caller fills the read-only fields and names the account.
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

class TfrmEstorno : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmEstorno(QWidget *parent = nullptr);
  TfrmEstorno(QWidget *parent, const QSqlDatabase &conexao);

  // The account reversed and its kind ("C" or "D"), from the caller's current row.
  void SetConta(qint64 idConta, const QString &tipo);

  TEditEx *edtNome, *edtParcela, *edtQtdePar, *edtDtVencimento, *edtValor, *edtHistorico, *edtDtBaixa;
  TEditEx *edtMotivo;
  TButtonEditEx *edtContaCaixa;
  QComboBox *cbCaixa;
  QPushButton *BtnOk, *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;

private:
  void BtnOkClick();

  QSqlDatabase fConexao;
  qint64 fIdConta = 0;
  QString fTipo;
};

#pragma once
// "Recibo de Conta": the receipt of one account on A4 or A5 paper or as dot-matrix text. The
// accounts list sets IdConta and shows it; the settle dialog sets IdConta, calls Execute and clicks
// BtnPrint without showing it, so the receipt comes out in the kind last chosen.
#include "reports/screens/DialogoImpressao.h"

#include <QSqlDatabase>

class TrptReciboConta : public TDialogoImpressao
{
  Q_OBJECT
public:
  explicit TrptReciboConta(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoPadrao());

  static QSqlDatabase ConexaoPadrao();

  QString IdConta() const { return fIdConta; }
  void SetIdConta(const QString &v) { fIdConta = v; }
  QString SQLBase() const { return fSQLBase; }

  // Applies the configuration to the controls.
  void Execute();
  void BtnPrintClick() override;

protected:
  void showEvent(QShowEvent *e) override;

private:
  QSqlDatabase fConexao;
  QString fIdConta;
  QString fSQLBase;
};

#pragma once
// "Reimpressão de Suprimento/Sangria": picks a supply or withdrawal of the station box in a
// period and hands back what its voucher needs; the caller prints it after OK.
#include "core/Currency.h"
#include "payments/ControleCaixa.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QDateTimeEdit;
class QTableView;
class TDataSet;

class TfrmReimprimirSuprimentoSangria : public QDialog
{
  Q_OBJECT
public:
  TfrmReimprimirSuprimentoSangria(const QSqlDatabase &conector, int caixaEstacao, QWidget *parent = nullptr);

  TSuprimentoSangria fTipo = ssSuprimento;
  QDateTime fData;
  Currency fValor;
  int fCaixaOrigem = 0, fCaixaDestino = 0, fOperador = 0;
  QString fLogin, fDescricaoPG;

  void Atualizar();
  void BtnOkClick();
  void SetPeriodo(const QDateTime &inicio, const QDateTime &fim);
  void SetTipoOperacao(int indice);
  TDataSet *Consulta() const { return qryLivro; }
  QTableView *Grade() const { return grdLivro; }

protected:
  void showEvent(QShowEvent *e) override;

private:
  QSqlDatabase fConector;
  int fCaixaEstacao;
  QString sCodCaixaSangria, sCodCaixaSuprimento;
  TDataSet *qryLivro;
  QTableView *grdLivro;
  QDateTimeEdit *edtInicio, *edtFim;
  QComboBox *cbTipoOperacao;
  bool fPronto = false;
};

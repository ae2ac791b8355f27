#pragma once
// "Multiplas baixas": settles several open accounts in full in one run and one commit, with one
// payment date, the charges computed for each (or zeroed for all) and, when chosen, one payment
// type and one cash box for all.
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

class TBaixa;

class TfrmMultiplasBaixas : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmMultiplasBaixas(QWidget *parent = nullptr);
  TfrmMultiplasBaixas(QWidget *parent, const QSqlDatabase &conexao);

  // Account ids separated by ","; set before showing.
  QString IDs() const { return fIDs; }
  void SetIDs(const QString &ids) { fIDs = ids; }

  TDataSet *fdmContas;
  TDBGridEx *grdContas;
  QPushButton *btnDesconto, *btnMulta, *btnJuros;
  QComboBox *cbTipoPag, *cbCaixa;
  TDateEditEx *dtpPago;
  TEditEx *edtValor, *edtDesconto, *edtMulta, *edtJuros, *edtValPagar;
  QPushButton *btnBaixar, *btnCancelar;

protected:
  void showEvent(QShowEvent *e) override;

private:
  enum TEncargo { eDesconto, eMulta, eJuros };
  void CarregarContas();
  QStringList GetListaCaixasOperador(const QString &idOperador) const;
  void PrepararBaixa(TBaixa &baixa) const;
  QString StatusTravado(qint64 idConta) const;
  void Alternar(TEncargo encargo);
  void MostrarEstado(TEncargo encargo);
  void btnBaixarClick();
  void Proteger(const std::function<void()> &acao);

  QSqlDatabase fConexao;
  QString fIDs;
  bool fZerado[3] = {false, false, false};
};

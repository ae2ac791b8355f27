#pragma once
// "Maquineta POS": choice of a registered machine for a payment request through the fiscal
// integrator. Execute counts the machines and, with exactly one, fills the outputs at once; the
// caller shows the window only when fQtde is not 1.
#include "payments/pos/MaquinetaPOS.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class TfrmSelecionaMaquinaPOS : public QDialog
{
  Q_OBJECT
public:
  // conexao: the data module's when invalid.
  explicit TfrmSelecionaMaquinaPOS(QWidget *parent = nullptr, const QSqlDatabase &conexao = {});

  void Execute();

  int fQtde = 0;
  int fidMaquineta = 0;
  QString fChaveRequisicao;
  QString fSerial;
  QString fCodigoEstabelecimento;
  QString fAdquirente;

  QTableWidget *grdMaquinas;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;

  void BtnOkClick();

  // A machine chosen as the payment requests need it: with one registered it is taken at once,
  // otherwise the window is shown. False when none was chosen.
  static bool Escolher(const QSqlDatabase &conexao, pos::TMaquinetaPOS &escolhida, bool *mostrada = nullptr);

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void Preencher(int linha);

  QSqlDatabase fConexao;
  QList<pos::TMaquinetaPOS> fMaquinas;
};

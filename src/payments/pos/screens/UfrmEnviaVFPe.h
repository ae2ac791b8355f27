#pragma once
// "Enviar Pagamento Fiscal": the coupons of the period whose card payments are not yet registered
// with the fiscal validator; OK registers one payment group with typed card data, "Transmitir
// Todos" registers the first group of every listed coupon with one POS machine.
#include "fiscal/sat/EnvioVFPe.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDateEditEx;

namespace sat {
class ISat;
}

class TfrmEnviaVFPe : public QDialog
{
  Q_OBJECT
public:
  // sat: the program's SAT object.
  TfrmEnviaVFPe(sat::ISat *sat, const QSqlDatabase &conector, QWidget *parent = nullptr);

  QSqlDatabase Conector;

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QLineEdit *edtNomePessoa;
  QPushButton *btnSolicitante;
  QTableWidget *DBGridEx1;
  QPushButton *btnEmitirTodos;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;

  void AtualizarLista();
  void BtnOkClick();
  void btnEmitirTodosClick();
  void btnSolicitanteClick();
  const QList<sat::TCupomVFPe> &Cupons() const { return fCupons; }

  // Tests: the choice of a payment group in place of the lookup list (-1 cancels).
  std::function<int(const QList<sat::TContaVFPe> &)> EscolherConta;

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  // The chosen group as a line in LstFormaPgto; false when the lookup was cancelled.
  bool SelecionarConta();
  void Proteger(const std::function<void()> &f);

  sat::ISat *fSat;
  QList<sat::TCupomVFPe> fCupons;
  // The lines of one OK run, referring to FormaPgto, which owns the line.
  QList<sat::TFormaPgtoVFPe *> LstFormaPgto;
  std::unique_ptr<sat::TFormaPgtoVFPe> FormaPgto;
};

#pragma once
// "Fechamento de Deliverys": when a deliverer comes back, his orders still out for delivery, the
// money he must return, and the close of each order into the counter sale. The rows, filter,
// totals and the close live in TFechamentoDeliverys.
#include "foundation/screens/BaseTela.h"
#include "qmc/FechamentoDeliverys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class TCampoEntregador;
class TModeloItensQmc;

class TfrmFechamentoDelivery : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmFechamentoDelivery(QWidget *parent = nullptr);

  // Rows of the list's orders out for delivery; no deliverer chosen yet.
  void Execute(const TListaDeliverysDto &ListaDelivery);

  TFechamentoDeliverys &Fechamento() { return fFechamento; }
  // Every activation: the orders read again, the filter and the totals.
  void FormActivate();
  void btnGarcomClick();
  void btnFecharClick();
  void btnBuscarClick();

  TCampoEntregador *edtGarcom;
  QPushButton *btnGarcom;
  QTableView *cxGrid1;
  QLineEdit *edtValorDeliverys;
  QLineEdit *edtTroco;
  QLineEdit *edtValorTotal;
  QPushButton *btnFechar;
  QPushButton *btnBuscar;

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  // The grid shows the rows that pass the filter; the totals as last worked out.
  void Mostrar();

  QSqlDatabase fConexao;
  TFechamentoDeliverys fFechamento;
  TModeloItensQmc *fModelo;
  QList<int> fVisiveis;
};

#pragma once
// The price-table list of the lookup: "Padrão" (0) and the active tables. Keys typed on the grid
// go to the filter, which is applied a second after the last key (Enter at once).
#include "stock/screens/ListaEscolhaTabela.h"

class QLineEdit;
class QTimer;

class TfrmTabelaPreco : public TListaEscolhaTabela
{
  Q_OBJECT
public:
  TfrmTabelaPreco(QWidget *parent, const QSqlDatabase &conexao, int preselecionada);

  QLineEdit *edtFiltro;
  QTimer *Timer1;
  // Reads the tables that match the filter (id or description), "Padrão" first.
  void Atualizar();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QString fFiltroAplicado;
};

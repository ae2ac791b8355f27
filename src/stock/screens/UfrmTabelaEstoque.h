#pragma once
// The stock-place list of the lookup: the active places; the grid only selects.
#include "stock/screens/ListaEscolhaTabela.h"

class TfrmTabelaEstoque : public TListaEscolhaTabela
{
  Q_OBJECT
public:
  TfrmTabelaEstoque(QWidget *parent, const QSqlDatabase &conexao);
  // Reads the active places again.
  void Atualizar();
};

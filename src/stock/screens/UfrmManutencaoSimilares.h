#pragma once
// "Lista Atualização de Similares": the products sharing a similarity number, each with the mark
// "Atualizar" that lets the price screen give it the same prices. The marks go back to the price
// screen's list on "Gravar"; "Sair" leaves the list as it was.
#include "stock/screens/TelaSairSemSalvar.h"

class QPushButton;
class QTableWidget;
class TDataSet;

class TfrmManutencaoSimilares : public TTelaSairSemSalvar
{
  Q_OBJECT
public:
  explicit TfrmManutencaoSimilares(QWidget *parent = nullptr);

  // The rows of the list (ID, descricao, Atualizar, idSimilar) with that similarity number.
  void Abrir(TDataSet *lista, int idSimilar);
  void BtnOkClick() override;

  QTableWidget *cxGrid1;

private:
  TDataSet *fLista = nullptr;
  int fIdSimilar = 0;
};

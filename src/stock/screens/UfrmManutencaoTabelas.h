#pragma once
// "Manutenção Tabelas de Preço": one product's rows in the price tables, with the margin each price
// gives over the acquisition value. Prices edited here stay in the screen until "Gravar" writes
// them together; "Sair" drops them.
#include "stock/screens/TelaSairSemSalvar.h"
#include "stock/ManutencaoPreco.h"

class QPushButton;
class QTableWidget;

class TfrmManutencaoTabelas : public TTelaSairSemSalvar
{
  Q_OBJECT
public:
  explicit TfrmManutencaoTabelas(QWidget *parent = nullptr);

  // The rows of that product (the edits so far are dropped).
  void Abrir(qint64 idProduto);
  qint64 Produto() const { return fProduto; }
  // The price typed in a row: the margin follows. False (with the message) when it is no amount.
  bool EditarPreco(int linha, const QString &texto);
  void BtnOkClick() override;
  const QList<uManutencaoPreco::TLinhaTabela> &Linhas() const { return fLinhas; }

  QTableWidget *cxGrid1;

private:
  void Mostrar();
  QList<uManutencaoPreco::TLinhaTabela> fLinhas;
  qint64 fProduto = 0;
  bool fMostrando = false;
};

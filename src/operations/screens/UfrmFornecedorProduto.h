#pragma once
// The items of suppliers' documents still without a tie: each is tied to an own product
// ("Atribuir") or marked for a new one ("Cadastrar"), with its conversion factor, and "Gravar"
// saves the ties (each committed by itself) and closes with OK.
#include "operations/VinculoFornecedor.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QPushButton;
class TDataSet;
class TDBGridEx;

class TfrmFornecedorProduto : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmFornecedorProduto(QWidget *parent = nullptr);

  // Fills the grid from the list, which stays the caller's.
  void Execute(const QList<importacaonfe::TFornecedorProduto> &aLstFP);

  // The product list of "Atribuir": the chosen product id, or none. Tests put their own choice here.
  std::function<std::optional<qint64>(QWidget *pai)> EscolherProduto;

  // Ties the current row to that product ("Atribuir" once a product is chosen).
  void Atribuir(qint64 idProduto);
  void btnAtribuirClick();
  // Checks every row, then saves row by row; true when all were saved (the window then closes).
  bool Gravar();

  TDataSet *cds;
  TDBGridEx *grid;
  QPushButton *btnAtribuir;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Mostrar(const QString &texto, int icone);
  QList<importacaonfe::TFornecedorProduto> fLista;
};

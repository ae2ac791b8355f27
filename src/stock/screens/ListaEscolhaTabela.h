#pragma once
// The small modal lists of the lookup (stock places, price tables): an id and a name per row,
// "Ok e Sair" and "Cancelar"; Enter confirms and Esc cancels.
#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class TListaEscolhaTabela : public QDialog
{
  Q_OBJECT
public:
  TListaEscolhaTabela(QWidget *parent, const QSqlDatabase &conexao, const QString &titulo, const QString &coluna);

  QTableWidget *grdTabela;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  // The id of the current row; -1 when there is none.
  int IdEscolhido() const;
  // Moves to the row of that id (the first row when none has it).
  void Posicionar(int id);

protected:
  // Fills the rows: id and name.
  void Preencher(const QList<QPair<int, QString>> &linhas);
  QSqlDatabase fConexao;
};

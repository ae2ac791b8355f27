/*
 * Offers the active stocks, ordered by ID, in a pick list that is filled on construction and
 * accepted by a double click.
 */
#include "stock/screens/UfrmTabelaEstoque.h"

#include "stock/ApoioEstoque.h"

TfrmTabelaEstoque::TfrmTabelaEstoque(QWidget *parent, const QSqlDatabase &conexao)
    : TListaEscolhaTabela(parent, conexao, QStringLiteral("Tabela de Estoque"), QStringLiteral("Estoque"))
{
  Atualizar();
  connect(grdTabela, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

void TfrmTabelaEstoque::Atualizar()
{
  QList<QPair<int, QString>> linhas;
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque"));
  while (q.next())
    linhas << qMakePair(q.value(0).toInt(), q.value(1).toString());
  // The rows are already copied into linhas, so the query can end before the grid is filled.
  q.finish();
  Preencher(linhas);
}

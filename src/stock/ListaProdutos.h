#pragma once
// The product list and the transfer of products between groups, without widgets: the list's
// filter, the barcode search, the stock colouring and sort toggle, the transfer screen's search
// and the transfer itself.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;

namespace uListaProdutos {

// The list's condition: never a product the system created (`automatico` "S"); the group when
// idGrupo is 0 or more; the status letter when A or I. The values are bound on consulta.
QString CondicaoLista(int idGrupo, const QString &status, TDataSet &consulta);
// The condition after a choice in the search: from that product on, system products still left out.
QString CondicaoAPartirDe(qint64 idProduto, TDataSet &consulta);

// The products whose main or extra barcode is the text (bound), of that status when not empty.
QList<qint64> ProdutosPorCodigoBarras(const QSqlDatabase &conexao, const QString &codigo, const QString &status);
// The message for a barcode on two or more products.
QString MensagemCodigoRepetido(const QList<qint64> &ids);

// Red row: a stock that is not null and below the minimum.
bool EstoqueAbaixoDoMinimo(const QVariant &estoque, const QVariant &minimo);
// A header click: the same field turns descending (":D"), any other field ascending.
QString OrdemAlternada(const QString &ordemAtual, const QString &campo);

// The transfer screen's LIKE pattern: trimmed, blanks as "%", "%" before and after.
QString PadraoBusca(const QString &texto);
// Its query over the active products: the pattern as :busca, the group as :grupo when given.
QStringList ConsultaTransferencia(bool comGrupo);

// Moves the products to the group in one unit of work: a product that is gone, or any error,
// rolls every move back and raises "Erro ao Transferir produtos." and a line break before the
// reason.
void TransferirProdutos(const QSqlDatabase &conexao, const QList<qint64> &ids, int idGrupoDestino);

} // namespace uListaProdutos

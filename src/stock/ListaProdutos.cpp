/*
 * Builds the filter for the product list, searches products by barcode, and moves products between
 * groups. The condition functions return SQL text that refers to produtos by the alias p and bind
 * their values on the caller's dataset, so text and dataset have to be used together. The barcode
 * search and the transfer run their own statements on the connection they are given. The remaining
 * functions are pure calculations on their arguments, and nothing is kept between calls.
 */
#include "stock/ListaProdutos.h"

#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"

namespace uListaProdutos {

namespace {
// The IS NULL test is needed because NULL <> 'S' is not true in SQL, so products with a null flag
// would drop out of the list.
const QString kNaoAutomatico = QStringLiteral("(p.automatico IS NULL OR p.automatico <> 'S')");
}

QString CondicaoLista(int idGrupo, const QString &status, TDataSet &consulta)
{
  QString c = kNaoAutomatico;
  // Group 0 is a real filter value; only a negative id leaves the group out.
  if (idGrupo >= 0) {
    c += QStringLiteral(" AND p.idgrupoProduto = :vzListaGrupo");
    consulta.SetParam(QStringLiteral("vzListaGrupo"), idGrupo);
  }
  // The status list offers A and I; anything else lists every status.
  if (status == QLatin1String("A") || status == QLatin1String("I")) {
    c += QStringLiteral(" AND p.status = :vzListaStatus");
    consulta.SetParam(QStringLiteral("vzListaStatus"), status);
  }
  return c;
}

QString CondicaoAPartirDe(qint64 idProduto, TDataSet &consulta)
{
  consulta.SetParam(QStringLiteral("vzListaDesde"), idProduto);
  return kNaoAutomatico + QStringLiteral(" AND p.idProduto >= :vzListaDesde");
}

QList<qint64> ProdutosPorCodigoBarras(const QSqlDatabase &conexao, const QString &codigo, const QString &status)
{
  QList<qint64> ids;
  // EXISTS instead of a join returns a product once even when several of its extra barcodes match.
  // The OR sits in its own parentheses so that the status condition added below applies to both
  // halves.
  const QString sql =
      QStringLiteral("SELECT p.idProduto FROM produtos p WHERE (p.codBarras = :c OR EXISTS (SELECT 1 FROM produtos_barras pb "
                     "WHERE pb.idProduto = p.idProduto AND pb.codBarras = :c2))");
  QSqlQuery q = status.isEmpty()
                    ? uEstoqueApoio::Executar(conexao, sql + QStringLiteral(" ORDER BY p.idProduto"), {{"c", codigo}, {"c2", codigo}})
                    : uEstoqueApoio::Executar(conexao, sql + QStringLiteral(" AND p.status = :s ORDER BY p.idProduto"),
                                              {{"c", codigo}, {"c2", codigo}, {"s", status}});
  while (q.next())
    ids << q.value(0).toLongLong();
  q.finish();
  return ids;
}

QString MensagemCodigoRepetido(const QList<qint64> &ids)
{
  QStringList t;
  for (qint64 id : ids)
    t << QString::number(id);
  return QStringLiteral("O código de barras digitado está sendo usado por mais de um produto.\nPor favor, entre em contato "
                        "com o suporte técnico\n\nID dos produtos: ") +
         t.join(QStringLiteral(", "));
}

bool EstoqueAbaixoDoMinimo(const QVariant &estoque, const QVariant &minimo)
{
  // An unknown stock is never low. A null minimum counts as zero, so then only a negative stock is
  // below it; a stock equal to the minimum is not.
  if (estoque.isNull() || !estoque.isValid())
    return false;
  Currency e, m;
  if (!Currency::TryParse(estoque.toString(), e))
    return false;
  if (!minimo.isNull())
    Currency::TryParse(minimo.toString(), m);
  return e < m;
}

QString OrdemAlternada(const QString &ordemAtual, const QString &campo)
{
  // Clicking "nome" three times gives "nome", "nome:D" and "nome" again, because "nome:D" no
  // longer equals the field name.
  return ordemAtual == campo ? campo + QStringLiteral(":D") : campo;
}

QString PadraoBusca(const QString &texto)
{
  // " arroz 5kg " becomes "%arroz%5kg%", so the words must appear in that order with anything
  // between them. An empty text becomes "%%", which matches every non-null value.
  return u'%' + QString(texto.trimmed()).replace(u' ', u'%') + u'%';
}

QStringList ConsultaTransferencia(bool comGrupo)
{
  QStringList sql{
      QStringLiteral("SELECT p.idProduto, p.idgrupoProduto, g.descricao AS nomeGrupo, p.nome, p.descricao, p.referencia, p.un,"),
      QStringLiteral("  p.valCompra, p.valVenda"),
      QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON (g.idgrupoProduto = p.idgrupoProduto)"),
      QStringLiteral("WHERE p.status = 'A'"),
      QStringLiteral("  AND (p.idProduto LIKE :busca OR p.idgrupoProduto LIKE :busca OR g.descricao LIKE :busca OR "
                     "p.nome LIKE :busca OR p.descricao LIKE :busca OR p.referencia LIKE :busca OR p.un LIKE :busca OR "
                     "p.valCompra LIKE :busca OR p.valVenda LIKE :busca)")};
  // With comGrupo the caller must also bind :grupo. The search terms above are parenthesised, so
  // this condition limits all of them.
  if (comGrupo)
    sql << QStringLiteral("  AND p.idgrupoProduto = :grupo");
  sql << QStringLiteral("ORDER BY p.idProduto");
  return sql;
}

void TransferirProdutos(const QSqlDatabase &conexao, const QList<qint64> &ids, int idGrupoDestino)
{
  try {
    // The transaction lives inside the try block, so it is already undone when the handler below
    // builds its message.
    TTransacao t(conexao);
    for (qint64 id : ids) {
      QSqlQuery q = uEstoqueApoio::Executar(conexao, QStringLiteral("UPDATE produtos SET idgrupoProduto = :g WHERE idProduto = :p"),
                                            {{"g", idGrupoDestino}, {"p", id}});
      // Zero affected rows can also mean that the product is already in the target group, so the
      // count below tells that case from a product that is gone.
      if (q.numRowsAffected() == 0) {
        QSqlQuery e = uEstoqueApoio::Executar(conexao, QStringLiteral("SELECT COUNT(*) FROM produtos WHERE idProduto = :p"),
                                              {{"p", id}});
        if (!(e.next() && e.value(0).toInt() > 0))
          throw EDatabaseError(QStringLiteral("O produto ") + QString::number(id) + QStringLiteral(" não existe mais."));
      }
    }
    t.commit();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro ao Transferir produtos.\n") + ExceptionMessage(e));
  }
}

} // namespace uListaProdutos

#include "stock/GeracaoCompras.h"

#include "core/Clock.h"
#include "platform/db/LimitesColunas.h"
#include "stock/ApoioEstoque.h"

namespace uGeracaoCompras {

Currency MargemDigitada(const QString &texto)
{
  Currency m;
  if (!Currency::TryParse(texto.trimmed(), m))
    return Currency();
  return m.Arredondado(4);
}

QList<TLinhaSugestao> Sugestao(const QSqlDatabase &conexao, bool somenteMinimo, Currency margem, qint64 idFornecedor)
{
  QString sql = QStringLiteral(
      "SELECT pr.idProduto, pr.nome, pre.estoque, pr.EstoqueMin, pe.idPessoa AS idFornecedor, pr.valVenda, "
      "pe.razaoSocial FROM produtos pr "
      "LEFT JOIN produtos_estoque pre ON pre.idProduto = pr.idProduto "
      "LEFT JOIN fornecedor_produtos fp ON fp.idProduto = pr.idProduto "
      "INNER JOIN pessoas pe ON pe.idPessoa = fp.idPessoa "
      "WHERE pr.status = 'A' ");
  // A product without a stock row compares as null: never listed.
  sql += somenteMinimo ? QStringLiteral("AND pre.estoque <= pr.EstoqueMin ")
                       : QStringLiteral("AND pre.estoque <= pr.EstoqueMin + CAST(:margem AS DECIMAL(20,4)) ");
  if (idFornecedor != 0)
    sql += QStringLiteral("AND fp.idPessoa = :fornecedor ");
  sql += QStringLiteral("ORDER BY fp.idPessoa, pr.nome");
  QSqlQuery q = uEstoqueApoio::Executar(conexao, sql,
                                        {{"margem", margem.ToFixed(4)}, {"fornecedor", idFornecedor}});
  QList<TLinhaSugestao> linhas;
  while (q.next()) {
    TLinhaSugestao l;
    l.idProduto = q.value(0).toLongLong();
    l.nome = q.value(1).toString().left(50);
    l.estoque = uEstoqueApoio::MoedaDe(q.value(2));
    l.estoqueMin = uEstoqueApoio::MoedaDe(q.value(3));
    l.idFornecedor = q.value(4).toLongLong();
    l.ValUn = uEstoqueApoio::MoedaDe(q.value(5));
    l.razaoSocial = q.value(6).toString().left(45);
    linhas << l;
  }
  q.finish();
  EncerrarLeitura(q, conexao);
  return linhas;
}

int GerarPedidos(const QSqlDatabase &conexao, const QList<TLinhaSugestao> &linhas)
{
  TTransacao transacao(conexao);
  const QDateTime agora = vz::Now();
  int pedidos = 0;
  qint64 idCompra = 0;
  qint64 fornecedor = 0;
  int item = 0;
  Currency total;
  for (const TLinhaSugestao &l : linhas) {
    if (l.QtdeCompra <= Currency())
      continue;
    if (pedidos == 0 || l.idFornecedor != fornecedor) {
      QSqlQuery q = uEstoqueApoio::Executar(conexao,
          QStringLiteral("INSERT INTO compras (idPessoa, status, dtEmissao, hrEmissao, vTotal) "
                         "VALUES (:pessoa, 'A', :data, :hora, 0)"),
          {{"pessoa", l.idFornecedor}, {"data", agora.date()}, {"hora", agora.time().toString(u"HH:mm:ss")}});
      idCompra = q.lastInsertId().toLongLong();
      q.finish();
      fornecedor = l.idFornecedor;
      item = 0;
      total = Currency();
      ++pedidos;
    }
    ++item;
    const Currency subTotal = l.ValUn * l.QtdeCompra;
    // The session clips what a column cannot hold: a quantity too big is refused instead.
    VerificarLimitesColunas(conexao, QStringLiteral("itens_compras"),
                            {{QStringLiteral("qtde"), QStringLiteral("Qtde"), l.QtdeCompra.ToFixed(4)},
                             {QStringLiteral("subTotal"), QStringLiteral("SubTotal"), subTotal.ToFixed(4)}});
    VerificarLimitesColunas(conexao, QStringLiteral("compras"),
                            {{QStringLiteral("vTotal"), QStringLiteral("Total"), (total + subTotal).ToFixed(4)}});
    uEstoqueApoio::Executar(conexao,
        QStringLiteral("INSERT INTO itens_compras (idCompra, idItem, idProduto, qtde, valUn, subTotal) "
                       "VALUES (:compra, :item, :produto, :qtde, :valUn, :subTotal)"),
        {{"compra", idCompra}, {"item", item}, {"produto", l.idProduto}, {"qtde", l.QtdeCompra.ToFixed(4)},
         {"valUn", l.ValUn.ToFixed(4)}, {"subTotal", subTotal.ToFixed(4)}});
    total += subTotal;
    uEstoqueApoio::Executar(conexao, QStringLiteral("UPDATE compras SET vTotal = :total WHERE idCompra = :compra"),
                            {{"total", total.ToFixed(4)}, {"compra", idCompra}});
  }
  transacao.commit();
  return pedidos;
}

} // namespace uGeracaoCompras

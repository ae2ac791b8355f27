#include "sped/SaldoEstoque.h"

namespace efd {

QString SqlSaldoNaData()
{
  return QStringLiteral(
      "SELECT s.idProduto, SUM(s.q) AS saldo FROM ("
      "SELECT i.idProduto, IF(m.modoMov = 'E', i.qtde, -i.qtde) AS q FROM itens i "
      "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
      "LEFT JOIN cfops c ON c.codCfop = i.codCfop "
      "WHERE m.stMov = 'E' AND i.cancelado = 'N' AND m.dtMovimentacao <= ? "
      "AND (i.codCfop IS NULL OR i.codCfop = '' OR c.codCfop IS NULL OR c.estoque = 0) "
      "UNION ALL "
      "SELECT ic.idProduto, -ic.qtde FROM itens_composicao ic "
      "JOIN movimentacao m ON m.idMovimentacao = ic.idMovimentacao WHERE m.dtMovimentacao <= ?"
      ") s GROUP BY s.idProduto HAVING SUM(s.q) > 0");
}

QVariantList ValoresSaldoNaData(const QDate &data)
{
  return {data, data};
}

} // namespace efd

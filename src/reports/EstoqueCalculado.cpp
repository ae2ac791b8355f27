#include "reports/EstoqueCalculado.h"

QString ExpressaoEstoqueCalculado(const TFiltroEstoqueCalculado &f, QVariantMap &valores)
{
  const bool limite = f.Momento.isValid();
  if (limite)
    valores.insert(QStringLiteral("ecMomento"), f.Momento);
  if (f.IdEstoque > 0)
    valores.insert(QStringLiteral("ecEstoque"), f.IdEstoque);
  QString m = QStringLiteral(
      "(SELECT SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) FROM itens i"
      " JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"
      " LEFT JOIN cfops cf ON cf.codCfop = i.codCfop"
      " WHERE i.idProduto = p.idProduto AND m.stMov = 'E' AND i.cancelado = 'N'"
      " AND (COALESCE(i.codCfop, '') = '' OR cf.estoque = 0)");
  if (limite)
    m += QStringLiteral(" AND ADDTIME(m.dtMovimentacao, COALESCE(m.hrMovimentacao, COALESCE(m.hrEmissao, 0))) <= :ecMomento");
  if (!f.Cfops.isEmpty())
    m += QStringLiteral(" AND i.codCfop") + QStringLiteral(" IN ") + EmLista(QStringLiteral("ecCfop"), f.Cfops, valores);
  if (!f.CstsItens.isEmpty())
    m += (f.Crt == 3 ? QStringLiteral(" AND SUBSTRING(i.cstICMS, 2, 2)") : QStringLiteral(" AND i.cstICMS")) +
         QStringLiteral(" IN ") + EmLista(QStringLiteral("ecCst"), f.CstsItens, valores);
  if (f.SomenteGrupoNaoServico)
    m += QStringLiteral(" AND gp.tipo <> 'S'");
  if (f.IdEstoque > 0)
    m += QStringLiteral(" AND i.idEstoque = :ecEstoque");
  m += u')';
  QString k = QStringLiteral(
      "(SELECT SUM(ic.qtde) FROM itens_composicao ic"
      " JOIN movimentacao mc ON mc.idMovimentacao = ic.idMovimentacao"
      " WHERE ic.idProduto = p.idProduto");
  if (limite)
    k += QStringLiteral(" AND ADDTIME(mc.dtMovimentacao, COALESCE(mc.hrMovimentacao, COALESCE(mc.hrEmissao, 0))) <= :ecMomento");
  if (f.IdEstoque > 0)
    k += QStringLiteral(" AND ic.idEstoque = :ecEstoque");
  k += u')';
  return QStringLiteral(
             "IF(COALESCE((SELECT MAX(cg.valor) FROM configuracoes cg WHERE cg.grupo = 'ESTOQUE'"
             " AND cg.chave = 'CALCULAR_PRODUCAO_PROPRIA'), 'N') = 'N' AND COALESCE(p.tpManufatura, '') <> 'T', 0, "
             "COALESCE(") +
         m + QStringLiteral(", 0) - COALESCE(") + k + QStringLiteral(", 0))");
}

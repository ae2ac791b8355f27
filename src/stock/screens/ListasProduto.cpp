#include "stock/screens/ListasProduto.h"

namespace uListasProduto {

std::optional<QVariantMap> Escolher(QObject *dono, const QSqlDatabase &conexao, const QString &titulo,
                                    const QStringList &linhas, int linhaFiltro, const QVariantMap &parametros)
{
  uEstoque::IEscolhaEstoque *e = uEstoque::EscolhaEstoque();
  if (!e)
    return std::nullopt;
  uEstoque::TPedidoListaProdutos p;
  p.Dono = dono;
  p.Conexao = conexao;
  p.Titulo = titulo;
  p.Linhas = linhas;
  p.LinhaFiltro = linhaFiltro;
  p.Parametros = parametros;
  return e->EscolherProduto(p);
}

std::optional<QVariantMap> EscolherNaturezaReceita(QObject *dono, const QSqlDatabase &conexao, const QString &cst)
{
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de Natureza de Receita"),
                  {QStringLiteral("SELECT idNatReceita AS `Cód. Fiscal`, natReceita AS `Cód. Natureza da Receita`, "
                                  "descricao AS `Descrição`"),
                   QStringLiteral("FROM nat_receita"), QStringLiteral("WHERE cst = :cst"),
                   QStringLiteral("  AND (idNatReceita LIKE '%%' OR natReceita LIKE '%%' OR descricao LIKE '%%')")},
                  3, {{QStringLiteral("cst"), cst}});
}

} // namespace uListasProduto

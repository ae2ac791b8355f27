#include "stock/screens/ListasProduto.h"

#include "foundation/Configuracoes.h"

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

std::optional<QVariantMap> EscolherCfopSaida(QObject *dono, const QSqlDatabase &conexao)
{
  const bool nfce = GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), false, conexao).toBool();
  QStringList sql{QStringLiteral("SELECT codCfop AS CFOP, descricao AS `Descrição`"), QStringLiteral("FROM cfops"),
                  QStringLiteral("WHERE SUBSTRING(codCfop, 1, 1) = '5'"),
                  QStringLiteral("  AND (codCfop LIKE '%%' OR descricao LIKE '%%')")};
  QVariantMap p;
  if (nfce) {
    sql << QStringLiteral("  AND idNatOp = :natOp");
    p.insert(QStringLiteral("natOp"), GetConfig(QStringLiteral("NFCe"), QStringLiteral("natOp"), 0, conexao).toInt());
  }
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de CFOPs"), sql, 3, p);
}

} // namespace uListasProduto

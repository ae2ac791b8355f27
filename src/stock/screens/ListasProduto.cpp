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

} // namespace uListasProduto

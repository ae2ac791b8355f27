#include "stock/TerminalConsulta.h"

#include "stock/ApoioEstoque.h"
#include "stock/ArquivosTexto.h"

#include <QFileInfo>

namespace uTerminalConsulta {

using namespace uArquivosTexto;

TTerminalGertec::TTerminalGertec(const QSqlDatabase &conexao) : fConexao(conexao) {}

QStringList TTerminalGertec::Linhas(const QSqlDatabase &conexao)
{
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT codBarras, nome, valVenda FROM produtos "
                     "WHERE codBarras IS NOT NULL AND codBarras <> '' AND status = 'A' ORDER BY codBarras"));
  QStringList linhas;
  while (q.next()) {
    // The reader splits fields at "|" and lines at line breaks: neither may come from a name.
    const QString nome = SemControles(q.value(1).toString()).replace(u'|', u' ');
    const QString barras = SemControles(q.value(0).toString()).replace(u'|', u' ');
    linhas << barras + u'|' + nome + QStringLiteral("|R$ ") + PrecoVirgula(uEstoqueApoio::MoedaDe(q.value(2))) +
                  u'|';
  }
  q.finish();
  EncerrarLeitura(q, conexao);
  return linhas;
}

TReturnBoolean TTerminalGertec::Salvar(const QString &pasta)
{
  TReturnBoolean r;
  r.Clear();
  if (!QFileInfo(PastaLocal(pasta)).isDir()) {
    r.Mensage = QStringLiteral("pasta não encontrada.\r") + pasta;
    return r;
  }
  const QStringList linhas = Linhas(fConexao);
  if (linhas.isEmpty()) {
    r.Mensage = QStringLiteral("Não existem produtos a serem adicionados.\rPara ser incluido no terminal de consulta "
                               "o produto deve estar ativo e possuir um código de barras EAN 13");
    return r;
  }
  GravarLinhas(CaminhoArquivo(pasta, QStringLiteral("PRICETAB.TXT")), linhas);
  r.HasError = false;
  r.Value = true;
  r.Mensage = QStringLiteral("Arquivo criado com sucesso!");
  return r;
}

} // namespace uTerminalConsulta

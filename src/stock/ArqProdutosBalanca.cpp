/*
 * Turns the products marked for the scales into fixed-width lines and saves them in the load
 * folder. ProdutosBalanca reads the list, CriarArquivo picks the writer, SetListaProdutos has the
 * writer's Linha format each product, and Salvar writes the result under the writer's NomeArquivo.
 * SetListaProdutos must come before Salvar, which writes only the lines already formatted. Folder
 * and maker are kept as settings between runs.
 */
#include "stock/ArqProdutosBalanca.h"

#include "foundation/Configuracoes.h"
#include "stock/ApoioEstoque.h"
#include "stock/ArquivosTexto.h"

#include <QFileInfo>

namespace uArqProdutosBalanca {

using namespace uArquivosTexto;

namespace {

QString CodigoToledo(TTipoVenda t)
{
  switch (t) {
  case TTipoVenda::tvPorPeso: return QStringLiteral("0");
  case TTipoVenda::tvPorUnidade: return QStringLiteral("1");
  case TTipoVenda::tvPorPesoEAN13: return QStringLiteral("2");
  case TTipoVenda::tvPorPesoGlaciado: return QStringLiteral("3");
  case TTipoVenda::tvPorPesoDrenado: return QStringLiteral("4");
  case TTipoVenda::tvPorUnidadeEAN13: return QStringLiteral("5");
  }
  // Reached only by a value outside the enumeration, which is then sold by unit.
  return QStringLiteral("1");
}

// The scale prints the description as one line: no control character may reach the file.
QString Descricao(const QString &texto, int largura) { return CampoTexto(SemControles(texto), largura); }

} // namespace

TTipoVenda TipoVendaDaUnidade(const QString &un)
{
  // The comparison is exact after the change of case: "Kg" is by weight, while "KG " and "KGS" are
  // by unit.
  return un.toUpper() == QStringLiteral("KG") ? TTipoVenda::tvPorPeso : TTipoVenda::tvPorUnidade;
}

void AArqProdutos::SetListaProdutos(const TListaProdutos &lista)
{
  // Lines are formatted now, so later changes to the list do not reach the file. Each position
  // must hold a product, since its pointer is dereferenced.
  fArquivo.clear();
  for (int i = 0; i < lista.Count(); ++i)
    fArquivo << Linha(*lista.GetObject(i));
}

void AArqProdutos::Salvar(const QString &pasta)
{
  // The test and CaminhoArquivo both use PastaLocal, so the folder checked is the folder written.
  if (pasta.trimmed().isEmpty() || !QFileInfo(PastaLocal(pasta)).isDir())
    throw Exception(QStringLiteral("Pasta não encontrada."));
  GravarLinhas(CaminhoArquivo(pasta, NomeArquivo()), fArquivo);
}

QString TArqProdutosToledo::Linha(const TProduto &p) const
{
  // The columns are 2+1+6+6+3+25+25+15 = 83 wide. Product 123 by weight at 7,99 for 5 days begins
  // "01" "0" "000123" "000799" "005". ZerosEsquerda does not cut, so the width holds for ids to
  // 999999 and prices to 9999,99.
  return ZerosEsquerda(QString::number(p.Departamento), 2) + CodigoToledo(p.TipoVenda) +
         ZerosEsquerda(QString::number(p.ID), 6) + ZerosEsquerda(CentavosSemSeparador(p.Preco), 6) +
         ZerosEsquerda(QString::number(qMax(p.Validade, 0)), 3) + Descricao(p.Descricao1, 25) +
         Descricao(p.Descricao2, 25) + QString(15, u'0');
}

QString TArqProdutosUPX::Linha(const TProduto &p) const
{
  const QString id = ZerosEsquerda(QString::number(p.ID), 6);
  QString linha = id.right(6) + (p.TipoVenda == TTipoVenda::tvPorPeso ? u'P' : u'U') + Descricao(p.Descricao1, 22) +
                  ZerosEsquerda(CentavosSemSeparador(p.Preco), 7);
  // Without a shelf life the column is left out, not zero-filled as in the other layout: the line
  // has 6+1+22+7 = 36 characters, or 39 with it.
  if (p.Validade > 0)
    linha += ZerosEsquerda(QString::number(p.Validade), 3);
  return linha;
}

std::unique_ptr<AArqProdutos> CriarArquivo(TModeloBalanca modelo)
{
  if (modelo == TModeloBalanca::Upx)
    return std::make_unique<TArqProdutosUPX>();
  return std::make_unique<TArqProdutosToledo>();
}

TListaProdutos ProdutosBalanca(const QSqlDatabase &conexao)
{
  // The values are read by position below, so the order of the selected columns must stay in step
  // with the loop. A null price or shelf life reads as 0.
  QSqlQuery q = uEstoqueApoio::Executar(conexao,
      QStringLiteral("SELECT idProduto, nome, un, valVenda, qtdeDiasVenc FROM produtos "
                     "WHERE status = 'A' AND cargaBalanca = 'S' ORDER BY idProduto"));
  TListaProdutos lista;
  while (q.next()) {
    auto p = std::make_unique<TProduto>();
    p->Departamento = 1;
    p->TipoVenda = TipoVendaDaUnidade(q.value(2).toString());
    p->ID = q.value(0).toLongLong();
    p->Preco = uEstoqueApoio::MoedaDe(q.value(3));
    p->Validade = q.value(4).toInt();
    p->Descricao1 = q.value(1).toString();
    lista.Add(std::move(p));
  }
  q.finish();
  EncerrarLeitura(q, conexao);
  return lista;
}

QString PastaCarga(const QSqlDatabase &conexao)
{
  return GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("PastaCargaBalancas"), QString(), conexao).toString();
}

TModeloBalanca ModeloCarga(const QSqlDatabase &conexao)
{
  const int m = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ModeloCargaBalancas"), 0, conexao).toInt();
  // A setting other than 1 means Toledo, as does a missing one.
  return m == 1 ? TModeloBalanca::Upx : TModeloBalanca::Toledo;
}

void GravarEscolha(const QSqlDatabase &conexao, const QString &pasta, TModeloBalanca modelo)
{
  TTransacao transacao(conexao);
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("PastaCargaBalancas"), pasta, conexao, true);
  // The enumeration's number is what gets stored and ModeloCarga compares, so the existing values
  // must not be renumbered.
  SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ModeloCargaBalancas"), int(modelo), conexao, true);
  transacao.commit();
}

} // namespace uArqProdutosBalanca

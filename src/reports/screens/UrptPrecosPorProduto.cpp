/*
 * Builds a landscape price list with the product's own price as a fixed column and one more column
 * for each price table ticked in the list. The shared column report does the work; this class
 * gives it the query for the list, the ticked columns and the SELECT part with one subquery per
 * column. Parameters and column aliases are numbered from 1 in the order of the chosen columns,
 * and both must keep that numbering.
 */
#include "reports/screens/UrptPrecosPorProduto.h"

TrptPrecosPorProduto::TrptPrecosPorProduto(QWidget *pai)
    : TrptColunasProduto(pai, QStringLiteral("Preços por Produto"), QStringLiteral("Tabela de Preços"), QStringLiteral("clbTabelaPrecos"),
                         QStringLiteral("SELECT idTabelaPreco, nome FROM tabela_precos WHERE status = 'A' ORDER BY idTabelaPreco"),
                         QStringLiteral("idTabelaPreco"), QStringLiteral("nome"), QStringLiteral("Tabela de Preços diferentes."),
                         QStringLiteral("qrlPreco"), QStringLiteral("qrdbtPreco"))
{
  setObjectName(QStringLiteral("rptPrecosPorProduto"));
  clbTabelaPrecos = clbColunas;
  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(QStringLiteral("Preços por Produto"));
  MontarRelatorio(QStringLiteral("PRECO"), QStringLiteral("valVenda"), QStringLiteral("0.000#,###"), 80);
  ZebrarBanda(Modelo.DetailBand1);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  FormCreate();
}

void TrptPrecosPorProduto::BtnPrintClick()
{
  QuickRep.SetTitulo(windowTitle());
  TrptColunasProduto::BtnPrintClick();
}

QList<TrptColunasProduto::TColunaEscolhida> TrptPrecosPorProduto::Colunas(const QStringList &marcados)
{
  // With nothing checked only the product's own price.
  if (marcados.isEmpty())
    return {};
  // The inner SELECT gives the aliases codigo and descricao real column names, so a condition
  // added after WHERE TRUE can use them.
  return LerColunas(QStringLiteral("SELECT * FROM (SELECT idTabelaPreco AS codigo, REPLACE(nome, ' ', '_') AS descricao FROM tabela_precos"
                                   " WHERE status = 'A') AS tabelas WHERE TRUE"),
                    marcados);
}

QString TrptPrecosPorProduto::ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &valores)
{
  QString s = QStringLiteral("SELECT CONCAT(LPAD(p.idProduto, 5, '0'), '-', p.nome) AS produto, p.nome\n  ,p.valVenda AS valVenda");
  // A product without a price in a table shows an empty cell; of several rows of one table (by
  // minimum quantity) the one for the smallest quantity.
  for (int n = 1; n <= colunas.size(); ++n) {
    // Tables 3 and 7 give :tabela1 = 3 read as col1 and :tabela2 = 7 read as col2. The ids travel
    // as parameters; only the number goes into the SQL text.
    const QString nome = QStringLiteral("tabela") + QString::number(n);
    valores.insert(nome, colunas[n - 1].Id);
    s += QStringLiteral("\n  ,(SELECT pr.valVenda FROM precos pr WHERE pr.idProduto = p.idProduto AND pr.idTabelaPreco = :") + nome +
         QStringLiteral(" ORDER BY pr.qtde, pr.idPreco LIMIT 1) AS col") + QString::number(n);
  }
  return s;
}

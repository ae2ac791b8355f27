/*
 * Feeds a pie chart with the ten sellers who sold most and the remainder. The constructor builds
 * two query beginnings, one per seller and one for the overall total, and AtualizarDados adds the
 * filters and passes both to the inherited AtualizarDezMais, which works with cdsVendedores.
 * Choosing or clearing the city reloads the chart at once, whereas a changed period waits for the
 * filter button.
 */
#include "reports/screens/UrptVendasporVendedor.h"

#include "reports/sales/RelatoriosVendas.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

TrptVendasporVendedor::TrptVendasporVendedor(QWidget *pai, const QSqlDatabase &conexao) : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Percentual de vendas por vendedor"_s);
  SetTituloGrafico(u"Percentual de vendas por vendedor"_s);
  MontarPeriodo(dtpInicio, dtpFim, 0);
  MontarCidade(edtCidades, u"edtCidades"_s, u"TODOS"_s, btnCidades, u"btnCidades"_s, btnLimpar, 1);
  btnFiltrar = new QPushButton(u"Filtrar"_s, this);
  btnFiltrar->setObjectName(u"btnFiltrar"_s);
  PanelFiltros->addWidget(btnFiltrar, 0, 4, 2, 1);
  cdsVendedores.AddField(u"idVendedor"_s, QMetaType::Int);
  cdsVendedores.AddField(u"nome"_s, QMetaType::QString);
  cdsVendedores.AddField(u"Valor"_s, QMetaType::Double);
  cdsVendedores.CreateDataSet();

  // A screen opened without the database (the menu before logging in) counts per sale.
  fPorItem = conexao.isValid() && conexao.isOpen() && uRelatoriosVendas::ComissaoPorItem(conexao);
  // Decided once, as the query texts and the later GROUP BY must use the same aliases. The tests
  // on the connection come first so that the setting is not read through a closed one.
  if (fPorItem) {
    const QString de = u" FROM itens_vendas AS i1 JOIN vendas AS v1 ON v1.idVenda = i1.idVenda"
                       " LEFT JOIN pessoas AS p1 ON p1.idPessoa = i1.idVendedor LEFT JOIN pessoas AS p2 ON p2.idPessoa = v1.idCliente"
                       " WHERE v1.status = 'F' AND v1.dtVenda BETWEEN :dtInicio AND :dtFim AND i1.cancelado = 'N'"_s;
    // Both texts share the same FROM and conditions, so the total covers the same rows as the
    // sellers. The customer is joined as p2 only for the city condition added later.
    sqlVendedores = u"SELECT i1.idVendedor, p1.razaoSocial, SUM(i1.vTotal) AS valor"_s + de;
    sqlOutros = u"SELECT SUM(i1.vTotal) AS valor"_s + de;
  } else {
    const QString de = u" FROM vendas AS v1 LEFT JOIN pessoas AS p1 ON p1.idPessoa = v1.idVendedor"
                       " LEFT JOIN pessoas AS p2 ON p2.idPessoa = v1.idCliente"
                       " WHERE v1.status = 'F' AND v1.dtVenda BETWEEN :dtInicio AND :dtFim"_s;
    sqlVendedores = u"SELECT v1.idVendedor, p1.razaoSocial, SUM(v1.vTotal) AS valor"_s + de;
    sqlOutros = u"SELECT SUM(v1.vTotal) AS valor"_s + de;
  }
  Ligar(btnCidades, [this] { btnCidadesClick(); });
  Ligar(btnLimpar, [this] { btnLimparClick(); });
  connect(btnFiltrar, &QPushButton::clicked, this, &TrptVendasporVendedor::Atualizar);
}

void TrptVendasporVendedor::FormShow()
{
  MesAtual(dtpInicio, dtpFim);
}

void TrptVendasporVendedor::AtualizarDados()
{
  QVariantMap valores{{u"dtInicio"_s, dtpInicio->Date().date()}, {u"dtFim"_s, dtpFim->Date().date()}};
  // The city of the sale's customer.
  QString cidade;
  // Zero stands for all cities. The condition goes into both queries, otherwise the remainder
  // would include sales of other cities.
  if (nCodCidade > 0) {
    cidade = u" AND p2.codCidade = :codCidade"_s;
    valores.insert(u"codCidade"_s, QString::number(nCodCidade));
  }
  // The second sort key is the seller's code: with sellers 7 and 3 both at 500, 3 comes first,
  // which keeps the cut after ten stable.
  AtualizarDezMais(sqlVendedores + cidade + (fPorItem ? u" GROUP BY i1.idVendedor"_s : u" GROUP BY v1.idVendedor"_s) +
                       u" ORDER BY valor DESC, 1 LIMIT 10"_s,
                   sqlOutros + cidade, valores, cdsVendedores, u"idVendedor"_s, u"Valor"_s, false);
}

// Leaving the list without a choice keeps the current city and runs no query.
void TrptVendasporVendedor::btnCidadesClick()
{
  const auto c = EscolherCidade();
  if (!c)
    return;
  nCodCidade = c->codigo.toInt();
  edtCidades->setText(c->cidade + u'-' + c->uf);
  AtualizarDados();
}

void TrptVendasporVendedor::btnLimparClick()
{
  nCodCidade = 0;
  edtCidades->setText(u"Todos"_s);
  AtualizarDados();
}

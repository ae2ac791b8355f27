#include "reports/screens/UrptVendasporVendedor.h"

#include "core/Clock.h"
#include "platform/db/Transacao.h"
#include "reports/sales/RelatoriosVendas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TrptVendasporVendedor::TrptVendasporVendedor(QWidget *pai, const QSqlDatabase &conexao) : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Percentual de vendas por vendedor"_s);
  SetTituloGrafico(u"Percentual de vendas por vendedor"_s);
  dtpInicio = new TDateEditEx(this);
  dtpInicio->setObjectName(u"dtpInicio"_s);
  dtpFim = new TDateEditEx(this);
  dtpFim->setObjectName(u"dtpFim"_s);
  // A date set from outside refreshes too, once the screen is shown.
  dtpInicio->SetActiveChangeValue(true);
  dtpFim->SetActiveChangeValue(true);
  edtCidades = new QLineEdit(u"TODOS"_s, this);
  edtCidades->setObjectName(u"edtCidades"_s);
  edtCidades->setReadOnly(true);
  btnCidades = new QPushButton(u"..."_s, this);
  btnCidades->setObjectName(u"btnCidades"_s);
  btnLimpar = new QPushButton(u"Limpar"_s, this);
  btnLimpar->setObjectName(u"btnLimpar"_s);
  btnFiltrar = new QPushButton(u"Filtrar"_s, this);
  btnFiltrar->setObjectName(u"btnFiltrar"_s);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(dtpInicio);
  periodo->addWidget(new QLabel(u" a "_s, this));
  periodo->addWidget(dtpFim);
  PanelFiltros->addWidget(new QLabel(u"Período"_s, this), 0, 0);
  PanelFiltros->addLayout(periodo, 0, 1, 1, 3);
  PanelFiltros->addWidget(new QLabel(u"Cidade"_s, this), 1, 0);
  PanelFiltros->addWidget(edtCidades, 1, 1);
  PanelFiltros->addWidget(btnCidades, 1, 2);
  PanelFiltros->addWidget(btnLimpar, 1, 3);
  PanelFiltros->addWidget(btnFiltrar, 0, 4, 2, 1);
  cdsVendedores.AddField(u"idVendedor"_s, QMetaType::Int);
  cdsVendedores.AddField(u"nome"_s, QMetaType::QString);
  cdsVendedores.AddField(u"Valor"_s, QMetaType::Double);
  cdsVendedores.CreateDataSet();

  // A screen opened without the database (the menu before logging in) counts per sale.
  fPorItem = conexao.isValid() && conexao.isOpen() && uRelatoriosVendas::ComissaoPorItem(conexao);
  if (fPorItem) {
    const QString de = u" FROM itens_vendas AS i1 JOIN vendas AS v1 ON v1.idVenda = i1.idVenda"
                       " LEFT JOIN pessoas AS p1 ON p1.idPessoa = i1.idVendedor LEFT JOIN pessoas AS p2 ON p2.idPessoa = v1.idCliente"
                       " WHERE v1.status = 'F' AND v1.dtVenda BETWEEN :dtInicio AND :dtFim AND i1.cancelado = 'N'"_s;
    sqlVendedores = u"SELECT i1.idVendedor, p1.razaoSocial, SUM(i1.vTotal) AS valor"_s + de;
    sqlOutros = u"SELECT SUM(i1.vTotal) AS valor"_s + de;
  } else {
    const QString de = u" FROM vendas AS v1 LEFT JOIN pessoas AS p1 ON p1.idPessoa = v1.idVendedor"
                       " LEFT JOIN pessoas AS p2 ON p2.idPessoa = v1.idCliente"
                       " WHERE v1.status = 'F' AND v1.dtVenda BETWEEN :dtInicio AND :dtFim"_s;
    sqlVendedores = u"SELECT v1.idVendedor, p1.razaoSocial, SUM(v1.vTotal) AS valor"_s + de;
    sqlOutros = u"SELECT SUM(v1.vTotal) AS valor"_s + de;
  }
  connect(btnCidades, &QPushButton::clicked, this, [this] { Proteger([this] { btnCidadesClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  connect(btnFiltrar, &QPushButton::clicked, this, &TrptVendasporVendedor::Atualizar);
}

void TrptVendasporVendedor::FormShow()
{
  const QDate hoje = vz::Today();
  dtpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dtpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
  AtualizarDados();
  connect(dtpInicio, &TDateEditEx::Change, this, &TrptVendasporVendedor::Atualizar);
  connect(dtpFim, &TDateEditEx::Change, this, &TrptVendasporVendedor::Atualizar);
}

void TrptVendasporVendedor::AtualizarDados()
{
  TCursorEspera cursor;
  TDataSet top(Conexao()), total(Conexao());
  const auto fechar = qScopeGuard([&] {
    top.Close();
    total.Close();
    EncerrarLeitura(Conexao());
  });
  // The city of the sale's customer.
  const QString cidade = nCodCidade > 0 ? u" AND p2.codCidade = :codCidade"_s : QString();
  top.SetSQL(sqlVendedores + cidade + (fPorItem ? u" GROUP BY i1.idVendedor"_s : u" GROUP BY v1.idVendedor"_s) +
             u" ORDER BY valor DESC, 1 LIMIT 10"_s);
  total.SetSQL(sqlOutros + cidade);
  for (TDataSet *d : {&top, &total}) {
    d->SetParam(u"dtInicio"_s, dtpInicio->Date().date());
    d->SetParam(u"dtFim"_s, dtpFim->Date().date());
    if (nCodCidade > 0)
      d->SetParam(u"codCidade"_s, QString::number(nCodCidade));
  }
  top.Open();
  total.Open();
  PreencherDezMaisOutros(top, total, cdsVendedores, u"idVendedor"_s, u"Valor"_s, false);
  MostrarLinhas(cdsVendedores, u"Valor"_s);
}

void TrptVendasporVendedor::btnCidadesClick()
{
  const auto c = Escolher(u"Lista auxiliar de Cidades"_s, SqlListaCidades(), {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s});
  if (!c)
    return;
  nCodCidade = c->value(u"Cod. Cidade"_s).toInt();
  edtCidades->setText(c->value(u"Cidade"_s).toString() + u'-' + c->value(u"UF"_s).toString());
  AtualizarDados();
}

void TrptVendasporVendedor::btnLimparClick()
{
  nCodCidade = 0;
  edtCidades->setText(u"Todos"_s);
  AtualizarDados();
}

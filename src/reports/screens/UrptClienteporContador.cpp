/*
 * Feeds a pie chart with the ten accountants who have the most clients, along with a count of the
 * persons in the register. The "Mensalista" choice and the chosen accountant, kept in nIdContador,
 * are the filters. Changing either one runs AtualizarDados again, which rebuilds both queries from
 * the current state and passes them to AtualizarDezMais of the base class.
 */
#include "reports/screens/UrptClienteporContador.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TrptClienteporContador::TrptClienteporContador(QWidget *pai, const QSqlDatabase &conexao) : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Percentual de Clientes por Contador/Credenciada"_s);
  edtContador = new QLineEdit(u"TODOS"_s, this);
  edtContador->setObjectName(u"edtContador"_s);
  edtContador->setReadOnly(true);
  btnContador = new QPushButton(u"..."_s, this);
  btnContador->setObjectName(u"btnContador"_s);
  btnLimpar = new QPushButton(u"Limpar"_s, this);
  btnLimpar->setObjectName(u"btnLimpar"_s);
  rgMensalista = new TRadioGroupEx(this);
  rgMensalista->setObjectName(u"rgMensalista"_s);
  rgMensalista->setTitle(u"Mensalista"_s);
  rgMensalista->AddItem(u"Todos"_s);
  rgMensalista->AddItem(u"Sim"_s);
  rgMensalista->AddItem(u"Não"_s);
  // Selected before Change is connected further down, so this default does not set off a refresh
  // while the screen is still being built.
  rgMensalista->SetItemIndex(0);
  PanelFiltros->addWidget(new QLabel(u"Contador"_s, this), 0, 0);
  PanelFiltros->addWidget(edtContador, 0, 1);
  PanelFiltros->addWidget(btnContador, 0, 2);
  PanelFiltros->addWidget(btnLimpar, 0, 3);
  PanelFiltros->addWidget(rgMensalista, 1, 0, 1, 4);
  // The field names and their order follow the columns of the first query in AtualizarDados: id,
  // name, count.
  cdsContadores.AddField(u"idPessoa"_s, QMetaType::Int);
  cdsContadores.AddField(u"nome"_s, QMetaType::QString);
  cdsContadores.AddField(u"Qtde"_s, QMetaType::Int);
  cdsContadores.CreateDataSet();
  SetTituloGrafico(windowTitle());
  Ligar(btnContador, [this] { btnContadorClick(); });
  Ligar(btnLimpar, [this] { btnLimparClick(); });
  connect(rgMensalista, &TRadioGroupEx::Change, this, &TrptClienteporContador::Atualizar);
}

void TrptClienteporContador::FormShow()
{
  AtualizarDados();
}

void TrptClienteporContador::AtualizarDados()
{
  const int mensalista = rgMensalista->ItemIndex();
  const QString tipo = mensalista == 1 ? u"S"_s : mensalista == 2 ? u"N"_s : QString();
  QVariantMap valores;
  // The count is a subquery per accountant, so one without matching clients still appears with 0
  // instead of dropping out. The filter on mensalista belongs inside it: it restricts the clients
  // counted, not the accountants listed.
  QString sql = u"SELECT p.idPessoa, p.razaoSocial, (SELECT COUNT(*) FROM pessoas AS c WHERE c.idContador = p.idPessoa"_s;
  if (!tipo.isEmpty()) {
    sql += u" AND c.mensalista = :mensalista"_s;
    valores.insert(u"mensalista"_s, tipo);
  }
  sql += u") AS Qtde FROM pessoas AS p WHERE p.tpCredenciada = 'S'"_s;
  // 0 means no accountant is chosen. The second query does not take this condition, so a single
  // accountant is still measured against the whole register.
  if (nIdContador > 0) {
    sql += u" AND p.idPessoa = :idContador"_s;
    valores.insert(u"idContador"_s, nIdContador);
  }
  // Everyone of the register, with or without an accountant.
  AtualizarDezMais(sql + u" GROUP BY p.idPessoa ORDER BY Qtde DESC, p.idPessoa LIMIT 10"_s,
                   u"SELECT COUNT(*) AS Qtde FROM pessoas AS p"_s + (tipo.isEmpty() ? QString() : u" WHERE p.mensalista = :mensalista"_s),
                   valores, cdsContadores, u"idPessoa"_s, u"Qtde"_s, true);
}

void TrptClienteporContador::btnContadorClick()
{
  const auto c = Escolher(u"Lista auxiliar de Contadores"_s,
                          u"SELECT idPessoa AS ID, razaoSocial AS 'Razão Social', nomeFantasia AS 'Nome Fantasia' FROM pessoas "
                          "WHERE tpCredenciada = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%' OR nomeFantasia LIKE '%%') "
                          "ORDER BY ID"_s,
                          {u"ID"_s, u"Razão Social"_s});
  if (!c)
    return;
  // The id drives the query and the edit just shows the name, so both must change together.
  nIdContador = c->value(u"ID"_s).toInt();
  edtContador->setText(c->value(u"Razão Social"_s).toString());
  AtualizarDados();
}

void TrptClienteporContador::btnLimparClick()
{
  nIdContador = 0;
  edtContador->setText(u"Todos"_s);
  AtualizarDados();
}

#include "reports/screens/UrptDezMelhoresClienteContas.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "platform/db/Transacao.h"
#include "reports/GradeDezMelhores.h"

#include <QApplication>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QStringList &FiltrosGradeDezMelhores()
{
  static const QStringList f{u"Excel (*.xlsx)"_s, u"Pagina Web (*.html)"_s, u"Texto (*.txt)"_s, u"XML (*.xml)"_s};
  return f;
}

} // namespace

TrptDezMelhoresClientesContas::TrptDezMelhoresClientesContas(QWidget *pai, const QSqlDatabase &conexao)
    : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Relação dos Dez Melhores Clientes em Pagamento"_s);
  setProperty("TopicoAjuda", 64);
  dtpInicio = new TDateEditEx(this);
  dtpInicio->setObjectName(u"dtpInicio"_s);
  dtpFim = new TDateEditEx(this);
  dtpFim->setObjectName(u"dtpFim"_s);
  // A date set from outside refreshes too, once the screen is shown.
  dtpInicio->SetActiveChangeValue(true);
  dtpFim->SetActiveChangeValue(true);
  rgTipo = new TRadioGroupEx(this);
  rgTipo->setObjectName(u"rgTipo"_s);
  rgTipo->setTitle(u"Tipo"_s);
  rgTipo->AddItem(u"Todos"_s);
  rgTipo->AddItem(u"Em Dia"_s);
  rgTipo->SetItemIndex(0);
  edtCidade = new QLineEdit(u"[0] TODOS"_s, this);
  edtCidade->setObjectName(u"edtCidade"_s);
  edtCidade->setReadOnly(true);
  btnCidade = new QPushButton(u"..."_s, this);
  btnCidade->setObjectName(u"btnCidade"_s);
  btnLimpar = new QPushButton(u"Limpar"_s, this);
  btnLimpar->setObjectName(u"btnLimpar"_s);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(dtpInicio);
  periodo->addWidget(new QLabel(u" a "_s, this));
  periodo->addWidget(dtpFim);
  PanelFiltros->addWidget(new QLabel(u"Período"_s, this), 0, 0);
  PanelFiltros->addLayout(periodo, 0, 1, 1, 3);
  PanelFiltros->addWidget(new QLabel(u"Cidade"_s, this), 1, 0);
  PanelFiltros->addWidget(edtCidade, 1, 1);
  PanelFiltros->addWidget(btnCidade, 1, 2);
  PanelFiltros->addWidget(btnLimpar, 1, 3);
  PanelFiltros->addWidget(rgTipo, 0, 4, 2, 1);

  cdsClientes.AddField(u"idCliente"_s, QMetaType::Int);
  cdsClientes.AddField(u"nome"_s, QMetaType::QString);
  cdsClientes.AddField(u"Valor"_s, QMetaType::Double);
  cdsClientes.SetFieldDefLabel(u"idCliente"_s, u"ID"_s);
  cdsClientes.SetFieldDefLabel(u"nome"_s, u"Nome"_s);
  cdsClientes.CreateDataSet();
  cdsClientes.FieldByName(u"Valor"_s).SetDisplayFormat(u"0.00"_s);

  // The chart moves into the "Gráfico" tab, beside the grid.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(u"PageControl1"_s);
  tsPlanilha = new QWidget(PageControl1);
  tsPlanilha->setObjectName(u"tsPlanilha"_s);
  auto *lp = new QVBoxLayout(tsPlanilha);
  DBGrid1 = new TDBGridEx(tsPlanilha);
  DBGrid1->setObjectName(u"DBGrid1"_s);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  lp->addWidget(DBGrid1);
  tsGrafico = AreaGrafico;
  tsGrafico->setObjectName(u"tsGrafico"_s);
  PageControl1->addTab(tsPlanilha, u"Planilha"_s);
  layout()->removeWidget(tsGrafico);
  PageControl1->addTab(tsGrafico, u"Gráfico"_s);
  PageControl1->setCurrentWidget(tsGrafico);
  static_cast<QVBoxLayout *>(layout())->insertWidget(1, PageControl1, 1);
  SetTituloGrafico(u"Dez Melhores Clientes em Vendas"_s);
  btnExportar = new QPushButton(u"Exportar"_s, this);
  btnExportar->setObjectName(u"btnExportar"_s);
  PanelBotoes->insertWidget(1, btnExportar);

  connect(btnCidade, &QPushButton::clicked, this, [this] { Proteger([this] { btnCidadeClick(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { btnLimparClick(); }); });
  connect(btnExportar, &QPushButton::clicked, this, [this] { Proteger([this] { btnExportarClick(); }); });
  connect(rgTipo, &TRadioGroupEx::Change, this, &TrptDezMelhoresClientesContas::Atualizar);
}

void TrptDezMelhoresClientesContas::FormShow()
{
  const QDate hoje = vz::Today();
  dtpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dtpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
  AtualizarDados();
  DBGrid1->SetDataSet(&cdsClientes);
  connect(dtpInicio, &TDateEditEx::Change, this, &TrptDezMelhoresClientesContas::Atualizar);
  connect(dtpFim, &TDateEditEx::Change, this, &TrptDezMelhoresClientesContas::Atualizar);
}

void TrptDezMelhoresClientesContas::AtualizarDados()
{
  TCursorEspera cursor;
  TDataSet top(Conexao()), total(Conexao());
  const auto fechar = qScopeGuard([&] {
    top.Close();
    total.Close();
    EncerrarLeitura(Conexao());
  });
  QString condicoes = u"WHERE c.tipo = 'C' AND c.status = 'P' AND c.dtVencimento BETWEEN :dtInicio AND :dtFim"_s;
  QVariantMap valores{{u"dtInicio"_s, dtpInicio->Date().date()}, {u"dtFim"_s, dtpFim->Date().date()}};
  const int cidade = ExtrairCodigo(edtCidade->text()).toInt();
  if (cidade > 0) {
    condicoes += u" AND p.codCidade = :codCidade"_s;
    valores.insert(u"codCidade"_s, QString::number(cidade));
  }
  // Settled by the due date taken at 00:00.
  if (rgTipo->ItemIndex() == 1)
    condicoes += u" AND c.dtBaixa <= c.dtVencimento"_s;
  const QString de = u"FROM contas AS c LEFT JOIN pessoas AS p ON p.idPessoa = c.idPessoa "_s;
  top.SetSQL(u"SELECT c.idPessoa, p.razaoSocial, SUM(c.valBaixa) AS Valor "_s + de + condicoes +
             u" GROUP BY c.idPessoa ORDER BY Valor DESC, c.idPessoa LIMIT 10"_s);
  total.SetSQL(u"SELECT SUM(c.valBaixa) AS Valor "_s + de + condicoes);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    top.SetParam(it.key(), it.value());
    total.SetParam(it.key(), it.value());
  }
  top.Open();
  total.Open();
  PreencherDezMaisOutros(top, total, cdsClientes, u"idCliente"_s, u"Valor"_s, false);
  MostrarLinhas(cdsClientes, u"Valor"_s);
}

void TrptDezMelhoresClientesContas::btnCidadeClick()
{
  const auto c = Escolher(u"Lista auxiliar de Cidades"_s, SqlListaCidades(), {u"UF"_s, u"Cidade"_s, u"Cod. Cidade"_s});
  if (!c)
    return;
  edtCidade->setText(u'[' + c->value(u"Cod. Cidade"_s).toString() + u"] "_s + c->value(u"Cidade"_s).toString() + u'-' +
                     c->value(u"UF"_s).toString());
  AtualizarDados();
}

void TrptDezMelhoresClientesContas::btnLimparClick()
{
  edtCidade->setText(u"[0] TODOS"_s);
  AtualizarDados();
}

void TrptDezMelhoresClientesContas::BtnPrintClick()
{
  if (PageControl1->currentWidget() == tsGrafico) {
    PerguntarImprimirGrafico();
    return;
  }
  if (Mensagem(u"Deseja Imprimir a Planilha"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO, true) == IDNO)
    return;
  ImprimirGrade(DBGrid1, u"Dez Melhores Cliente por Contas"_s, this);
}

void TrptDezMelhoresClientesContas::btnExportarClick()
{
  // A dialog of our own: the type chosen, not only the name typed, sets the file's form.
  QFileDialog dialogo(this, u"Exportar"_s);
  dialogo.setObjectName(u"dlgExportar"_s);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setNameFilters(FiltrosGradeDezMelhores());
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
    return;
  const QString filtro = dialogo.selectedNameFilter();
  const QString ext = filtro.mid(filtro.lastIndexOf(u"(*"_s) + 2).chopped(1);
  const QFileInfo escolhido(dialogo.selectedFiles().first());
  const QString arquivo = escolhido.dir().filePath(escolhido.suffix().isEmpty() ? escolhido.fileName() + ext
                                                                                 : escolhido.completeBaseName() + ext);
  TCursorEspera cursor;
  ExportarGradeDezMelhores(cdsClientes, arquivo);
}

/*
 * Shows the ten clients with the highest settled amounts as a chart and a grid, on two tabs. The
 * chart area comes from TrptGraficoPizza; this class adds the filters, the grid tab and the
 * export. AtualizarDados turns the filters into SQL and passes two queries plus cdsClientes to
 * AtualizarDezMais, and the grid and the exported file take their rows from that dataset. Printing
 * follows the tab in view.
 */
#include "reports/screens/UrptDezMelhoresClienteContas.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "reports/GradeDezMelhores.h"

#include <QApplication>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An entry must end in a pattern such as (*.xls), because btnExportarClick cuts the file extension
// out of that text.
const QStringList &FiltrosGradeDezMelhores()
{
  static const QStringList f{u"Excel 97-2003 (*.xls)"_s, u"Excel (*.xlsx)"_s, u"Pagina Web (*.html)"_s, u"Texto (*.txt)"_s, u"XML (*.xml)"_s};
  return f;
}

} // namespace

TrptDezMelhoresClientesContas::TrptDezMelhoresClientesContas(QWidget *pai, const QSqlDatabase &conexao)
    : TrptGraficoPizza(pai, conexao)
{
  setWindowTitle(u"Relação dos Dez Melhores Clientes em Pagamento"_s);
  setProperty("TopicoAjuda", 64);
  MontarPeriodo(dtpInicio, dtpFim, 0);
  MontarCidade(edtCidade, u"edtCidade"_s, u"[0] TODOS"_s, btnCidade, u"btnCidade"_s, btnLimpar, 1);
  rgTipo = new TRadioGroupEx(this);
  rgTipo->setObjectName(u"rgTipo"_s);
  rgTipo->setTitle(u"Tipo"_s);
  rgTipo->AddItem(u"Todos"_s);
  rgTipo->AddItem(u"Em Dia"_s);
  rgTipo->SetItemIndex(0);
  PanelFiltros->addWidget(rgTipo, 0, 4, 2, 1);

  // AtualizarDados passes the names idCliente and Valor on to AtualizarDezMais, so renaming either
  // field means changing both places.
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
  // This is the base class's own chart widget under a second name, not a new one. It is taken out
  // of the form's layout below before the tab widget adopts it.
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

  Ligar(btnCidade, [this] { btnCidadeClick(); });
  Ligar(btnLimpar, [this] { btnLimparClick(); });
  Ligar(btnExportar, [this] { btnExportarClick(); });
  // Connected after SetItemIndex(0), so the initial selection does not start a refresh through
  // this signal.
  connect(rgTipo, &TRadioGroupEx::Change, this, &TrptDezMelhoresClientesContas::Atualizar);
}

void TrptDezMelhoresClientesContas::FormShow()
{
  MesAtual(dtpInicio, dtpFim);
  DBGrid1->SetDataSet(&cdsClientes);
}

void TrptDezMelhoresClientesContas::AtualizarDados()
{
  // Clients are ranked by amount paid, but the period applies to the due date. The pickers' times
  // are dropped when binding; with due dates at 00:00 the last day is still included.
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
  // The LEFT JOIN keeps accounts without a person record; once a city is chosen they drop out,
  // because their codCidade is null.
  const QString de = u"FROM contas AS c LEFT JOIN pessoas AS p ON p.idPessoa = c.idPessoa "_s;
  // Both queries share source and conditions, so the second totals all matching accounts and not
  // just the ten listed. Ordering by idPessoa after the amount settles ties, so equal sums do not
  // change who makes the cut between runs.
  AtualizarDezMais(u"SELECT c.idPessoa, p.razaoSocial, SUM(c.valBaixa) AS Valor "_s + de + condicoes +
                       u" GROUP BY c.idPessoa ORDER BY Valor DESC, c.idPessoa LIMIT 10"_s,
                   u"SELECT SUM(c.valBaixa) AS Valor "_s + de + condicoes, valores, cdsClientes, u"idCliente"_s, u"Valor"_s, false);
}

void TrptDezMelhoresClientesContas::btnCidadeClick()
{
  const auto c = EscolherCidade();
  if (!c)
    return;
  edtCidade->setText(u'[' + c->codigo + u"] "_s + c->cidade + u'-' + c->uf);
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
  // Takes what follows the last "(*" and drops the closing bracket, so Excel (*.xlsx) gives .xlsx.
  const QString ext = filtro.mid(filtro.lastIndexOf(u"(*"_s) + 2).chopped(1);
  const QFileInfo escolhido(dialogo.selectedFiles().first());
  // The chosen type wins over a typed extension: with .xlsx, both lista and lista.txt become
  // lista.xlsx. What follows the last dot counts as the extension, so a.b.txt becomes a.b.xlsx.
  const QString arquivo = escolhido.dir().filePath(escolhido.suffix().isEmpty() ? escolhido.fileName() + ext
                                                                                 : escolhido.completeBaseName() + ext);
  TCursorEspera cursor;
  ExportarGradeDezMelhores(cdsClientes, arquivo);
}

/*
 * Ranks products by their stock balance in a period, measured as quantity, cost value or sale
 * value, and shows the ranking in a grid and a pie chart. CalcularCurva does the work: it reads
 * the filters, runs one query, sorts the rows in memory and refills cdsProdutos. That table is the
 * shared state: the grid shows it, PreencherGrafico builds the slices from it and Imprimir hands a
 * copy of it to the printout. The constructor therefore creates the table and the chart before it
 * runs the first calculation.
 */
#include "reports/screens/UrptCurvaAbcEstoque.h"

#include "core/Clock.h"
#include "core/Currency.h"
#include "core/Dialogos.h"
#include "core/Numeros.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "reports/EstoqueCalculado.h"
#include "reports/SomasEstoquePeriodo.h"
#include "reports/screens/EscolhaListaRelatorio.h"
#include "reports/screens/ImpressaoGrafico.h"
#include "reports/screens/UrptCurvaAbcEstoqueImpressao.h"
#include "reports/screens/UrptFiltrado.h"

#include <QApplication>
#include <QChart>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One product while the curve is worked out. The rows are held in a list because no share can be
// computed until the total of all of them is known.
struct TLinhaCurva
{
  qint64 Id = 0;
  QString Nome;
  Currency Medida;
};

// Share of the total in percent. It multiplies before dividing so that the fixed-point division
// keeps its digits: 30 of 120 gives 3000 / 120 = 25. A zero or negative total gives 0, which also
// avoids a division by zero.
Currency Participacao(Currency medida, Currency total)
{
  if (total <= Currency())
    return Currency();
  return (medida * 100) / total;
}

// Rounds to two places, half up, for storing in the table. The running sums stay in Currency and
// are not rounded here.
double DuasCasas(Currency c)
{
  return c.Arredondado(2, TModoArredondamento::MeioAcima).ToDouble();
}

QSqlDatabase ConexaoCurva()
{
  return TrptFiltrado::ConexaoRelatorios();
}

} // namespace

TrptCurvaAbcEstoque::TrptCurvaAbcEstoque(QWidget *pai) : TFormTela(pai)
{
  setObjectName(QStringLiteral("rptCurvaAbcEstoque"));
  setWindowTitle(QStringLiteral("Curva ABC do estoque"));
  setProperty("TopicoAjuda", 90);
  auto *topo = new QGridLayout;
  SpinEdit1 = new TSpinEditEx(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // Zero means no limit: CalcularCurva then lists every product and adds no "Outros" row.
  SpinEdit1->setRange(0, 500);
  SpinEdit1->setValue(10);
  rgTipo = new TRadioGroupEx(this);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  rgTipo->setTitle(QStringLiteral("Tipo"));
  for (const char *t : {"Quant.", "V. Custo", "V. Venda"})
    rgTipo->AddItem(QString::fromLatin1(t));
  rgTipo->SetColunas(3);
  rgTipo->SetItemIndex(0);
  edtLocalEstocagem = new TEditEx(this);
  edtLocalEstocagem->setObjectName(QStringLiteral("edtLocalEstocagem"));
  edtLocalEstocagem->SetUpperCase(true);
  edtLocalEstocagem->setReadOnly(true);
  edtLocalEstocagem->setText(QStringLiteral("TODOS"));
  edtLocalEstocagem->setMinimumWidth(160);
  btnClentes = new QPushButton(QStringLiteral("..."), this);
  btnClentes->setObjectName(QStringLiteral("btnClentes"));
  dpInicio = new TDateEditEx(this);
  dpInicio->setObjectName(QStringLiteral("dpInicio"));
  dpFim = new TDateEditEx(this);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  const QDate hoje = vz::Today();
  // The period starts as the whole current month, from day 1 to its last day.
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
  btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
  btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setToolTip(QStringLiteral("Sair da lista"));
  topo->addWidget(new QLabel(QStringLiteral("Q. Exibidos"), this), 0, 0);
  topo->addWidget(SpinEdit1, 1, 0);
  topo->addWidget(rgTipo, 0, 1, 2, 1);
  topo->addWidget(new QLabel(QStringLiteral("Local de estocagem"), this), 0, 2, 1, 2);
  topo->addWidget(edtLocalEstocagem, 1, 2);
  topo->addWidget(btnClentes, 1, 3);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel(QStringLiteral("Período de"), this));
  periodo->addWidget(dpInicio);
  periodo->addWidget(new QLabel(QStringLiteral(" a "), this));
  periodo->addWidget(dpFim);
  topo->addLayout(periodo, 1, 4);
  topo->addWidget(btnFiltrar, 1, 5);
  topo->addWidget(btnLimpar, 1, 6);
  topo->setColumnStretch(7, 1);
  topo->addWidget(btnImprimir, 1, 8);
  topo->addWidget(btnSair, 1, 9);

  // The fields have to be defined before CreateDataSet. TrptCurvaAbcEstoqueImpressao copies rows
  // by field position, so its table follows the order given here.
  cdsProdutos.AddField(QStringLiteral("idProduto"), QMetaType::Int);
  cdsProdutos.AddField(QStringLiteral("nome"), QMetaType::QString);
  cdsProdutos.AddField(QStringLiteral("Qtde"), QMetaType::Double);
  cdsProdutos.AddField(QStringLiteral("pSimples"), QMetaType::Double);
  cdsProdutos.AddField(QStringLiteral("pAcumulado"), QMetaType::Double);
  cdsProdutos.SetFieldDefLabel(QStringLiteral("idProduto"), QStringLiteral("ID"));
  cdsProdutos.SetFieldDefLabel(QStringLiteral("nome"), QStringLiteral("Nome"));
  cdsProdutos.SetFieldDefLabel(QStringLiteral("Qtde"), QStringLiteral("Quant."));
  cdsProdutos.SetFieldDefLabel(QStringLiteral("pSimples"), QStringLiteral("%"));
  cdsProdutos.SetFieldDefLabel(QStringLiteral("pAcumulado"), QStringLiteral("% Acumulado"));
  cdsProdutos.CreateDataSet();

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  tsPlanilha = new QWidget;
  tsPlanilha->setObjectName(QStringLiteral("tsPlanilha"));
  cxGrid1 = new TDBGridEx(tsPlanilha);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  (new QVBoxLayout(tsPlanilha))->addWidget(cxGrid1);
  tsGrafico = new QWidget;
  tsGrafico->setObjectName(QStringLiteral("tsGrafico"));
  Chart1 = new QChartView(tsGrafico);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setRenderHint(QPainter::Antialiasing);
  Chart1->chart()->setAnimationOptions(QChart::NoAnimation);
  Chart1->chart()->legend()->setAlignment(Qt::AlignLeft);
  Series1 = new QPieSeries;
  // The chart takes ownership of the series; Series1 is kept only to refill it.
  Chart1->chart()->addSeries(Series1);
  (new QVBoxLayout(tsGrafico))->addWidget(Chart1);
  PageControl1->addTab(tsPlanilha, QStringLiteral("Planilha"));
  PageControl1->addTab(tsGrafico, QStringLiteral("Gráfico"));

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(topo);
  layout->addWidget(PageControl1, 1);

  connect(btnFiltrar, &QPushButton::clicked, this, [this] { Proteger([this] { CalcularCurva(); }); });
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Proteger([this] { CalcularCurva(); }); });
  connect(btnClentes, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherLocal(); }); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { Imprimir(); }); });
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  // This comes last because the calculation reads the filter controls and writes to the table, the
  // grid's labels and the chart created above.
  Proteger([this] { CalcularCurva(); });
}

void TrptCurvaAbcEstoque::FormShow()
{
  cxGrid1->SetDataSet(&cdsProdutos);
  if (parentWidget())
    parentWidget()->showMaximized();
}

void TrptCurvaAbcEstoque::changeEvent(QEvent *evento)
{
  // Each time the window becomes active its parent is maximized again. The isMaximized test avoids
  // a needless call when it already is.
  if (evento->type() == QEvent::ActivationChange && isActiveWindow() && parentWidget() && !parentWidget()->isMaximized())
    parentWidget()->showMaximized();
  TFormTela::changeEvent(evento);
}

// Esc acts as a click on Sair and returns true; other keys return false.
bool TrptCurvaAbcEstoque::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() != Qt::Key_Escape)
    return false;
  btnSair->click();
  return true;
}

// Rebuilds the whole curve from the current filters: empties the table, queries the balances,
// ranks and cuts the list, then fills the table and the chart.
void TrptCurvaAbcEstoque::CalcularCurva()
{
  TCursorEspera cursor;
  // Deletes row by row, which keeps the table's structure and the grid's link to it. First puts
  // the cursor on an existing row before each Delete.
  while (!cdsProdutos.IsEmpty()) {
    cdsProdutos.First();
    cdsProdutos.Delete();
  }
  // With no option selected the index is negative and is taken as 0, the quantity.
  const int tipo = std::max(0, rgTipo->ItemIndex());
  const QString legenda = rgTipo->GetItems().value(tipo);
  // The column keeps the field name Qtde for all three measures; only its label changes to the
  // chosen option.
  cdsProdutos.SetFieldDefLabel(QStringLiteral("Qtde"), legenda);
  const int n = SpinEdit1->value();
  Chart1->chart()->setTitle(n > 0 ? QStringLiteral("Top ") + ValorPorExtenso(false, Currency::FromInt(n)) + QStringLiteral(" produtos do estoque")
                                  : QStringLiteral("Todos os Produtos"));

  using namespace uSomasEstoque;
  TFiltro f;
  // Whole days: the editors show no time.
  f.Inicio = QDateTime(dpInicio->Date().date(), QTime(0, 0));
  f.Fim = QDateTime(dpFim->Date().date(), QTime(23, 59, 59));
  f.IdEstoque = edtLocalEstocagem->text() != QLatin1String("TODOS") ? fIdEstoque.toInt() : 0;
  QVariantMap valores;
  // The quantity is the period's item balance minus its consumption, or 0 where CondicaoCalcular
  // does not hold. HAVING drops negative balances but keeps zero ones. Both join builders also
  // receive valores, so this text must be built before the loop below binds the parameters.
  const QString sql =
      QStringLiteral("SELECT p.idProduto, p.nome, p.valAquisicao, p.valVenda,\n  IF(") + CondicaoCalcular() + QStringLiteral(", ") +
      Valor(QStringLiteral("si"), QStringLiteral("saldo")) + QStringLiteral(" - ") + Valor(QStringLiteral("sc"), QStringLiteral("saldo")) +
      QStringLiteral(", 0) AS qtde\nFROM produtos p\n  JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto\n  ") +
      JuncaoItens(QStringLiteral("si"), {{QStringLiteral("saldo"), TTrecho::Periodo, TSentido::Saldo}}, f, valores) + QStringLiteral("\n  ") +
      JuncaoConsumos(QStringLiteral("sc"), {{QStringLiteral("saldo"), TTrecho::Periodo}}, f, valores) +
      QStringLiteral("\nWHERE p.status = 'A' AND g.tipo <> 'S'\nHAVING\n  qtde >= 0\nORDER BY p.idProduto");
  TDataSet q(ConexaoCurva());
  q.SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    q.SetParam(it.key(), it.value());
  q.Open();
  // The measure of each product in fixed point; the total of them all, then the largest first.
  QList<TLinhaCurva> linhas;
  Currency total;
  for (q.First(); !q.Eof(); q.Next()) {
    // The measure is the quantity itself or the quantity times a unit price from the product
    // record: 4 units with valAquisicao 2.50 count as 10 under "V. Custo".
    const Currency qtde = MoedaCampo(q.FieldByName(QStringLiteral("qtde")));
    Currency medida = qtde;
    if (tipo == 1)
      medida = qtde * MoedaCampo(q.FieldByName(QStringLiteral("valAquisicao")));
    else if (tipo == 2)
      medida = qtde * MoedaCampo(q.FieldByName(QStringLiteral("valVenda")));
    linhas << TLinhaCurva{q.FieldByName(QStringLiteral("idProduto")).AsInteger(), q.FieldByName(QStringLiteral("nome")).AsString(), medida};
    total += medida;
  }
  q.Close();
  // The comparison is reversed to put the largest first. The stable sort leaves equal measures in
  // the query's idProduto order, so the ranking does not vary between runs.
  std::stable_sort(linhas.begin(), linhas.end(), [](const TLinhaCurva &a, const TLinhaCurva &b) { return b.Medida < a.Medida; });
  // The cut comes after the total was summed, so the shares still refer to all the products read
  // and not only to those listed.
  if (n > 0 && linhas.size() > n)
    linhas.resize(n);
  Currency listado, acumulado;
  // Appends one row and advances the running share. The share is added before rounding, so the
  // two-place rounding of one row is not carried into the next. Rows must be passed in ranking
  // order for pAcumulado to make sense.
  auto acrescentar = [&](qint64 id, const QString &nome, Currency medida) {
    const Currency parte = Participacao(medida, total);
    acumulado += parte;
    cdsProdutos.Append();
    cdsProdutos.FieldByName(QStringLiteral("idProduto")).SetValue(id);
    // Names are cut to 50 characters.
    cdsProdutos.FieldByName(QStringLiteral("nome")).SetValue(nome.left(50));
    cdsProdutos.FieldByName(QStringLiteral("Qtde")).SetValue(DuasCasas(medida));
    cdsProdutos.FieldByName(QStringLiteral("pSimples")).SetValue(DuasCasas(parte));
    cdsProdutos.FieldByName(QStringLiteral("pAcumulado")).SetValue(DuasCasas(acumulado));
    cdsProdutos.Post();
  };
  for (const TLinhaCurva &l : linhas) {
    // Sums what is listed, so that the rest can be found by subtraction below.
    listado += l.Medida;
    acrescentar(l.Id, l.Nome, l.Medida);
  }
  if (n > 0)
    acrescentar(0, QStringLiteral("Outros"), total - listado);
  // Back to the top, since the appends leave the cursor on the last row.
  cdsProdutos.First();
  PreencherGrafico();
}

// Rebuilds the pie from cdsProdutos, including the "Outros" row if there is one, so it has to run
// after the table is filled.
void TrptCurvaAbcEstoque::PreencherGrafico()
{
  Series1->clear();
  for (int i = 0; i < cdsProdutos.RecordCount(); ++i) {
    const QString nome = cdsProdutos.ValueAt(i, cdsProdutos.FieldByName(QStringLiteral("nome")).Index()).toString();
    const double valor = cdsProdutos.ValueAt(i, cdsProdutos.FieldByName(QStringLiteral("Qtde")).Index()).toDouble();
    // A slice's percentage depends on the sum of all slices and changes with each append. The
    // labels are therefore completed in a second loop, once all the slices are in: a slice of 50
    // in a sum of 200 ends as its name plus "25%".
    QPieSlice *fatia = Series1->append(nome, valor);
    fatia->setLabelVisible(true);
  }
  // Label and percentage on every slice.
  for (QPieSlice *fatia : Series1->slices())
    fatia->setLabel(fatia->label() + QStringLiteral(" ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fatia->percentage() * 100, 'f', 0) +
                    u'%');
}

// Lets the user pick a stock location and recalculates. If nothing is chosen the previous location
// stays, and the curve is recalculated all the same.
void TrptCurvaAbcEstoque::EscolherLocal()
{
  const auto e = uEscolhaLista::Escolher(
      this, ConexaoCurva(), QStringLiteral("Lista Auxiliar de Locais de Estocagem"),
      {QStringLiteral("SELECT idEstoque AS ID, descricao AS `Descrição` FROM estoque"),
       QStringLiteral("WHERE status = 'A' AND (idEstoque LIKE '%%' AND descricao LIKE '%%')"), QStringLiteral("ORDER BY descricao")},
      QStringLiteral("ID"), QStringLiteral("Descrição"));
  if (e) {
    fIdEstoque = e->Id;
    edtLocalEstocagem->setText(e->Rotulo().toUpper());
  }
  CalcularCurva();
}

// Prints what the current tab shows: the chart after a confirmation, or the list, provided it has
// rows.
void TrptCurvaAbcEstoque::Imprimir()
{
  if (PageControl1->currentWidget() == tsGrafico) {
    if (Mensagem(QStringLiteral("Deseja Imprimir o Gráfico"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
      ImprimirGrafico(*Chart1, windowTitle());
    return;
  }
  if (cdsProdutos.IsEmpty()) {
    Mensagem(QStringLiteral("Não Existe dados para Impressão"), QStringLiteral("Curva ABC do Estoque"), MB_OK | MB_ICONWARNING);
    return;
  }
  // The printout works on its own copy of the rows, so printing does not move the cursor of the
  // table behind the grid.
  TrptCurvaAbcEstoqueImpressao impressao;
  impressao.Copiar(cdsProdutos);
  // Copiar reads the source to its end; this returns the grid to the first row.
  cdsProdutos.First();
  // The printout leaves this column heading blank, so it must be set before the print click.
  impressao.qrlQtde().texto = rgTipo->GetItems().value(std::max(0, rgTipo->ItemIndex()));
  impressao.BtnPrint->click();
}

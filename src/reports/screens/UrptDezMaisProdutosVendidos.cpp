/*
 * Ranks products by what was sold in a period and shows the result as grid, chart and print.
 * AtualizarDados does the central work: it builds the SQL from the filters, reads the rows twice,
 * first for total and maximum and then to fill cdsProdutos, and rebuilds the chart from that
 * second pass. The grid and the printed list both read cdsProdutos, so printing runs no new sales
 * query. sIdProdutos carries the listed ids to the search. Changing a filter has no effect until
 * btnFiltrar is clicked.
 */
#include "reports/screens/UrptDezMaisProdutosVendidos.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ImpressaoGrafico.h"
#include "reports/screens/UrptFiltrado.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScopeGuard>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The position in this array is the class number: the result of ClassePorPosicao, the bandas lists
// and the colours use the same index. The strings are also field names in cdsProdutos, so they
// must match the constructor's table.
const char *const kSeriesBandas[] = {"CurvaA", "CurvaB", "CurvaC"};

// A band of one height over each position whose field holds it: flat steps from half a position
// before to half after.
QAreaSeries *SerieDegraus(const QString &nome, const QList<double> &alturas, const QColor &cor, QObject *pai)
{
  auto *topo = new QLineSeries(pai);
  // Heights 9, 9, 0 give the points (0.5, 9), (1.5, 9), (1.5, 9), (2.5, 9), (2.5, 0), (3.5, 0):
  // neighbours share an x, which makes the edge at 2.5 vertical.
  for (int k = 0; k < alturas.size(); ++k) {
    topo->append(k + 0.5, alturas.at(k));
    topo->append(k + 1.5, alturas.at(k));
  }
  // The area reads its points from topo, which must outlive it and therefore belongs to pai. The
  // area itself has no parent until the chart takes ownership in addSeries.
  auto *area = new QAreaSeries(topo);
  area->setName(nome);
  area->setColor(cor);
  area->setPen(Qt::NoPen);
  return area;
}

} // namespace

// QuickRep is a reference into Modelo, so Modelo must stay declared before it in the class:
// members are initialised in declaration order, whatever the order written here.
TrptDezMaisProdutosVendidos::TrptDezMaisProdutosVendidos(QWidget *pai, const QSqlDatabase &conexao)
    : TFormTela(pai), Modelo(conexao), QuickRep(Modelo.QuickRep), fConexao(conexao)
{
  setObjectName(u"rptDezMaisProdutosVendidos"_s);
  setWindowTitle(u"Relação dos Dez Produtos Mais Vendidos"_s);
  setProperty("TopicoAjuda", 153);
  auto *layout = new QVBoxLayout(this);
  auto *filtros = new QGridLayout;
  uTelasVendas::MontarPeriodo(this, filtros, 0, dpInicio, dpFim);
  rgTipo = new TRadioGroupEx(this);
  rgTipo->setObjectName(u"rgTipo"_s);
  rgTipo->setTitle(u"Tipo"_s);
  for (const char *t : {"Quant.", "V. Custo", "V. Venda"})
    rgTipo->AddItem(QString::fromLatin1(t));
  rgTipo->SetItemIndex(0);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(u"SpinEdit1"_s);
  // Zero means no limit: AtualizarDados then leaves out the LIMIT clause and titles the chart for
  // all products.
  SpinEdit1->setRange(0, 99999);
  SpinEdit1->setValue(20);
  edtVendedor = new QLineEdit(u"[0] TODOS"_s, this);
  edtVendedor->setObjectName(u"edtVendedor"_s);
  edtVendedor->setReadOnly(true);
  btnVendedor = new QPushButton(u"..."_s, this);
  btnVendedor->setObjectName(u"btnVendedor"_s);
  rgTipoProduto = new TRadioGroupEx(this);
  rgTipoProduto->setObjectName(u"rgTipoProduto"_s);
  // The second argument is the value AtualizarDados compares; T matches neither of its branches
  // and so adds no condition on the group type.
  rgTipoProduto->AddItem(u"Todos"_s, u"T"_s);
  rgTipoProduto->AddItem(u"Produtos"_s, u"P"_s);
  rgTipoProduto->AddItem(u"Serviços"_s, u"S"_s);
  rgTipoProduto->SetItemIndex(1);
  btnFiltrar = new QPushButton(u"Filtrar"_s, this);
  btnFiltrar->setObjectName(u"btnFiltrar"_s);
  filtros->addWidget(new QLabel(u"Qtde."_s, this), 0, 4);
  filtros->addWidget(SpinEdit1, 0, 5);
  filtros->addWidget(new QLabel(u"Vendedor"_s, this), 1, 0);
  filtros->addWidget(edtVendedor, 1, 1, 1, 2);
  filtros->addWidget(btnVendedor, 1, 3);
  filtros->addWidget(rgTipo, 0, 6, 2, 1);
  filtros->addWidget(rgTipoProduto, 0, 7, 2, 1);
  filtros->addWidget(btnFiltrar, 0, 8, 2, 1);
  filtros->setColumnStretch(9, 1);
  layout->addLayout(filtros);

  pcPrincipal = new QTabWidget(this);
  pcPrincipal->setObjectName(u"pcPrincipal"_s);
  cxGrid1 = new QTableView(pcPrincipal);
  cxGrid1->setObjectName(u"cxGrid1"_s);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setAlternatingRowColors(true);
  cxGrid1->verticalHeader()->hide();
  pcPrincipal->addTab(cxGrid1, u"Planilha"_s);
  DBChart1 = new QChartView(pcPrincipal);
  DBChart1->setObjectName(u"DBChart1"_s);
  DBChart1->chart()->setAnimationOptions(QChart::NoAnimation);
  DBChart1->setRenderHint(QPainter::Antialiasing);
  pcPrincipal->addTab(DBChart1, u"Gráfico"_s);
  layout->addWidget(pcPrincipal, 1);

  auto *botoes = new QHBoxLayout;
  btnBuscar = new QPushButton(u"Buscar"_s, this);
  btnBuscar->setObjectName(u"btnBuscar"_s);
  // The button stays hidden; F3 in FormKeyDown starts the same search.
  btnBuscar->setVisible(false);
  btnImprimir = new QPushButton(u"Imprimir"_s, this);
  btnImprimir->setObjectName(u"btnImprimir"_s);
  btnSair = new QPushButton(u"Sair"_s, this);
  btnSair->setObjectName(u"btnSair"_s);
  botoes->addStretch(1);
  botoes->addWidget(btnBuscar);
  botoes->addWidget(btnImprimir);
  botoes->addWidget(btnSair);
  layout->addLayout(botoes);

  // Order matters: it fixes the grid's column numbers, and columns from index 6 on are hidden both
  // here and in AtualizarDados. A new visible field has to go before CurvaA, with both loops
  // adjusted.
  const struct
  {
    const char *nome;
    QMetaType::Type tipo;
    const char *rotulo;
  } campos[] = {{"idProduto", QMetaType::LongLong, "ID"}, {"nome", QMetaType::QString, "Nome"},
                {"Qtde", QMetaType::Double, "Quant."},     {"UN", QMetaType::QString, "UN"},
                {"pSimples", QMetaType::Double, "%"},      {"pAcumulado", QMetaType::Double, "% Acumulado"},
                {"CurvaA", QMetaType::Double, "CurvaA"},   {"CurvaB", QMetaType::Double, "CurvaB"},
                {"CurvaC", QMetaType::Double, "CurvaC"},   {"Index", QMetaType::Int, "Index"}};
  for (const auto &c : campos) {
    const QString nome = QString::fromLatin1(c.nome);
    cdsProdutos.AddField(nome, c.tipo);
    cdsProdutos.SetFieldDefLabel(nome, QString::fromUtf8(c.rotulo));
  }
  cdsProdutos.CreateDataSet();
  for (const char *c : {"Qtde", "pSimples", "pAcumulado"})
    cdsProdutos.FieldByName(QString::fromLatin1(c)).SetDisplayFormat(u"0.00"_s);
  cxGrid1->setModel(&cdsProdutos);

  MontarRelatorio();
  MontarGrafico();
  const auto ligar = [this](QPushButton *b, const QString &rotina, std::function<void()> acao) {
    uTelasVendas::Ligar(this, b, rotina, std::move(acao));
  };
  ligar(btnFiltrar, u"TrptDezMaisProdutosVendidos.btnFiltrarClick"_s, [this] { AtualizarDados(); });
  ligar(btnVendedor, u"TrptDezMaisProdutosVendidos.btnVendedorClick"_s, [this] { btnVendedorClick(); });
  ligar(btnBuscar, u"TrptDezMaisProdutosVendidos.btnBuscarClick"_s, [this] { btnBuscarClick(); });
  ligar(btnImprimir, u"TrptDezMaisProdutosVendidos.btnImprimirClick"_s, [this] { btnImprimirClick(); });
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  // Hidden columns: the band heights and the position only feed the chart.
  for (int i = 6; i < cdsProdutos.FieldCount(); ++i)
    cxGrid1->setColumnHidden(i, true);
}

void TrptDezMaisProdutosVendidos::FormShow()
{
  const QDate hoje = vz::Today();
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59, 999)));
}

bool TrptDezMaisProdutosVendidos::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (tecla->key() == Qt::Key_F3) {
    Proteger([this] { btnBuscarClick(); });
    return true;
  }
  return false;
}

void TrptDezMaisProdutosVendidos::MontarRelatorio()
{
  Modelo.SetTitulo(u"Dez Mais Produtos Vendidos"_s);
  Modelo.DetailBand1.Dados = &cdsProdutos;
  // No company block on this list: the title line alone heads its pages.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    Modelo.PageHeaderBand1.SetHabilitada(false);
  };
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 6);
  TRelBanda &d = Modelo.DetailBand1;
  const struct
  {
    const char *nome, *titulo, *campo, *mascara;
    double x, l;
  } col[] = {{"QRLabel2", "ID", "idProduto", "", 0, 20},          {"QRLabel3", "Nome", "nome", "", 20, 80},
             {"QRLabel4", "Quant.", "Qtde", "0.00#,##", 100, 25},  {"QRLabel5", "%", "pSimples", "0.00#,##", 125, 20},
             {"QRLabel6", "Acumulado", "pAcumulado", "0.00#,##", 145, 25}, {"QRLabel7", "UN", "UN", "", 175, 15}};
  for (const auto &c : col) {
    auto &r = cab.Rotulo(QString::fromLatin1(c.nome), QRectF(c.x, 0, c.l, 5), QString::fromUtf8(c.titulo));
    r.fonte.setBold(true);
    auto &e = d.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, 5), QString::fromLatin1(c.campo),
                      QString::fromLatin1(c.mascara));
    // A column with a mask is numeric, and its title and value are right-aligned together; the
    // others keep the default alignment.
    if (*c.mascara)
      e.alinhamento = r.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBanda(d);
}

void TrptDezMaisProdutosVendidos::MontarGrafico()
{
  DBChart1->chart()->legend()->setVisible(true);
  DBChart1->chart()->setTitle(u"Todos os Produtos"_s);
}

QString TrptDezMaisProdutosVendidos::TituloGrafico() const
{
  return DBChart1->chart()->title();
}

// Two passes are needed because a share requires the total first. That total covers the rows
// returned, so a limit changes the percentages: of products worth 50, 30 and 20 with a limit of 2,
// shares are measured against 80, not 100.
void TrptDezMaisProdutosVendidos::AtualizarDados()
{
  TCursorEspera cursor;

  cdsProdutos.CreateDataSet();
  const QString rotulo = rgTipo->GetItems().value(rgTipo->ItemIndex());
  cdsProdutos.SetFieldDefLabel(u"Qtde"_s, rotulo);
  const int limite = SpinEdit1->value();
  const QString titulo = limite > 0 ? u"Top "_s + ValorPorExtenso(false, Currency::FromInt(limite)) + u" produtos mais vendidos"_s
                                    : u"Todos os Produtos"_s;
  // Same order as the items of rgTipo; an index of -1, when nothing is selected, is clamped to the
  // quantity. The chosen measure comes back under the alias Qtde, so the code below treats all
  // three alike. Cost uses the valAquisicao held in the product record, not a value stored with
  // the sale.
  static const char *const kMedidas[] = {"SUM(i.qtde)", "SUM(i.qtde * p.valAquisicao)", "SUM(i.vTotal)"};
  QString sql = u"SELECT i.idProduto, i.nome, p.un, "_s + QString::fromLatin1(kMedidas[qBound(0, rgTipo->ItemIndex(), 2)]) +
                u" AS Qtde\nFROM itens_vendas i\nJOIN vendas v ON v.idVenda = i.idVenda\nJOIN produtos p ON p.idProduto = i.idProduto\n"
                "JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto\nWHERE v.status = 'F'"_s;
  const QString tipoProduto = rgTipoProduto->IndexByValue().toString();
  if (tipoProduto == u"P"_s)
    sql += u" AND g.tipo <> 'S'"_s;
  else if (tipoProduto == u"S"_s)
    sql += u" AND g.tipo = 'S'"_s;
  sql += u" AND i.cancelado = 'N' AND "_s + uRelatoriosVendas::CondicaoPeriodo(u"v.dtVenda"_s, {u"v.hrVenda"_s});
  const qint64 vendedor = ExtrairCodigo(edtVendedor->text()).toLongLong();
  if (vendedor > 0)
    sql += (uRelatoriosVendas::ComissaoPorItem(fConexao) ? u" AND i.idVendedor = :vzVendedor"_s : u" AND v.idVendedor = :vzVendedor"_s);
  sql += u" AND p.tpOpcional = 'N'\nGROUP BY i.idProduto\nORDER BY Qtde DESC"_s;
  if (limite > 0)
    sql += u"\nLIMIT "_s + QString::number(limite);
  TDataSet q(fConexao);
  q.SetSQL(sql);
  q.SetParam(u"vzInicio"_s, dpInicio->Date());
  q.SetParam(u"vzFim"_s, dpFim->Date());
  if (vendedor > 0)
    q.SetParam(u"vzVendedor"_s, vendedor);
  {
    // The transaction object lives just for the Open. The two passes run after it has gone, so
    // they need the rows to stay readable in q.
    TTransacao leitura(fConexao);
    q.Open();
    if (leitura.Aninhada())
      leitura.commit();
  }
  const auto fechar = qScopeGuard([&q] { q.Close(); });
  // maior starts at zero and so cannot turn negative; it later sets the height of the class bands
  // and the top of the value axis.
  Currency total, maior;
  for (q.First(); !q.Eof(); q.Next()) {
    const Currency v = q.FieldByName(u"Qtde"_s).AsCurrency();
    total += v;
    maior = std::max(maior, v);
  }
  const int n = q.RecordCount();
  int k = 0;
  Currency acumulado;
  QStringList ids;
  QStringList nomes;
  QList<double> valores;
  QList<double> bandas[3];
  for (q.First(); !q.Eof(); q.Next()) {
    ++k;
    const Currency v = q.FieldByName(u"Qtde"_s).AsCurrency();
    const Currency parte = uRelatoriosVendas::Percentual(v, total);
    // The running share adds parte as it comes, and rounding to two places applies to the stored
    // copies: three parts of 33.3333 are stored as 33.33 each, yet the running figure ends at
    // 100.00 instead of 99.99.
    acumulado += parte;
    cdsProdutos.Append();
    cdsProdutos.FieldByName(u"Index"_s).SetAsInteger(k);
    cdsProdutos.FieldByName(u"idProduto"_s).SetAsInteger(q.FieldByName(u"idProduto"_s).AsInteger());
    cdsProdutos.FieldByName(u"nome"_s).SetAsString(q.FieldByName(u"nome"_s).AsString());
    cdsProdutos.FieldByName(u"UN"_s).SetAsString(q.FieldByName(u"un"_s).AsString());
    const auto dois = [](Currency c) { return c.Arredondado(2, TModoArredondamento::MeioAcima).ToDouble(); };
    cdsProdutos.FieldByName(u"Qtde"_s).SetAsFloat(dois(v));
    cdsProdutos.FieldByName(u"pSimples"_s).SetAsFloat(dois(parte));
    cdsProdutos.FieldByName(u"pAcumulado"_s).SetAsFloat(dois(acumulado));
    // The class depends on position k among n rows, not on the running share. The field of that
    // class gets the maximum and the other two get zero: class 1 with a maximum of 40 stores 0,
    // 40, 0.
    const int classe = uRelatoriosVendas::ClassePorPosicao(k, n);
    for (int c = 0; c < 3; ++c) {
      const double h = c == classe ? maior.ToDouble() : 0;
      cdsProdutos.FieldByName(QString::fromLatin1(kSeriesBandas[c])).SetAsFloat(h);
      bandas[c] << h;
    }
    cdsProdutos.Post();
    ids << q.FieldByName(u"idProduto"_s).AsString();
    nomes << q.FieldByName(u"nome"_s).AsString();
    valores << v.ToDouble();
  }
  sIdProdutos = ids.join(u", "_s);
  cdsProdutos.First();

  QChart *c = DBChart1->chart();
  c->removeAllSeries();
  // axes() returns a list of its own, so removing axes inside the loop does not disturb the
  // iteration. Without this the old axes would remain beside the new ones added below.
  for (QAbstractAxis *e : c->axes())
    c->removeAxis(e);
  c->setTitle(titulo);
  static const QColor kCores[] = {QColor(128, 255, 128), QColor(255, 255, 128), QColor(255, 128, 128)};
  QList<QAbstractSeries *> series;
  // The bands go in first, so the value curve is drawn over them, and the legend loop below relies
  // on them being entries 0 to 2.
  for (int b = 0; b < 3; ++b)
    series << SerieDegraus(QString::fromLatin1(kSeriesBandas[b]), bandas[b], kCores[b], c);
  auto *dados = new QLineSeries(c);
  for (int i = 0; i < valores.size(); ++i)
    dados->append(i + 1, valores.at(i));
  auto *areaDados = new QAreaSeries(dados);
  areaDados->setName(u"Dados"_s);
  areaDados->setColor(QColor(70, 110, 200, 200));
  series << areaDados;
  auto *eixoX = new QCategoryAxis;
  eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // QCategoryAxis ignores a label it already holds, and two products may share a name. Appending i
  // zero-width spaces, none for the first product and two for the third, keeps such labels
  // distinct without changing their look.
  for (int i = 0; i < nomes.size(); ++i)
    eixoX->append(nomes.at(i) + QString(i, QChar(0x200B)), i + 1);
  // Half a position of margin on both sides fits the steps: three products give 0.5 to 3.5. The
  // minimum of 1 keeps the range from collapsing on an empty list.
  eixoX->setRange(0.5, std::max<qsizetype>(1, nomes.size()) + 0.5);
  eixoX->setLabelsAngle(-60);
  auto *eixoY = new QValueAxis;
  eixoY->setRange(0, std::max(1.0, maior.ToDouble()));
  c->addAxis(eixoX, Qt::AlignBottom);
  c->addAxis(eixoY, Qt::AlignLeft);
  for (QAbstractSeries *s : series) {
    // attachAxis needs both the series and the axis to belong to the chart already, hence this
    // order.
    c->addSeries(s);
    s->attachAxis(eixoX);
    s->attachAxis(eixoY);
  }
  // Only the value curve has a legend entry.
  for (int b = 0; b < 3; ++b)
    for (QLegendMarker *m : c->legend()->markers(series.at(b)))
      m->setVisible(false);
  cdsProdutos.FieldByName(u"Qtde"_s).SetDisplayLabel(rotulo);
  for (int i = 6; i < cdsProdutos.FieldCount(); ++i)
    cxGrid1->setColumnHidden(i, true);
}

void TrptDezMaisProdutosVendidos::btnVendedorClick()
{
  QStringList campos;
  for (const char *c : {"p.idPessoa", "p.razaoSocial", "p.nomeFantasia", "c.Cidade", "c.UF"})
    campos << QString::fromLatin1(c) + u" LIKE '%%'"_s;
  // The OR conditions need their parentheses, otherwise people whose tpVendedor is not 'S' would
  // pass. The choice just changes the text; the list is not refreshed here.
  if (const auto p = uTelasVendas::Escolher(
          this, fConexao, u"Lista Auxiliar de Vendedores"_s,
          u"SELECT p.idPessoa AS 'Id. Pessoa', p.razaoSocial AS 'Razão Social', p.nomeFantasia AS 'Nome Fantasia', c.Cidade, c.UF\n"
          "FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade\nWHERE p.tpVendedor = 'S' AND ("_s +
              campos.join(u" OR "_s) + u")\nORDER BY p.razaoSocial"_s,
          {u"Id. Pessoa"_s, u"Razão Social"_s}))
    edtVendedor->setText(u'[' + p->value(u"Id. Pessoa"_s).toString() + u"] "_s + p->value(u"Razão Social"_s).toString());
}

void TrptDezMaisProdutosVendidos::btnBuscarClick()
{
  // Before any list there is nothing to find.
  if (sIdProdutos.isEmpty())
    return;
  const auto p = uTelasVendas::Escolher(this, fConexao, u"Busca"_s,
                                        u"SELECT idProduto AS 'Id. Produto', nome AS Nome FROM produtos\nWHERE idProduto IN ("_s +
                                            sIdProdutos +
                                            u") AND tpOpcional = 'N' AND (idProduto LIKE '%%' OR nome LIKE '%%')\nORDER BY idProduto"_s,
                                        {u"Id. Produto"_s});
  // Locate moves the dataset's cursor. RecNo counts from 1 and grid rows from 0, so record 5 is
  // row 4.
  if (p && cdsProdutos.Locate(u"idProduto"_s, p->value(u"Id. Produto"_s)))
    cxGrid1->selectRow(cdsProdutos.RecNo() - 1);
}

void TrptDezMaisProdutosVendidos::btnImprimirClick()
{
  if (pcPrincipal->currentWidget() == cxGrid1) {
    if (Mensagem(u"Deseja Imprimir a planilha?"_s, windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
      return;
    // The heading comes from the label stored by the last AtualizarDados, so it names the measure
    // actually listed even if rgTipo has been changed since.
    if (auto *e = QuickRep.Elemento(u"QRLabel4"_s))
      e->texto = cdsProdutos.FieldDefLabel(u"Qtde"_s);
    Modelo.SetFiltro(u"PERIODO DE: "_s + dpInicio->Date().date().toString(u"dd/MM/yyyy"_s) + u" a "_s +
                     dpFim->Date().date().toString(u"dd/MM/yyyy"_s));
    // Printing walks through cdsProdutos, the same dataset the grid shows, so the current record
    // is noted and restored afterwards. On an empty list there is nothing to restore.
    const int atual = cdsProdutos.RecNo();
    Modelo.Imprimir(windowTitle(), true);
    if (atual > 0 && cdsProdutos.RecordCount() >= atual)
      cdsProdutos.SetRecNo(atual);
    return;
  }
  if (Mensagem(u"Deseja salvar o Gráfico em PDF?"_s, windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  try {
    ImprimirGrafico(*DBChart1, windowTitle());
  } catch (const std::exception &) {
    // A failed chart print is left without a word.
  }
}

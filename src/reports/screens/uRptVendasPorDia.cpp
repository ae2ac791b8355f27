#include "reports/screens/uRptVendasPorDia.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/screens/ImpressaoGrade.h"
#include "platform/db/Transacao.h"
#include "reports/ListasRelatorio.h"
#include "reports/NomesDatas.h"
#include "reports/screens/UrptFiltrado.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPrimeiroDia = 2; // position of field "01"

// Two digits, so day 1 is field "01". In the weekday grouping "01" to "07" stand for Sunday to
// Saturday.
QString NomeCampoDia(int d)
{
  return QString::number(d).rightJustified(2, u'0');
}

} // namespace

TrptVendasPorDia::TrptVendasPorDia(QWidget *pai, const QSqlDatabase &conexao) : TFormTela(pai), fConexao(conexao)
{
  setObjectName(u"RptVendasPorDia"_s);
  setWindowTitle(u"Relatório de vendas por dia"_s);
  auto *layout = new QVBoxLayout(this);
  auto *filtros = new QGridLayout;
  meMes = new QLineEdit(this);
  meMes->setObjectName(u"meMes"_s);
  meMes->setInputMask(u"99/0000;_"_s);
  meMes->setText(vz::Today().toString(u"MM/yyyy"_s));
  meMes->setMinimumWidth(80);
  cbGrupo = new TComboBoxEx2(this);
  cbGrupo->setObjectName(u"cbGrupo"_s);
  cbGrupo->SetItems(ListaRelatorio(conexao, u"SELECT * FROM grupo_produtos ORDER BY descricao"_s, u"idgrupoProduto"_s,
                                   u"descricao"_s, u"Todos"_s));
  cbGrupo->SetItemIndex(0);
  rgAgrupar = new TRadioGroupEx(this);
  rgAgrupar->setObjectName(u"rgAgrupar"_s);
  rgAgrupar->setTitle(u"Agrupar por"_s);
  rgAgrupar->AddItem(u"Dia do mês"_s);
  rgAgrupar->AddItem(u"Dia da semana"_s);
  rgAgrupar->SetItemIndex(1);
  rgExibir = new TRadioGroupEx(this);
  rgExibir->setObjectName(u"rgExibir"_s);
  rgExibir->setTitle(u"Exibir"_s);
  rgExibir->AddItem(u"Quantidade"_s);
  rgExibir->AddItem(u"Valor"_s);
  rgExibir->SetItemIndex(1);
  gbDiasDaSemana = new QGroupBox(u"Dias da Semana"_s, this);
  gbDiasDaSemana->setObjectName(u"gbDiasDaSemana"_s);
  auto *dias = new QHBoxLayout(gbDiasDaSemana);
  cbTodos = new QCheckBox(u"Todos"_s, gbDiasDaSemana);
  cbTodos->setObjectName(u"cbTodos"_s);
  cbTodos->setChecked(true);
  dias->addWidget(cbTodos);
  const char *const nomes[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado"};
  for (int i = 0; i < 7; ++i) {
    cbDias[i] = new QCheckBox(QString::fromUtf8(nomes[i]), gbDiasDaSemana);
    cbDias[i]->setObjectName(u"cb"_s + QString::fromUtf8(nomes[i]).replace(u"ç"_s, u"c"_s));
    // Sunday is 1 and Saturday 7, the numbering that AtualizarDados stores in fTags and DiaClick
    // compares with.
    cbDias[i]->setProperty("tag", i + 1);
    cbDias[i]->setChecked(true);
    dias->addWidget(cbDias[i]);
  }
  // Hidden explicitly because the default grouping is by weekday and rgAgruparClick is connected
  // only further down, after the defaults are set.
  gbDiasDaSemana->setVisible(false);
  btnFiltrar = new QPushButton(u"Filtrar"_s, this);
  btnFiltrar->setObjectName(u"btnFiltrar"_s);
  filtros->addWidget(new QLabel(u"Mês"_s, this), 0, 0);
  filtros->addWidget(meMes, 0, 1);
  filtros->addWidget(new QLabel(u"Grupo:"_s, this), 0, 2);
  filtros->addWidget(cbGrupo, 0, 3);
  filtros->addWidget(rgAgrupar, 0, 4);
  filtros->addWidget(rgExibir, 0, 5);
  filtros->addWidget(btnFiltrar, 0, 6);
  filtros->addWidget(gbDiasDaSemana, 1, 0, 1, 7);
  filtros->setColumnStretch(7, 1);
  layout->addLayout(filtros);

  fdmVendas.AddField(u"Grupo"_s, QMetaType::QString);
  fdmVendas.AddField(u"Produto"_s, QMetaType::QString);
  // Grupo and Produto take positions 0 and 1, so day d sits at position d + 1. The column
  // arithmetic in the other methods and the index computed in the SQL both rest on this order.
  for (int d = 1; d <= 31; ++d)
    fdmVendas.AddField(NomeCampoDia(d), QMetaType::Double);
  fdmVendas.CreateDataSet();
  for (int d = 1; d <= 31; ++d)
    fdmVendas.FieldByName(NomeCampoDia(d)).SetDisplayFormat(u"0.00"_s);
  for (int d = 1; d <= 31; ++d) {
    fLegendas << NomeCampoDia(d);
    fTags << d;
  }
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(u"cxGrid1"_s);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->verticalHeader()->hide();
  cxGrid1->setModel(&fdmVendas);
  layout->addWidget(cxGrid1, 1);
  // Has as many columns as the data set, so one column index is valid for the grid and for the
  // footer alike.
  tvRodape = new QTableWidget(1, fdmVendas.FieldCount(), this);
  tvRodape->setObjectName(u"tvRodape"_s);
  tvRodape->horizontalHeader()->hide();
  tvRodape->verticalHeader()->hide();
  tvRodape->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvRodape->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tvRodape->setFixedHeight(tvRodape->rowHeight(0) + 4);
  layout->addWidget(tvRodape);
  // The footer is a table of its own, so it must follow the grid's column widths and, below, its
  // horizontal scrolling to keep each sum under its column. Its own scroll bar is switched off for
  // that reason.
  connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, tvRodape,
          [this](int coluna, int, int largura) { tvRodape->setColumnWidth(coluna, largura); });
  connect(cxGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, tvRodape->horizontalScrollBar(), &QScrollBar::setValue);

  auto *botoes = new QHBoxLayout;
  btnImprimir = new QPushButton(u"Imprimir"_s, this);
  btnImprimir->setObjectName(u"btnImprimir"_s);
  btnSair = new QPushButton(u"Sair"_s, this);
  btnSair->setObjectName(u"btnSair"_s);
  botoes->addStretch(1);
  botoes->addWidget(btnImprimir);
  botoes->addWidget(btnSair);
  layout->addLayout(botoes);

  connect(btnFiltrar, &QPushButton::clicked, this, [this] { Proteger([this] { btnFiltrarClick(); }); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { btnImprimirClick(); }); });
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  connect(rgAgrupar, &TRadioGroupEx::Change, this, [this] { rgAgruparClick(); });
  connect(cbTodos, &QCheckBox::toggled, this, [this] { cbTodosClick(); });
  for (QCheckBox *c : cbDias)
    connect(c, &QCheckBox::toggled, this, [this, c] { DiaClick(c); });
}

bool TrptVendasPorDia::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}

// The argument is a column number from 1 to 31: a day of the month, or 1 to 7 for the weekdays.
bool TrptVendasPorDia::Visivel(int d) const
{
  return !cxGrid1->isColumnHidden(kPrimeiroDia + d - 1);
}

// Returns an empty string while the footer has no cell there, as before the first filtering.
QString TrptVendasPorDia::Rodape(int d) const
{
  const QTableWidgetItem *it = tvRodape->item(0, kPrimeiroDia + d - 1);
  return it ? it->text() : QString();
}

// Hides the column in grid and footer together; doing it in one alone would put the sums under the
// wrong days.
void TrptVendasPorDia::MostrarColuna(int coluna, bool visivel)
{
  cxGrid1->setColumnHidden(coluna, !visivel);
  tvRodape->setColumnHidden(coluna, !visivel);
}

void TrptVendasPorDia::btnFiltrarClick()
{
  // The mask admits any digits, so 13/2024 gets this far and fails here. AtualizarDados parses the
  // same text without testing it and therefore needs a valid month from its caller.
  const QDate mes = QDate::fromString(u"01/"_s + meMes->text(), u"dd/MM/yyyy"_s);
  if (!mes.isValid()) {
    Mensagem(u"Informe um mês válido"_s, windowTitle(), MB_OK | MB_ICONERROR);
    meMes->setFocus();
    return;
  }
  AtualizarDados();
}

void TrptVendasPorDia::AtualizarDados()
{
  TCursorEspera cursor;
  cxGrid1->setUpdatesEnabled(false);
  // Switches repainting back on at every way out, including the early return for an empty result
  // and an exception from the query.
  const auto religar = qScopeGuard([this] { cxGrid1->setUpdatesEnabled(true); });
  fdmVendas.CreateDataSet();
  const QDate mes = QDate::fromString(u"01/"_s + meMes->text(), u"dd/MM/yyyy"_s);
  const bool porMes = rgAgrupar->ItemIndex() == 0;
  const int dias = porMes ? mes.daysInMonth() : 7;
  const QString medida = rgExibir->ItemIndex() == 0 ? u"quantidade"_s : u"valor"_s;
  for (int j = 1; j <= 31; ++j) {
    const int coluna = kPrimeiroDia + j - 1;
    MostrarColuna(coluna, j <= dias);
    if (j > dias) {
      // An empty caption marks the column as unused, which makes DiaClick pass over it.
      fLegendas[j - 1] = QString();
      continue;
    }
    if (porMes) {
      const QDate data(mes.year(), mes.month(), j);
      QString curto = LocaleBR().toString(data, u"ddd"_s);
      if (curto.endsWith(u'.'))
        curto.chop(1);
      fLegendas[j - 1] = NomeCampoDia(j) + u' ' + curto;
      // Qt counts Monday as 1 and Sunday as 7. The remainder plus one turns Sunday into 1, Monday
      // into 2 and Saturday into 7, matching the tags of the boxes.
      fTags[j - 1] = data.dayOfWeek() % 7 + 1;
    } else {
      fLegendas[j - 1] = NomeDiaSemana(j);
      // No box has the tag -1, so the weekday boxes never affect these columns.
      fTags[j - 1] = -1;
    }
    fdmVendas.SetFieldDefLabel(NomeCampoDia(j), fLegendas[j - 1]);
    fdmVendas.FieldByName(NomeCampoDia(j)).SetDisplayLabel(fLegendas[j - 1]);
  }
  emit fdmVendas.headerDataChanged(Qt::Horizontal, 0, fdmVendas.FieldCount() - 1);
  // Computes the field position directly. The 15th gives 15 + 1 = 16, the place of field "15";
  // Sunday is 0 for %w and gives 2, the place of "01", and Saturday gives 8.
  const QString indice = porMes ? u"DATE_FORMAT(v.dtVenda, '%e') + 1"_s : u"DATE_FORMAT(v.dtVenda, '%w') + 2"_s;
  const QString grupoDia = porMes ? u"DAY(v.dtVenda)"_s : u"DATE_FORMAT(v.dtVenda, '%w')"_s;
  // Only finished sales and items not cancelled count, as in the other sales reports.
  QString sql = u"SELECT "_s + indice +
                u" AS dia, g.descricao, p.idProduto, p.nome, SUM(i.qtde) AS quantidade, SUM(i.vTotal) AS valor\n"
                "FROM itens_vendas i\nJOIN vendas v ON v.idVenda = i.idVenda\nJOIN produtos p ON p.idProduto = i.idProduto\n"
                "JOIN grupo_produtos g ON g.idGrupoProduto = p.idGrupoProduto\n"
                "WHERE DATE_FORMAT(v.dtVenda, '%m/%Y') = :vzMes AND v.status = 'F' AND i.cancelado = 'N'"_s;
  TDataSet q(fConexao);
  if (cbGrupo->currentIndex() > 0) {
    sql += u" AND p.idGrupoProduto = :vzGrupo"_s;
    q.SetParam(u"vzGrupo"_s, cbGrupo->GetCode());
  }
  // The loop below starts a new grid row whenever idProduto changes, so the rows of a product must
  // be adjacent. Sorting by anything else first would split products over several rows.
  sql += u"\nGROUP BY i.idProduto, "_s + grupoDia + u"\nORDER BY idProduto, descricao, nome"_s;
  q.SetSQL(sql);
  q.SetParam(u"vzMes"_s, meMes->text());
  {
    TTransacao leitura(fConexao);
    q.Open();
    if (leitura.Aninhada())
      leitura.commit();
  }
  // The footer is rebuilt here too, and the wait cursor is taken back before the message stays
  // open.
  if (q.IsEmpty()) {
    SomarRodape();
    cursor.Restaurar();
    Mensagem(u"Sem dados para exibir"_s, windowTitle(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  q.First();
  // The first grid row is opened before the loop and the last one posted after it; inside, a row
  // is posted only on a change of product. By weekday, results (7, 2, 30), (7, 5, 12), (9, 2, 8)
  // for product, index and value give two rows: product 7 with 30 in "01" and 12 in "04", and
  // product 9 with 8 in "01".
  qint64 anterior = q.FieldByName(u"idProduto"_s).AsInteger();
  fdmVendas.Append();
  fdmVendas.FieldByName(u"Grupo"_s).SetAsString(q.FieldByName(u"descricao"_s).AsString());
  fdmVendas.FieldByName(u"Produto"_s).SetAsString(q.FieldByName(u"nome"_s).AsString());
  for (; !q.Eof(); q.Next()) {
    const qint64 produto = q.FieldByName(u"idProduto"_s).AsInteger();
    if (produto != anterior) {
      fdmVendas.Post();
      fdmVendas.Append();
      fdmVendas.FieldByName(u"Grupo"_s).SetAsString(q.FieldByName(u"descricao"_s).AsString());
      fdmVendas.FieldByName(u"Produto"_s).SetAsString(q.FieldByName(u"nome"_s).AsString());
      anterior = produto;
    }
    const int dia = int(q.FieldByName(u"dia"_s).AsInteger());
    // The lower bound protects the two text fields, the upper one the end of the record. Days
    // without sales are not written at all.
    if (dia >= kPrimeiroDia && dia < fdmVendas.FieldCount())
      fdmVendas.Fields(dia).SetAsFloat(q.FieldByName(medida).AsCurrency().ToDouble());
  }
  fdmVendas.Post();
  fdmVendas.First();
  SomarRodape();
}

// Goes through all grid rows once per day column and so moves the current record, which is why it
// returns to the first row at the end. Empty cells are skipped. All 31 columns get a cell, with
// 0.00 where nothing was sold, and quantities are shown with two decimals just like values.
void TrptVendasPorDia::SomarRodape()
{
  tvRodape->clearContents();
  for (int d = 1; d <= 31; ++d) {
    Currency soma;
    TField &campo = fdmVendas.FieldByName(NomeCampoDia(d));
    for (fdmVendas.First(); !fdmVendas.Eof(); fdmVendas.Next())
      if (!campo.IsNull())
        soma += campo.AsCurrency();
    auto *it = new QTableWidgetItem(FormatarValor(soma, ffFixed, 2));
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tvRodape->setItem(0, kPrimeiroDia + d - 1, it);
  }
  fdmVendas.First();
}

void TrptVendasPorDia::rgAgruparClick()
{
  const bool porMes = rgAgrupar->ItemIndex() == 0;
  gbDiasDaSemana->setVisible(porMes);
  bNotExec = true;
  const auto fim = qScopeGuard([this] { bNotExec = false; });
  cbTodos->setChecked(porMes);
  for (QCheckBox *c : cbDias)
    c->setChecked(porMes);
}

// One box governs several columns: in a month starting on a Friday, the Tuesday box with tag 3
// switches days 5, 12, 19 and 26. This part runs during bulk changes as well, since it is what
// makes them visible in the grid.
void TrptVendasPorDia::DiaClick(QCheckBox *caixa)
{
  const int tag = caixa->property("tag").toInt();
  for (int d = 1; d <= 31; ++d)
    if (!fLegendas.value(d - 1).isEmpty() && fTags.value(d - 1) == tag)
      MostrarColuna(kPrimeiroDia + d - 1, caixa->isChecked());
  if (!bNotExec)
    AtualizarTodos();
}

void TrptVendasPorDia::AtualizarTodos()
{
  bool todos = true;
  for (const QCheckBox *c : cbDias)
    todos = todos && c->isChecked();
  // Setting "Todos" here must not echo into the seven boxes.
  bNotExec = true;
  cbTodos->setChecked(todos);
  bNotExec = false;
}

void TrptVendasPorDia::cbTodosClick()
{
  if (bNotExec)
    return;
  bNotExec = true;
  const auto fim = qScopeGuard([this] { bNotExec = false; });
  for (QCheckBox *c : cbDias)
    c->setChecked(cbTodos->isChecked());
}

// Only the grid is handed over; the sums live in tvRodape, which is not part of this call.
void TrptVendasPorDia::btnImprimirClick()
{
  ImprimirGrade(cxGrid1, windowTitle(), this);
}

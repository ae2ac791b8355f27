/*
 * Shows the income statement of a period as a tree on one tab and its monthly figures as a bar
 * chart on the other. Each Calcular button runs its own TCalculoDRG on the form's connection, ends
 * the read whether the calculation succeeds or throws, and only then fills the controls. Printing
 * calculates nothing: it takes the texts already in the tree and in the label lPE, so a
 * calculation has to come first for the report to have lines.
 */
#include "reports/finance/screens/UfrmDRG.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "foundation/DM1.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ChartWidget.h"
#include "reports/finance/screens/UrptDRG.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <functional>

namespace {

// Restores the cursor however the calculation ends.
struct TAmpulhetaDRG
{
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // an object's lifetime keeps them matched on early returns and exceptions.
  TAmpulhetaDRG() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TAmpulhetaDRG() { QApplication::restoreOverrideCursor(); }
};

QDateEdit *DataDRG(const char *nome, QWidget *pai)
{
  auto *d = new QDateEdit(pai);
  d->setObjectName(QString::fromLatin1(nome));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return d;
}

} // namespace

// Without the data module the form falls back to Qt's default database connection.
TfrmDRG::TfrmDRG(QWidget *parent)
    : TFormTela(parent), fConexao(TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase::database())
{
  setWindowTitle(QStringLiteral("Demonstrativo de Resultados Gerencial"));
  auto *layout = new QVBoxLayout(this);
  pcDRG = new QTabWidget(this);
  pcDRG->setObjectName(QStringLiteral("pcDRG"));
  layout->addWidget(pcDRG, 1);

  const QDate hoje = vz::Today();
  const QDate primeiro(hoje.year(), hoje.month(), 1);
  // The number of days in the month gives its last day, including 29 February in leap years.
  const QDate ultimo(hoje.year(), hoje.month(), hoje.daysInMonth());

  auto *detalhe = new QWidget(pcDRG);
  auto *ld = new QVBoxLayout(detalhe);
  auto *topo = new QHBoxLayout;
  dtpInicioDRG = DataDRG("dtpInicioDRG", detalhe);
  dtpFimDRG = DataDRG("dtpFimDRG", detalhe);
  btnCalcularDRG = new TBotaoTela(QStringLiteral("btnCalcularDRG"), QStringLiteral("Calcular"), QString(), detalhe);
  // The caption must keep its three-character "PE:" start, because Imprimir cuts that many
  // characters off.
  lPE = new QLabel(QStringLiteral("PE: 0.000.000,00"), detalhe);
  lPE->setObjectName(QStringLiteral("lPE"));
  lLucratividade = new QLabel(QStringLiteral("Lucratividade: 000,000"), detalhe);
  lLucratividade->setObjectName(QStringLiteral("lLucratividade"));
  topo->addWidget(new QLabel(QStringLiteral("Período de:"), detalhe));
  topo->addWidget(dtpInicioDRG);
  topo->addWidget(new QLabel(QStringLiteral(" a "), detalhe));
  topo->addWidget(dtpFimDRG);
  topo->addWidget(btnCalcularDRG);
  topo->addStretch(1);
  topo->addWidget(lLucratividade);
  topo->addSpacing(24);
  topo->addWidget(lPE);
  ld->addLayout(topo);
  tvDO = new QTreeWidget(detalhe);
  tvDO->setObjectName(QStringLiteral("tvDO"));
  tvDO->setHeaderHidden(true);
  // A fixed-width font keeps text that is padded with spaces lined up from one line to the next.
  tvDO->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ld->addWidget(tvDO, 1);
  pcDRG->addTab(detalhe, QStringLiteral("Detalhe - Período"));

  auto *mensal = new QWidget(pcDRG);
  auto *lm = new QVBoxLayout(mensal);
  auto *topoG = new QHBoxLayout;
  dtpInicioGrafico = DataDRG("dtpInicioGrafico", mensal);
  dtpFimGrafico = DataDRG("dtpFimGrafico", mensal);
  btnCalcularGrafico = new TBotaoTela(QStringLiteral("btnCalcularGrafico"), QStringLiteral("Calcular"), QString(), mensal);
  topoG->addWidget(new QLabel(QStringLiteral("Período de:"), mensal));
  topoG->addWidget(dtpInicioGrafico);
  topoG->addWidget(new QLabel(QStringLiteral(" a "), mensal));
  topoG->addWidget(dtpFimGrafico);
  topoG->addWidget(btnCalcularGrafico);
  topoG->addStretch(1);
  lm->addLayout(topoG);
  grafico = new ChartWidget(mensal);
  grafico->setObjectName(QStringLiteral("DBChart1"));
  grafico->SetTipo(ChartWidget::Tipo::Barras);
  lm->addWidget(grafico, 1);
  pcDRG->addTab(mensal, QStringLiteral("Gráfico - Mensal"));

  // Both tabs start on the current month, but each keeps its own pair of dates from then on.
  for (QDateEdit *d : {dtpInicioDRG, dtpInicioGrafico})
    d->setDate(primeiro);
  for (QDateEdit *d : {dtpFimDRG, dtpFimGrafico})
    d->setDate(ultimo);

  auto *rodape = new QHBoxLayout;
  btnImprimir = new TBotaoTela(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
  btnSair = new TBotaoTela(QStringLiteral("btnSair"), QStringLiteral("Sair"), QString(), this);
  rodape->addStretch(1);
  rodape->addWidget(btnImprimir);
  rodape->addWidget(btnSair);
  layout->addLayout(rodape);

  // Gives a button its action and runs it under Proteger, so that an exception from a calculation
  // is handled there and not thrown through Qt's signal code.
  const auto ligar = [this](TBotaoTela *b, std::function<void()> f) {
    b->SetOnClick(std::move(f));
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  };
  ligar(btnCalcularDRG, [this] { CalcularDRG(); });
  ligar(btnCalcularGrafico, [this] { CalcularGrafico(); });
  ligar(btnImprimir, [this] { Imprimir(); });
  ligar(btnSair, [this] { close(); });
  // Imprimir uses only the first tab's tree, so the button is hidden while the chart is in front.
  connect(pcDRG, &QTabWidget::currentChanged, this, [this](int i) { btnImprimir->setVisible(i == 0); });
}

void TfrmDRG::CalcularDRG()
{
  TAmpulhetaDRG ampulheta;
  // Cleared before the calculation, so a period without revenue, or a failure, does not leave the
  // previous tree on screen.
  tvDO->clear();
  uDRG::TCalculoDRG calculo(fConexao);
  bool temReceita = false;
  try {
    temReceita = calculo.CalcularDRG(dtpInicioDRG->date(), dtpFimDRG->date());
    EncerrarLeitura(fConexao);
  } catch (...) {
    // The read has to be ended on this path as well before the exception goes on to Proteger.
    EncerrarLeitura(fConexao);
    throw;
  }
  if (!temReceita) {
    Mensagem(QStringLiteral("O periodo informado não possui receita."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  QList<QTreeWidgetItem *> itens;
  for (const uDRG::TLinhaDRG &l : calculo.Linhas()) {
    // The parent is an index into the lines already added, with a negative value for a top-level
    // line. A parent must therefore come before its children: a line with pai = 0 hangs under the
    // first item. Every line is appended to itens, even a leaf, to keep the indexes in step.
    auto *item = l.pai < 0 ? new QTreeWidgetItem(tvDO) : new QTreeWidgetItem(itens[l.pai]);
    item->setText(0, l.texto);
    itens << item;
  }
  tvDO->expandAll();
  lLucratividade->setText(calculo.Lucratividade());
  lPE->setText(calculo.PontoEquilibrio());
}

void TfrmDRG::CalcularGrafico()
{
  TAmpulhetaDRG ampulheta;
  // Local copies are passed, and the editors receive them back after the call, so the dates shown
  // are the ones left by the calculation.
  QDate inicio = dtpInicioGrafico->date(), fim = dtpFimGrafico->date();
  uDRG::TCalculoDRG calculo(fConexao);
  try {
    // The months are kept in the member as well as drawn, and a new calculation replaces them. If
    // it throws, the old months and the old chart both stay.
    fMeses = calculo.CalcularGrafico(inicio, fim);
    EncerrarLeitura(fConexao);
  } catch (...) {
    EncerrarLeitura(fConexao);
    throw;
  }
  dtpInicioGrafico->setDate(inicio);
  dtpFimGrafico->setDate(fim);
  QStringList rotulos;
  ChartWidget::Serie receita{QStringLiteral("RECEITAS"), Qt::blue, {}};
  ChartWidget::Serie despesas{QStringLiteral("DESPESAS"), Qt::red, {}};
  ChartWidget::Serie lucro{QStringLiteral("LUCRO"), Qt::green, {}};
  // One label and one value per series are added for each month, which keeps the four lists the
  // same length and in the same order.
  for (const uDRG::TMesDRG &m : std::as_const(fMeses)) {
    rotulos << m.mes;
    // The conversion to double is for drawing only; the Currency values in fMeses stay as they
    // are.
    receita.valores << m.receita.ToDouble();
    despesas.valores << m.despesas.ToDouble();
    lucro.valores << m.lucro.ToDouble();
  }
  grafico->SetDados(rotulos, {receita, despesas, lucro});
}

QStringList TfrmDRG::TextosArvore() const
{
  QStringList textos;
  // Visits an item before its children, so the texts come out in the order of the expanded tree.
  // It is a std::function because the lambda has to call itself by name.
  const std::function<void(QTreeWidgetItem *)> descer = [&](QTreeWidgetItem *item) {
    textos << item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
      descer(item->child(i));
  };
  for (int i = 0; i < tvDO->topLevelItemCount(); ++i)
    descer(tvDO->topLevelItem(i));
  return textos;
}

void TfrmDRG::Imprimir()
{
  TrptDRG rpt(fConexao);
  rpt.Modelo.SetTitulo(windowTitle());
  rpt.Modelo.SetFiltro(QStringLiteral("PERIODO DE: ") + dtpInicioDRG->date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral(" a ") + dtpFimDRG->date().toString(QStringLiteral("dd/MM/yyyy")));
  // The tree's own texts are printed, one per line, including those under collapsed items.
  QStringList linhas = TextosArvore();
  // An empty line separates the break-even from the tree. From "PE: 0.000.000,00", mid(3) leaves "
  // 0.000.000,00", which follows the longer caption.
  linhas << QString() << QStringLiteral("PONTO DE EQUILIBRIO: ") + lPE->text().mid(3);
  rpt.Memo().texto = linhas.join(u'\n');
  rpt.BtnPrintClick();
}

bool TfrmDRG::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  // Returns true only for the key it has handled; other keys return false.
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}

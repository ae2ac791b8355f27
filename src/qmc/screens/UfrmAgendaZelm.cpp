#include "qmc/screens/UfrmAgendaZelm.h"

#include "core/Clock.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "platform/ui/MDI.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/uFrmCancelarItemQmc.h"
#include "qmc/screens/uFrmReimprimirItemQmc.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

namespace {

TEscolherEntregadorAgenda &EntregadorAgendaInstalado()
{
  static TEscolherEntregadorAgenda escolher;
  return escolher;
}

// Opens the order dialog as a screen of the registry (an open one is reused) and hands it the order.
template <class T>
void AbrirDialogoAgenda(const std::shared_ptr<TQmcDto> &encomenda)
{
  if (!MDI())
    throw Exception(QStringLiteral("Nenhuma área de telas para abrir o diálogo."));
  if (auto *f = qobject_cast<T *>(MDI()->template CriaForm<T>()))
    f->Execute(encomenda);
}

// One coloured shape of the legend with its caption.
QWidget *CorLegendaAgenda(TSituacaoQmc s, QWidget *pai)
{
  auto *w = new QWidget(pai);
  auto *l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 12, 0);
  auto *forma = new QFrame(w);
  forma->setObjectName(QStringLiteral("shp") + EstiloAgenda(s));
  forma->setFixedSize(18, 18);
  forma->setFrameShape(QFrame::Box);
  forma->setAutoFillBackground(true);
  QPalette p = forma->palette();
  p.setColor(QPalette::Window, CorAgenda(s));
  forma->setPalette(p);
  l->addWidget(forma);
  l->addWidget(new QLabel(EstiloAgenda(s), w));
  return w;
}

// Paints a cell in its situation's colour also when it is the focused one, which gets a dark frame
// instead of the selection colour, so the colour of the chosen pre-order stays readable.
class TDelegadoAgenda final : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &index) const override
  {
    QStyleOptionViewItem o(opcao);
    const bool selecionada = o.state & QStyle::State_Selected;
    o.state &= ~QStyle::State_Selected;
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(p, o, index);
    if (selecionada) {
      p->save();
      p->setPen(QPen(Qt::black, 2));
      p->drawRect(opcao.rect.adjusted(1, 1, -1, -1));
      p->restore();
    }
  }
};

} // namespace

TEscolherEntregadorAgenda InstalarEntregadorAgenda(TEscolherEntregadorAgenda escolher)
{
  return std::exchange(EntregadorAgendaInstalado(), std::move(escolher));
}

TfrmAgendaZelm::TfrmAgendaZelm(QWidget *parent) : TFormTela(parent)
{
  setObjectName(QStringLiteral("frmAgendaZelm"));
  setWindowTitle(TAgendaQmc::Titulo());
  resize(1011, 652);
  // Without a data module (a shell without database) the screen opens empty and reads nothing.
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->FDConnection().isValid())
    fAgenda = std::make_unique<TAgendaQmc>(dm->FDConnection(), vz::Today());

  const auto acao = [this](const char *nome, const QString &legenda, void (TfrmAgendaZelm::*handler)()) {
    auto *a = new QAction(legenda, this);
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  actVenderEncomenda = acao("actVenderEncomenda", QStringLiteral("Vender"), &TfrmAgendaZelm::actVenderEncomendaExecute);
  actFinalizarEncomenda =
      acao("actFinalizarEncomenda", QStringLiteral("Finalizar"), &TfrmAgendaZelm::actFinalizarEncomendaExecute);
  actConferenciaEncomenda =
      acao("actConferenciaEncomenda", QStringLiteral("Conferência"), &TfrmAgendaZelm::actConferenciaEncomendaExecute);
  actEntregarEncomenda = acao("actEntregarEncomenda", QStringLiteral("Entregar"), &TfrmAgendaZelm::actEntregarEncomendaExecute);
  actCancelarItemEncomenda =
      acao("actCancelarItemEncomenda", QStringLiteral("Cancelar Item"), &TfrmAgendaZelm::actCancelarItemEncomendaExecute);
  actCancelarEncomenda =
      acao("actCancelarEncomenda", QStringLiteral("Cancelar Encomenda"), &TfrmAgendaZelm::actCancelarEncomendaExecute);
  actReimprimirEncomenda =
      acao("actReimprimirEncomenda", QStringLiteral("Reimprimir Item"), &TfrmAgendaZelm::actReimprimirEncomendaExecute);
  pmAgenda = new QMenu(this);
  pmAgenda->setObjectName(QStringLiteral("pmAgenda"));
  pmAgenda->addActions({actVenderEncomenda, actFinalizarEncomenda, actConferenciaEncomenda, actEntregarEncomenda});
  pmAgenda->addSeparator();
  pmAgenda->addActions({actCancelarItemEncomenda, actCancelarEncomenda});
  pmAgenda->addSeparator();
  pmAgenda->addAction(actReimprimirEncomenda);

  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  btnAnterior = new QPushButton(QStringLiteral("Anterior"), this);
  btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
  lLegenda = new QLabel(this);
  lLegenda->setObjectName(QStringLiteral("lLegenda"));
  lLegenda->setAlignment(Qt::AlignCenter);
  QFont fonte = lLegenda->font();
  fonte.setBold(true);
  fonte.setPointSize(fonte.pointSize() + 4);
  lLegenda->setFont(fonte);
  btnProximo = new QPushButton(QStringLiteral("Próximo"), this);
  btnProximo->setObjectName(QStringLiteral("btnProximo"));
  topo->addWidget(btnAnterior);
  topo->addWidget(lLegenda, 1);
  topo->addWidget(btnProximo);
  layout->addLayout(topo);

  pcAgenda = new QTabWidget(this);
  pcAgenda->setObjectName(QStringLiteral("pcAgenda"));
  QAbstractItemModel *semanal = fAgenda ? static_cast<QAbstractItemModel *>(&fAgenda->Semanal()) : &fSemanalVazio;
  QAbstractItemModel *diaria = fAgenda ? static_cast<QAbstractItemModel *>(&fAgenda->Diaria()) : &fDiariaVazia;
  liAgendaSemanal = new QWidget(pcAgenda);
  liAgendaSemanal->setObjectName(QStringLiteral("liAgendaSemanal"));
  grdSemanal = CriarGrade(QStringLiteral("grdSemanal"), semanal);
  // Memo cells: six lines of the pre-order's text, read-only.
  grdSemanal->setWordWrap(true);
  grdSemanal->setTextElideMode(Qt::ElideNone);
  grdSemanal->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdSemanal->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdSemanal->verticalHeader()->setDefaultSectionSize(grdSemanal->fontMetrics().lineSpacing() * 6 + 8);
  (new QVBoxLayout(liAgendaSemanal))->addWidget(grdSemanal);
  lgAgendaDiaria = new QWidget(pcAgenda);
  lgAgendaDiaria->setObjectName(QStringLiteral("lgAgendaDiaria"));
  grdDiaria = CriarGrade(QStringLiteral("grdDiaria"), diaria);
  grdDiaria->horizontalHeader()->setStretchLastSection(true);
  grdDiaria->setColumnWidth(0, 80);
  grdDiaria->setColumnWidth(1, 70);
  grdDiaria->setColumnWidth(2, 380);
  (new QVBoxLayout(lgAgendaDiaria))->addWidget(grdDiaria);
  pcAgenda->addTab(liAgendaSemanal, QStringLiteral("Agenda Semanal"));
  pcAgenda->addTab(lgAgendaDiaria, QStringLiteral("Agenda Diária"));
  layout->addWidget(pcAgenda, 1);

  auto *legenda = new QHBoxLayout;
  legenda->addWidget(CorLegendaAgenda(sqOcupado, this));
  legenda->addWidget(CorLegendaAgenda(sqCancelado, this));
  legenda->addWidget(CorLegendaAgenda(sqFinalizado, this));
  legenda->addStretch(1);
  layout->addLayout(legenda);

  auto *base = new QHBoxLayout;
  btnReImprimir = new QPushButton(QStringLiteral("Imp Encomendas"), this);
  btnReImprimir->setObjectName(QStringLiteral("btnReImprimir"));
  btnEncomenda = new QPushButton(QStringLiteral("Encomenda"), this);
  btnEncomenda->setObjectName(QStringLiteral("btnEncomenda"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  base->addWidget(btnReImprimir);
  base->addStretch(1);
  base->addWidget(btnEncomenda);
  base->addWidget(btnSair);
  layout->addLayout(base);

  connect(btnAnterior, &QPushButton::clicked, this, &TfrmAgendaZelm::btnAnteriorClick);
  connect(btnProximo, &QPushButton::clicked, this, &TfrmAgendaZelm::btnProximoClick);
  connect(btnReImprimir, &QPushButton::clicked, this, &TfrmAgendaZelm::btnReImprimirClick);
  connect(btnEncomenda, &QPushButton::clicked, this, &TfrmAgendaZelm::actVenderEncomendaExecute);
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  connect(pcAgenda, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 0)
      liAgendaSemanalCaptionClick();
    else
      lgAgendaDiariaCaptionClick();
  });
}

TfrmAgendaZelm::~TfrmAgendaZelm() = default;

QTableView *TfrmAgendaZelm::CriarGrade(const QString &nome, QAbstractItemModel *modelo)
{
  auto *g = new QTableView(this);
  g->setObjectName(nome);
  g->setModel(modelo);
  g->setItemDelegate(new TDelegadoAgenda(g));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setSelectionBehavior(QAbstractItemView::SelectItems);
  g->verticalHeader()->hide();
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &p) {
    // The cell under the pointer becomes the focused one before the menu opens.
    const QModelIndex i = g->indexAt(p);
    if (i.isValid())
      g->setCurrentIndex(i);
    pmAgenda->popup(g->viewport()->mapToGlobal(p));
  });
  connect(g, &QAbstractItemView::doubleClicked, this, &TfrmAgendaZelm::actVenderEncomendaExecute);
  connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SeguirSelecao(); });
  return g;
}

void TfrmAgendaZelm::FormCreate()
{
  // Every activation of the screen reads the pre-orders again, so work done elsewhere shows.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      if (isVisible())
        FormActivate();
    });
}

void TfrmAgendaZelm::FormShow()
{
  FormActivate();
  grdSemanal->setFocus();
}

void TfrmAgendaZelm::FormActivate()
{
  if (!fAgenda)
    return;
  Proteger([this] { fAgenda->CarregarEncomendas(); });
  Mostrar();
}

void TfrmAgendaZelm::Mostrar()
{
  if (!fAgenda)
    return;
  lLegenda->setText(fAgenda->Legenda());
  const auto focar = [](QTableView *g, int linha, int coluna) {
    QAbstractItemModel *m = g->model();
    if (m->rowCount() > 0)
      g->setCurrentIndex(m->index(qBound(0, linha, m->rowCount() - 1), qBound(0, coluna, m->columnCount() - 1)));
  };
  const int linhaSemanal = fLinhaSemanal, colunaSemanal = fColunaSemanal, linhaDiaria = fLinhaDiaria;
  focar(grdSemanal, linhaSemanal, colunaSemanal);
  focar(grdDiaria, linhaDiaria, 1);
  SeguirSelecao();
}

void TfrmAgendaZelm::SeguirSelecao()
{
  if (!fAgenda)
    return;
  const QModelIndex s = grdSemanal->currentIndex();
  fLinhaSemanal = s.isValid() ? s.row() : 0;
  fColunaSemanal = s.isValid() ? s.column() : 0;
  fAgenda->SelecionarSemanal(s.isValid() ? s.row() : -1, fColunaSemanal);
  const QModelIndex d = grdDiaria->currentIndex();
  fLinhaDiaria = d.isValid() ? d.row() : 0;
  fAgenda->SelecionarDiaria(d.isValid() ? d.row() : -1);
}

TTelasAgenda TfrmAgendaZelm::Telas()
{
  TTelasAgenda t;
  t.AbrirVenda = [](const std::shared_ptr<TDeliveryDto> &encomenda, const QDateTime &quando) {
    AbrirVendaQmc(TAberturaVendaQmc{encomenda, true, quando});
  };
  t.EscolherEntregador = [this]() -> int32_t {
    if (EntregadorAgendaInstalado())
      return EntregadorAgendaInstalado()(this);
    TfrmEntregaDelivery dlg(this);
    return dlg.exec() == QDialog::Accepted ? dlg.fID : 0;
  };
  t.AbrirCancelarItem = [](const std::shared_ptr<TQmcDto> &e) { AbrirDialogoAgenda<TfrmCancelarItemQmc>(e); };
  t.AbrirReimprimirItem = [](const std::shared_ptr<TQmcDto> &e) { AbrirDialogoAgenda<TfrmReimprimirItemQmc>(e); };
  return t;
}

void TfrmAgendaZelm::Acao(TAcaoAgenda acao)
{
  if (!fAgenda)
    return;
  SeguirSelecao();
  Proteger([&] { fAgenda->Executar(acao, Telas()); });
  Mostrar();
}

void TfrmAgendaZelm::btnReImprimirClick()
{
  if (!fAgenda)
    return;
  SeguirSelecao();
  Proteger([this] { fAgenda->ImprimirEncomendas(); });
}

void TfrmAgendaZelm::Navegar(bool proximo)
{
  if (!fAgenda)
    return;
  Proteger([&] {
    if (proximo)
      fAgenda->Proximo();
    else
      fAgenda->Anterior();
  });
  Mostrar();
}

void TfrmAgendaZelm::btnAnteriorClick() { Navegar(false); }

void TfrmAgendaZelm::btnProximoClick() { Navegar(true); }

void TfrmAgendaZelm::liAgendaSemanalCaptionClick()
{
  if (pcAgenda->currentIndex() != 0)
    pcAgenda->setCurrentIndex(0);
  if (!fAgenda)
    return;
  fAgenda->SetAgendaExibida(TTipoAgenda::Semanal);
  lLegenda->setText(fAgenda->Legenda());
}

void TfrmAgendaZelm::lgAgendaDiariaCaptionClick()
{
  if (pcAgenda->currentIndex() != 1)
    pcAgenda->setCurrentIndex(1);
  if (!fAgenda)
    return;
  fAgenda->SetAgendaExibida(TTipoAgenda::Diaria);
  lLegenda->setText(fAgenda->Legenda());
}

bool TfrmAgendaZelm::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  switch (tecla->key()) {
  case Qt::Key_Escape: close(); return true;
  case Qt::Key_Insert: actVenderEncomendaExecute(); return true;
  case Qt::Key_Left:
  case Qt::Key_Right: {
    // At the week's edge the arrows move the week by one day.
    if (foco != grdSemanal || tecla->modifiers() != Qt::NoModifier)
      return false;
    const int coluna = grdSemanal->currentIndex().column();
    if (tecla->key() == Qt::Key_Left && coluna == 0) {
      btnAnteriorClick();
      return true;
    }
    if (tecla->key() == Qt::Key_Right && coluna == 6) {
      btnProximoClick();
      return true;
    }
    return false;
  }
  default: return false;
  }
}

/*
 * Shows tables, cards and deliveries as tiles on three tabs, each with action buttons, a popup
 * menu and a detail panel for the current tile. The constructor builds the widgets, FormCreate
 * applies rights and hides tabs, and FormShow does the first load. Every reload goes through
 * FormActivate, which calls Carregar for the active tab, and that selects a tile and fills the
 * detail. Selection changes adjust the action texts and states at once, while arrow keys delay the
 * detail through timerResumo. Buttons and menu items share the actions kept in fAcoes, so those
 * must exist first.
 */
#include "qmc/screens/UfrmOcupacao.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/ImagensQmc.h"
#include "qmc/screens/UFrmMensagemCaixa.h"
#include "foundation/Configuracoes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kCaptionOcupacao = QStringLiteral("Ocupação");

using ocupacao::kAbaCartoes;
using ocupacao::kAbaDeliverys;
using ocupacao::kAbaMesas;

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmOcupacao::TfrmOcupacao(QWidget *parent) : TFormTela(parent)
{
  setObjectName(QStringLiteral("frmOcupacao"));
  setWindowTitle(kCaptionOcupacao);
  resize(1011, 652);
  // Without a data module (a shell without database) the map opens empty and reads nothing.
  if (TDM1 *dm = TDM1::Instancia())
    fConexao = dm->FDConnection();
  fMapa = std::make_unique<ocupacao::TModeloOcupacao>(fConexao);

  // The order matters from here on: the menus and tabs look up actions by name, and CriarAba takes
  // its models from fMapa, so both must be ready before them.
  CriarAcoes();
  fOperacoes = std::make_unique<TAcoesOcupacao>(*this, fConexao);
  fOperacoes->Ligar();
  pmMesas = CriarMenu(QStringLiteral("pmMesas"), QStringLiteral("Mesa"), QStringLiteral("Mesa"));
  pmCartao = CriarMenu(QStringLiteral("pmCartao"), QStringLiteral("Cartao"), QStringLiteral("Cartão"));
  pmDeliverys = CriarMenu(QStringLiteral("pmDeliverys"), QStringLiteral("Delivery"), QStringLiteral("Delivery"));

  auto *layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  tsMesas = CriarAba(kAbaMesas, QStringLiteral("Mesa"));
  tsCartoes = CriarAba(kAbaCartoes, QStringLiteral("Cartao"));
  tsDeliverys = CriarAba(kAbaDeliverys, QStringLiteral("Delivery"));
  tsMesas->setObjectName(QStringLiteral("tsMesas"));
  tsCartoes->setObjectName(QStringLiteral("tsCartoes"));
  tsDeliverys->setObjectName(QStringLiteral("tsDeliverys"));
  PageControl1->addTab(tsMesas, QIcon(QPixmap::fromImage(ocupacao::ImgLstMesas().at(1))), QStringLiteral("Mesas"));
  PageControl1->addTab(tsCartoes, QIcon(QPixmap::fromImage(ocupacao::ImgLstCartoes().at(1))), QStringLiteral("Cartão"));
  PageControl1->addTab(tsDeliverys, QIcon(QPixmap::fromImage(ocupacao::ImgLstDeliverys().at(1))),
                       QStringLiteral("Deliverys"));
  layout->addWidget(PageControl1, 1);
  // CriarAba fills fGrades, so these named pointers can be set only after the three tabs were
  // built.
  dbcgMesas = fGrades[kAbaMesas];
  dbcgCartoes = fGrades[kAbaCartoes];
  dbcgDeliverys = fGrades[kAbaDeliverys];
  dbcgMesas->setObjectName(QStringLiteral("dbcgMesas"));
  dbcgCartoes->setObjectName(QStringLiteral("dbcgCartoes"));
  dbcgDeliverys->setObjectName(QStringLiteral("dbcgDeliverys"));
  dbcgMesas->Menu = pmMesas;
  dbcgCartoes->Menu = pmCartao;
  dbcgDeliverys->Menu = pmDeliverys;

  // Bottom bar.
  auto *barra = new QHBoxLayout;
  auto *enter = new QLabel(QStringLiteral("ENTER: Opções"), this);
  enter->setObjectName(QStringLiteral("lblEnter"));
  enter->setAutoFillBackground(true);
  QPalette pal = enter->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 225));
  enter->setPalette(pal);
  barra->addWidget(enter);
  barra->addStretch(1);
  const auto botao = [this, barra](const QString &nome, const QString &legenda) {
    auto *b = new QPushButton(legenda, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    // The bar's buttons never take the focus, so the tiles keep it after a click and FormKeyDown
    // still sees the grid as the focused widget.
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    return b;
  };
  btnFecharDelivery = botao(QStringLiteral("btnFecharDelivery"), QStringLiteral("Fechar Deliverys"));
  btnMensagem = botao(QStringLiteral("btnMensagem"), QStringLiteral("Mensagem"));
  btnLocalizar = botao(QStringLiteral("btnLocalizar"), QStringLiteral("(F5) Atualizar"));
  btnBuscar = botao(QStringLiteral("btnBuscar"), QStringLiteral("(F3, 0) Buscar"));
  btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("Sair"));
  btnSair->setToolTip(QStringLiteral("Cancelar e Sair"));
  layout->addLayout(barra);

  connect(btnMensagem, &QPushButton::clicked, this, [this] {
    Proteger([] {
      TfrmMensagemCaixa dlg(nullptr);
      dlg.exec();
    });
  });
  // No Proteger is needed around this call, because FormActivate wraps its own load in it.
  connect(btnLocalizar, &QPushButton::clicked, this, [this] { FormActivate(); });
  connect(btnBuscar, &QPushButton::clicked, this, [this] { Proteger([this] { Buscar(); }); });
  connect(btnFecharDelivery, &QPushButton::clicked, this, [this] { btnFecharDeliveryClick(); });
  connect(btnSair, &QPushButton::clicked, this, [this] { close(); });

  timerResumo = new QTimer(this);
  timerResumo->setObjectName(QStringLiteral("timerResumo"));
  // One second after the last arrow key release the detail is read. Each release restarts the
  // timer, so running quickly over ten tiles reads one detail instead of ten.
  timerResumo->setInterval(1000);
  connect(timerResumo, &QTimer::timeout, this, [this] { timerResumoTimer(); });
  timerInatividade = new QTimer(this);
  timerInatividade->setObjectName(QStringLiteral("timerInatividade"));
  // Every 30 seconds the active tab is checked for changes made elsewhere; the timer runs from
  // construction until FormClose.
  timerInatividade->setInterval(30000);
  connect(timerInatividade, &QTimer::timeout, this, [this] { timerInatividadeTimer(); });
  timerInatividade->start();

  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { TabMudou(); });
}

// Members such as fMapa are destroyed after this body but before QWidget deletes the child grids,
// so without the detaching the grids would still point at models already gone.
TfrmOcupacao::~TfrmOcupacao()
{
  // The tiles' models go before the grids that show them.
  for (TGradeOcupacao *g : fGrades)
    g->setModel(nullptr);
}

QAction *TfrmOcupacao::Acao(const QString &nome) const { return fAcoes.value(nome); }

// Registers the actions in fAcoes under "act" + operation + suffix, for example actVenderMesa.
// Each of the three kinds gets 11, and the two web order actions bring the total to 35. Menus,
// buttons and FormCreate find them by these exact names, so a renamed action must be changed in
// all those places.
void TfrmOcupacao::CriarAcoes()
{
  const auto nova = [this](const QString &nome, const QString &legenda, const QString &categoria) {
    auto *a = new QAction(legenda, this);
    a->setObjectName(nome);
    a->setProperty("categoria", categoria);
    fAcoes.insert(nome, a);
  };
  const struct
  {
    const char *sufixo;
    const char *categoria;
    QString cancelar;
    QString previa;
  } tipos[] = {{"Mesa", "Mesas", QStringLiteral("Cancelar Mesa"), QStringLiteral("Prévia Mesa")},
               {"Cartao", "Cartoes", QStringLiteral("Cancelar Cartão"), QStringLiteral("Prévia Cartão")},
               {"Delivery", "Deliverys", QStringLiteral("Cancelar Delivery"), QStringLiteral("Prévia Delivery")}};
  for (const auto &t : tipos) {
    const QString s = QString::fromLatin1(t.sufixo);
    const QString c = QString::fromLatin1(t.categoria);
    nova(u"actVender" + s, QStringLiteral("Vender"), c);
    nova(u"actCancelarItem" + s, QStringLiteral("Cancelar Item"), c);
    nova(u"actCancelar" + s, t.cancelar, c);
    nova(u"actFinalizar" + s, QStringLiteral("Finalizar"), c);
    nova(u"actConferencia" + s, QStringLiteral("Conferência"), c);
    nova(u"actTransferir" + s, QStringLiteral("Transferir"), c);
    // The fifth operation differs by kind: a delivery is handed to a deliverer, while tables and
    // cards can be joined or split.
    if (s == QLatin1String("Delivery"))
      nova(u"actEntregar" + s, QStringLiteral("Entregar"), c);
    else
      nova(u"actAnexarSeparar" + s, QStringLiteral("Anexar/Separar"), c);
    nova(u"actSelecionarCliente" + s, QStringLiteral("Selecionar Cliente"), c);
    nova(u"actSelecionarGarcom" + s, QStringLiteral("Selecionar Garçom"), c);
    nova(u"actPrevia" + s, t.previa, c);
    nova(u"actReimprimir" + s, QStringLiteral("Reimprimir Item"), c);
  }
  // These two have no menu item or button of their own; AcoesDeliveryAtual puts them in the places
  // of Vender and Cancelar Item while a web order is current.
  nova(QStringLiteral("actAprovarDelivery"), QStringLiteral("Aceitar Pedido"), QStringLiteral("Deliverys"));
  nova(QStringLiteral("actRejeitarDelivery"), QStringLiteral("Recusar Pedido"), QStringLiteral("Deliverys"));
}

QMenu *TfrmOcupacao::CriarMenu(const QString &nome, const QString &sufixo, const QString &rotulo)
{
  auto *m = new QMenu(this);
  m->setObjectName(nome);
  // The operation and the suffix together name both the action and the item: "Vender" with "Mesa"
  // finds actVenderMesa and registers miVenderMesa in fItens, where later text changes look it up.
  const auto item = [&](const QString &legenda, const QString &acao) {
    auto *i = new TItemMenuOcupacao(legenda, Acao(u"act" + acao + sufixo), m);
    i->setObjectName(u"mi" + acao + sufixo);
    fItens.insert(i->objectName(), i);
    m->addAction(i);
  };
  const bool delivery = sufixo == QLatin1String("Delivery");
  item(QStringLiteral("&1 Vender"), QStringLiteral("Vender"));
  item(QStringLiteral("&2 Finalizar"), QStringLiteral("Finalizar"));
  item(QStringLiteral("&3 Conferência"), QStringLiteral("Conferencia"));
  item(QStringLiteral("&4 Transferir"), QStringLiteral("Transferir"));
  if (delivery)
    item(QStringLiteral("&5 Entregar"), QStringLiteral("Entregar"));
  else
    item(QStringLiteral("&5 Anexar/Separar"), QStringLiteral("AnexarSeparar"));
  QAction *sep = m->addSeparator();
  // Only the delivery menu's separator is remembered, because it has to disappear together with
  // the items around it for web orders.
  if (delivery)
    fSeparadorEntregar = sep;
  item(QStringLiteral("&6 Cancelar Item"), QStringLiteral("CancelarItem"));
  item(u"&7 Cancelar " + rotulo, QStringLiteral("Cancelar"));
  m->addSeparator();
  item(QStringLiteral("&8 Selecionar Cliente"), QStringLiteral("SelecionarCliente"));
  item(QStringLiteral("Selecionar Garçom"), QStringLiteral("SelecionarGarcom"));
  item(u"&9 Prévia " + rotulo, QStringLiteral("Previa"));
  item(QStringLiteral("Reimprimir Item"), QStringLiteral("Reimprimir"));
  return m;
}

// Builds one tab: the kind buttons (deliveries only), the tile grid and the action buttons on the
// left, the detail panel on the right. It also records the grid in fGrades and the buttons in
// fBotoes.
QWidget *TfrmOcupacao::CriarAba(int aba, const QString &sufixo)
{
  auto *pagina = new QWidget(this);
  auto *h = new QHBoxLayout(pagina);
  auto *esquerda = new QWidget(pagina);
  esquerda->setObjectName(u"pnlTiles" + sufixo);
  auto *v = new QVBoxLayout(esquerda);
  v->setContentsMargins(0, 0, 0, 0);

  if (aba == kAbaDeliverys) {
    auto *tipos = new QHBoxLayout;
    grupoTipoDelivery = new QButtonGroup(this);
    grupoTipoDelivery->setExclusive(true);
    // The tag becomes the button's id in the group and is the same number TipoDelivery and the
    // map's filter use: 0 eat here, 1 take away, 2 deliver, 3 web.
    const auto tipo = [&](const QString &nome, const QString &legenda, int tag) {
      auto *b = new QToolButton(esquerda);
      b->setObjectName(nome);
      b->setText(legenda);
      b->setCheckable(true);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setMinimumWidth(120);
      b->setFocusPolicy(Qt::NoFocus);
      grupoTipoDelivery->addButton(b, tag);
      tipos->addWidget(b);
      return b;
    };
    sbComerAqui = tipo(QStringLiteral("sbComerAqui"), QStringLiteral("&Comer Aqui"), 0);
    sbParaLevar = tipo(QStringLiteral("sbParaLevar"), QStringLiteral("&Para Levar"), 1);
    sbEntregar = tipo(QStringLiteral("sbEntregar"), QStringLiteral("&Entregar"), 2);
    sbPedidoWeb = tipo(QStringLiteral("sbPedidoWeb"), QStringLiteral("&Delivery Web"), 3);
    tipos->addStretch(1);
    v->addLayout(tipos);
    connect(grupoTipoDelivery, &QButtonGroup::idClicked, this, [this](int tag) { Proteger([this, tag] { sbComerAquiClick(tag); }); });
  }

  auto *grade = new TGradeOcupacao(esquerda);
  ocupacao::TModeloLadrilhos *modelo = fMapa->Modelo(aba);
  ocupacao::TFiltroLadrilhos *filtro = fMapa->Filtro(aba);
  // The view shows the filter, so its row numbers are filtered rows. The model has to be set
  // before the selectionModel() connection further down, since setModel installs a new selection
  // model.
  grade->setModel(filtro);
  const QList<QImage> &imagens = aba == kAbaMesas     ? ocupacao::ImgLstMesas()
                                 : aba == kAbaCartoes ? ocupacao::ImgLstCartoes()
                                                      : ocupacao::ImgLstDeliverys();
  grade->setItemDelegate(new TDelegadoOcupacao(imagens, modelo, filtro, grade, aba == kAbaDeliverys, grade));
  grade->setGridSize(QSize(187, 100));
  fGrades[aba] = grade;
  v->addWidget(grade, 1);

  // Tile clicks show the detail; a double click sells (not among the waiting web orders).
  const auto mostrar = [this, aba] {
    Proteger([this, aba] {
      if (aba == kAbaDeliverys)
        dbcgDeliverysClick();
      else
        MostrarMesaCartao(aba);
    });
  };
  connect(grade, &QListView::clicked, this, mostrar);
  grade->AoClicarDireito = mostrar;
  // The timer is stopped and started again to count the full second from this key release.
  grade->AoSoltarSeta = [this] {
    bAtualizarQmc = true;
    timerResumo->stop();
    timerResumo->start();
  };
  connect(grade, &QListView::doubleClicked, this, [this, aba, sufixo] {
    if (aba == kAbaDeliverys && TipoDelivery == 3)
      return;
    if (QAction *a = Acao(u"actVender" + sufixo); a && a->isEnabled())
      a->trigger();
  });
  // The after-scroll rules of each tab.
  connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, aba] {
    if (aba == kAbaDeliverys)
      AcoesDeliveryAtual();
    else
      ConferenciaMesaAtual(aba);
    // Repaints all tiles, not just the two whose selection changed.
    fGrades[aba]->viewport()->update();
  });

  // Two rows of three action buttons.
  auto *botoes = new QGridLayout;
  botoes->setSpacing(2);
  const QStringList acoes =
      aba == kAbaDeliverys
          ? QStringList{QStringLiteral("Vender"), QStringLiteral("CancelarItem"), QStringLiteral("Finalizar"),
                        QStringLiteral("Conferencia"), QStringLiteral("Transferir"), QStringLiteral("Entregar")}
          : QStringList{QStringLiteral("Vender"), QStringLiteral("CancelarItem"), QStringLiteral("Finalizar"),
                        QStringLiteral("Conferencia"), QStringLiteral("Transferir"), QStringLiteral("AnexarSeparar")};
  for (int i = 0; i < acoes.size(); ++i) {
    QString nome = u"sb" + acoes.at(i) + sufixo;
    // The delivery tab's second button has a name that does not follow the pattern;
    // AcoesDeliveryAtual looks it up in fBotoes as sbCancelarDelivery.
    if (aba == kAbaDeliverys && acoes.at(i) == QLatin1String("CancelarItem"))
      nome = QStringLiteral("sbCancelarDelivery");
    auto *b = new TBotaoAcaoOcupacao(nome, Acao(u"act" + acoes.at(i) + sufixo), esquerda);
    b->setFocusPolicy(Qt::NoFocus);
    fBotoes.insert(nome, b);
    // Fills three columns row by row: index 2 lands in row 0, column 2, and index 3 starts row 1
    // at column 0.
    botoes->addWidget(b, i / 3, i % 3);
  }
  v->addLayout(botoes);
  h->addWidget(esquerda, 1);

  QWidget *detalhe = aba == kAbaMesas ? DetalheMesas.Criar(QStringLiteral("Mesa"), QStringLiteral("Mesa:"), this, this)
                     : aba == kAbaCartoes
                         ? DetalheCartoes.Criar(QStringLiteral("Cartao"), QStringLiteral("Mesa:"), this, this)
                         : DetalheDelivery.Criar(this, this);
  detalhe->setFixedWidth(425);
  h->addWidget(detalhe);
  return pagina;
}

void TfrmOcupacao::FormCreate()
{
  // The operator's rights first, so that the delivery rights copied below are the granted ones.
  BloquearComponentes(this);
  // AcoesDeliveryAtual later enables and disables these same actions for each tile, so their state
  // stops telling what the operator may do. The copies taken here keep the granted rights as input
  // for that decision.
  AcessoDelivery.FinalizarDelivery = Acao(QStringLiteral("actFinalizarDelivery"))->isEnabled();
  AcessoDelivery.EntregarDelivery = Acao(QStringLiteral("actEntregarDelivery"))->isEnabled();
  AcessoDelivery.CancelarItemDelivery = Acao(QStringLiteral("actCancelarItemDelivery"))->isEnabled();
  AcessoDelivery.CancelarDelivery = Acao(QStringLiteral("actCancelarDelivery"))->isEnabled();
  AcessoDelivery.SelecionarClienteDelivery = Acao(QStringLiteral("actSelecionarClienteDelivery"))->isEnabled();
  AcessoDelivery.ConferenciaDelivery = Acao(QStringLiteral("actConferenciaDelivery"))->isEnabled();
  AcessoDelivery.TransferirDelivery = Acao(QStringLiteral("actTransferirDelivery"))->isEnabled();
  AcessoDelivery.PreviaDelivery = Acao(QStringLiteral("actPreviaDelivery"))->isEnabled();

  // Deliveries start on kind 2, "Entregar". Field, button and filter are set together and before
  // the connection check, so they agree even without a database.
  TipoDelivery = 2;
  sbEntregar->setChecked(true);
  fMapa->SetTipoDelivery(TipoDelivery);

  if (!fConexao.isValid())
    return;
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  // Hiding tabs can change the current one. With the signals blocked this does not reach TabMudou,
  // and the first load is left to FormShow.
  const QSignalBlocker bloqueio(PageControl1);
  PageControl1->setTabVisible(kAbaMesas, GerencialQmc::HasQMC(tpMesa));
  PageControl1->setTabVisible(kAbaCartoes, GerencialQmc::HasQMC(tpCartao));
  const bool deliverys = GerencialQmc::HasQMC(tpDelivery);
  PageControl1->setTabVisible(kAbaDeliverys, deliverys);
  btnFecharDelivery->setVisible(deliverys);
  sbPedidoWeb->setVisible(ConfigVerdadeira(QStringLiteral("VRZM"), QStringLiteral("AtivarDeliveryWeb"), false, fConexao));
  // Opens on the leftmost tab that is still visible.
  for (int i = 0; i < PageControl1->count(); ++i)
    if (PageControl1->isTabVisible(i)) {
      PageControl1->setCurrentIndex(i);
      break;
    }

  // Every activation of the screen reloads its tab.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      if (isVisible())
        FormActivate();
    });
}

// The cells are sized first, then the tab is loaded, and last the focus goes to its tiles so that
// the keyboard works at once.
void TfrmOcupacao::FormShow()
{
  AjustarGrades();
  FormActivate();
  if (TGradeOcupacao *g = fGrades[AbaAtiva()])
    g->setFocus();
}

void TfrmOcupacao::FormClose()
{
  timerResumo->stop();
  timerInatividade->stop();
}

// QTabWidget answers -1 when it has no current tab; the bound turns that into 0 and keeps the
// result a valid index into fGrades.
int TfrmOcupacao::AbaAtiva() const { return qBound(0, PageControl1->currentIndex(), 2); }

void TfrmOcupacao::TabMudou()
{
  // A tab change caused by the running load is only noted here. FormActivate sees the flag and
  // loads the new tab once the current pass has ended.
  if (fCarregando) {
    fRecarregarDepois = true;
    return;
  }
  AjustarGrades();
  FormActivate();
  fGrades[AbaAtiva()]->setFocus();
}

// Reloads the active tab and is the common entry for F5, tab changes, window activation and the
// inactivity timer. fCarregando keeps loads from nesting: a call during a load sets
// fRecarregarDepois and returns. Without a valid connection nothing happens.
void TfrmOcupacao::FormActivate()
{
  if (!fConexao.isValid())
    return;
  if (fCarregando) {
    fRecarregarDepois = true;
    return;
  }
  // A tab hidden by the load itself makes another one active: that one loads right after.
  for (int vez = 0; vez < 3; ++vez) {
    fRecarregarDepois = false;
    fCarregando = true;
    Proteger([this] {
      bInserirRegistros = true;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The guard puts the cursor and the flags back even when the load raises, so the wait cursor
      // cannot stay on.
      const auto restaurar = qScopeGuard([this] {
        bAtualizarQmc = true;
        bInserirRegistros = false;
        QApplication::restoreOverrideCursor();
      });
      // One read for the whole reload: a rollback at its end, or part of the open unit of work.
      qmc::TLeitura leitura(fConexao);
      Carregar(AbaAtiva());
    });
    fCarregando = false;
    if (!fRecarregarDepois)
      break;
  }
}

// Makes the row that fMapa gives for fManterCodigo current. That code is filled only while
// AtualizarSeMudou reloads; on a negative row the selection is left alone.
void TfrmOcupacao::Primeira(int aba)
{
  // The timer's reload leaves the operator on the tile he was on.
  const int linha = fMapa->Linha(aba, fManterCodigo);
  if (linha >= 0)
    fGrades[aba]->setCurrentIndex(fGrades[aba]->model()->index(linha, 0));
}

void TfrmOcupacao::Carregar(int aba)
{
  const QString legenda = fMapa->Carregar(aba);
  // The cards tab is shown or hidden again at each load, depending on whether the map returned a
  // caption. Hiding it while it is current triggers TabMudou, which requests another pass.
  if (aba == kAbaCartoes)
    PageControl1->setTabVisible(kAbaCartoes, !legenda.isEmpty());
  if (legenda.isEmpty())
    return;
  PageControl1->setTabText(aba, legenda);
  if (aba == kAbaDeliverys) {
    // The current kind filter again; it goes to the first row and shows its detail.
    sbComerAquiClick(TipoDelivery);
    return;
  }
  Primeira(aba);
  MostrarMesaCartao(aba);
}

const ocupacao::TLadrilho *TfrmOcupacao::LadrilhoAtual() const
{
  const int aba = AbaAtiva();
  return fMapa->Ladrilho(aba, LinhaAtual(aba));
}

// Gives the row within the filtered tiles, or -1 when none is current; the map's methods receive
// that -1 as it is.
int TfrmOcupacao::LinhaAtual(int aba) const
{
  const QModelIndex i = fGrades[aba]->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Reads the current tile's detail and fills the panel of the given tab; meant for tables and
// cards, as deliveries go through dbcgDeliverysClick.
void TfrmOcupacao::MostrarMesaCartao(int aba)
{
  bAtualizarQmc = false;
  PreencherMesaCartao(aba, *fMapa->Detalhe(aba, LinhaAtual(aba)));
}

void TfrmOcupacao::PreencherMesaCartao(int aba, const TQmcDto &qmc)
{
  (aba == kAbaMesas ? DetalheMesas : DetalheCartoes).Preencher(qmc);
}

void TfrmOcupacao::PreencherDelivery(const TQmcDto &qmc, bool temLinhas) { DetalheDelivery.Preencher(qmc, temLinhas); }

void TfrmOcupacao::dbcgMesasClick() { MostrarMesaCartao(kAbaMesas); }

void TfrmOcupacao::dbcgCartoesClick() { MostrarMesaCartao(kAbaCartoes); }

void TfrmOcupacao::dbcgDeliverysClick()
{
  bAtualizarQmc = false;
  const int linha = LinhaAtual(kAbaDeliverys);
  // The second argument tells the panel whether a tile is current at all, so an empty list can be
  // told apart from a delivery.
  PreencherDelivery(*fMapa->Detalhe(kAbaDeliverys, linha), fMapa->Ladrilho(kAbaDeliverys, linha) != nullptr);
}

// Serves all four kind buttons, the letter keys and each delivery reload. The filter must change
// before Primeira, which selects by filtered row, and the actions and detail follow for the tile
// then current. setChecked does not emit idClicked, so checking the button here does not call this
// method again.
void TfrmOcupacao::sbComerAquiClick(int tag)
{
  TipoDelivery = tag;
  if (QAbstractButton *b = grupoTipoDelivery->button(tag))
    b->setChecked(true);
  fMapa->SetTipoDelivery(tag);
  Primeira(kAbaDeliverys);
  AcoesDeliveryAtual();
  dbcgDeliverysClick();
}

// Adapts the shared delivery actions to the current tile, using the rights saved in FormCreate.
// When the map says there is nothing to apply, everything stays as the previous tile left it.
void TfrmOcupacao::AcoesDeliveryAtual()
{
  const ocupacao::TAcoesDelivery r = fMapa->AcoesDeliveryDaLinha(LinhaAtual(kAbaDeliverys), AcessoDelivery);
  if (!r.Aplicar)
    return;
  const auto acao = [this](const char *nome) { return Acao(QString::fromLatin1(nome)); };
  TItemMenuOcupacao *primeiro = fItens.value(QStringLiteral("miVenderDelivery"));
  TItemMenuOcupacao *segundo = fItens.value(QStringLiteral("miCancelarItemDelivery"));
  TBotaoAcaoOcupacao *b1 = fBotoes.value(QStringLiteral("sbVenderDelivery"));
  TBotaoAcaoOcupacao *b2 = fBotoes.value(QStringLiteral("sbCancelarDelivery"));
  const char *ocultas[] = {"actFinalizarDelivery", "actEntregarDelivery", "actConferenciaDelivery",
                           "actTransferirDelivery", "actCancelarDelivery", "actSelecionarClienteDelivery",
                           "actPreviaDelivery", "actReimprimirDelivery"};
  // For a web order the first two buttons and menu items are pointed at accept and reject, and the
  // other listed actions are hidden. Whatever is changed in this branch must be undone below, or a
  // normal delivery would keep the web look.
  if (r.Web) {
    for (const char *n : ocultas)
      acao(n)->setVisible(false);
    fSeparadorEntregar->setVisible(false);
    acao("actAprovarDelivery")->setEnabled(r.WebHabilitado);
    acao("actRejeitarDelivery")->setEnabled(r.WebHabilitado);
    b1->SetAcao(acao("actAprovarDelivery"));
    b2->SetAcao(acao("actRejeitarDelivery"));
    primeiro->SetAlvo(acao("actAprovarDelivery"));
    primeiro->setText(QStringLiteral("&1 Aceitar Pedido"));
    segundo->SetAlvo(acao("actRejeitarDelivery"));
    segundo->setText(QStringLiteral("&2 Recusar Pedido"));
    return;
  }
  for (const char *n : ocultas)
    acao(n)->setVisible(true);
  fSeparadorEntregar->setVisible(true);
  b1->SetAcao(acao("actVenderDelivery"));
  b2->SetAcao(acao("actCancelarItemDelivery"));
  primeiro->SetAlvo(acao("actVenderDelivery"));
  primeiro->setText(QStringLiteral("&1 Vender"));
  segundo->SetAlvo(acao("actCancelarItemDelivery"));
  segundo->setText(QStringLiteral("&6 Cancelar Item"));
  // The enabled states come from the map's answer for this row, not from the actions' earlier
  // states, so one tile's limits do not carry over to the next.
  acao("actFinalizarDelivery")->setEnabled(r.Finalizar);
  acao("actEntregarDelivery")->setEnabled(r.Entregar);
  acao("actCancelarItemDelivery")->setEnabled(r.CancelarItem);
  acao("actCancelarDelivery")->setEnabled(r.Cancelar);
  acao("actSelecionarClienteDelivery")->setEnabled(r.SelecionarCliente);
  acao("actConferenciaDelivery")->setEnabled(r.Conferencia);
  acao("actTransferirDelivery")->setEnabled(r.Transferir);
  acao("actPreviaDelivery")->setEnabled(r.Previa);
  acao("actReimprimirDelivery")->setEnabled(r.Reimprimir);
  // The texts change only when the map asks for it; otherwise the last caption remains. Action and
  // menu item are set separately because the item carries the "&3" shortcut.
  if (r.MudarConferencia) {
    acao("actConferenciaDelivery")->setText(r.Reabrir ? QStringLiteral("Reabrir") : QStringLiteral("Conferência"));
    fItens.value(QStringLiteral("miConferenciaDelivery"))
        ->setText(r.Reabrir ? QStringLiteral("&3 Reabrir") : QStringLiteral("&3 Conferência"));
  }
}

// Switches the table or card action between "Conferência" and "Reabrir" for the current tile. When
// the map has no answer for the row, the captions stay unchanged.
void TfrmOcupacao::ConferenciaMesaAtual(int aba)
{
  bool reabrir = false;
  if (!fMapa->ConferenciaDaLinha(aba, LinhaAtual(aba), reabrir))
    return;
  const QString sufixo = aba == kAbaMesas ? QStringLiteral("Mesa") : QStringLiteral("Cartao");
  Acao(u"actConferencia" + sufixo)->setText(reabrir ? QStringLiteral("Reabrir") : QStringLiteral("Conferência"));
  fItens.value(u"miConferencia" + sufixo)->setText(reabrir ? QStringLiteral("&3 Reabrir") : QStringLiteral("&3 Conferência"));
}

void TfrmOcupacao::SelecionarAba(int i)
{
  if (i < 0 || i >= PageControl1->count())
    return;
  // Starts at the requested tab and takes the first visible one to its right. With tables hidden,
  // key 1 opens the cards if they are visible; the search does not wrap, so with no visible tab
  // left nothing happens.
  for (int j = i; j < PageControl1->count(); ++j) {
    if (!PageControl1->isTabVisible(j))
      continue;
    if (PageControl1->currentIndex() == j) {
      FormActivate();
    } else {
      // The tab change reloads it.
      PageControl1->setCurrentIndex(j);
    }
    fGrades[AbaAtiva()]->setFocus();
    return;
  }
}

// Searches the active tab only. A cancelled box or an empty text leaves the selection as it is.
void TfrmOcupacao::Buscar()
{
  QString texto;
  if (!Dialogos().InputTexto(QStringLiteral("Buscar"), QStringLiteral("Informe dados para consulta"), texto) ||
      texto.isEmpty())
    return;
  const int aba = AbaAtiva();
  const int achado = fMapa->Buscar(aba, texto);
  if (achado < 0) {
    const QString rotulo = aba == kAbaMesas     ? QStringLiteral("Mesa")
                           : aba == kAbaCartoes ? QStringLiteral("Cartão")
                                                : QStringLiteral("Delivery");
    Mensagem(rotulo + QStringLiteral(" não encontrado."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Changing the current tile updates only the actions, so the detail is requested explicitly
  // right after.
  fGrades[aba]->setCurrentIndex(fGrades[aba]->model()->index(achado, 0));
  if (aba == kAbaDeliverys)
    dbcgDeliverysClick();
  else
    MostrarMesaCartao(aba);
}

void TfrmOcupacao::timerResumoTimer()
{
  // QTimer repeats by default; stopping it first makes each arrow key release cause a single read.
  timerResumo->stop();
  Proteger([this] {
    if (AbaAtiva() == kAbaDeliverys)
      dbcgDeliverysClick();
    else
      MostrarMesaCartao(AbaAtiva());
  });
}

void TfrmOcupacao::timerInatividadeTimer()
{
  bAtualizarQmc = true;
  AtualizarSeMudou();
}

void TfrmOcupacao::AtualizarSeMudou()
{
  // The terminals and the other stations book orders without telling this screen. Not during a
  // load, nor under a box or a popup (an action of the map is waiting on it), nor when hidden.
  if (!fConexao.isValid() || fCarregando || !isVisible() || QApplication::activeModalWidget() ||
      QApplication::activePopupWidget())
    return;
  // Only the active tab is checked; the others are loaded when they are opened.
  const int aba = AbaAtiva();
  bool mudou = false;
  Proteger([&] { mudou = fMapa->Mudou(aba); });
  if (!mudou)
    return;
  const ocupacao::TLadrilho *atual = LadrilhoAtual();
  // The tile's code is copied before the reload, because its row may be different afterwards.
  // Primeira uses the code to find it again.
  fManterCodigo = atual ? atual->Codigo : QString();
  // Cleared on every way out, so that a later manual reload does not jump back to this tile.
  const auto fim = qScopeGuard([this] { fManterCodigo.clear(); });
  FormActivate();
}

// Handles the screen's keys in two steps: Esc, F3, F5 and the digits work wherever the focus is,
// while Enter and the letters need a focused tile grid. It returns true for the keys it handled.
bool TfrmOcupacao::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  switch (tecla->key()) {
  case Qt::Key_Escape:
    close();
    return true;
  case Qt::Key_0:
  case Qt::Key_F3:
    Buscar();
    return true;
  case Qt::Key_1:
  case Qt::Key_2:
  case Qt::Key_3:
  case Qt::Key_4:
    // Turns the key into a tab index: 1 gives 0 and 3 gives 2. Key 4 gives 3, which SelecionarAba
    // ignores because there are three tabs.
    SelecionarAba(tecla->key() - Qt::Key_1);
    return true;
  case Qt::Key_F5:
    FormActivate();
    return true;
  default:
    break;
  }
  auto *grade = qobject_cast<TGradeOcupacao *>(foco);
  if (!grade)
    return false;
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    grade->AbrirMenu(grade->PosicaoMenu());
    return true;
  }
  if (grade == dbcgDeliverys) {
    // The letters match the initials of the kind buttons' captions, and the numbers are those
    // buttons' ids.
    switch (tecla->key()) {
    case Qt::Key_C: sbComerAquiClick(0); return true;
    case Qt::Key_D: sbComerAquiClick(3); return true;
    case Qt::Key_E: sbComerAquiClick(2); return true;
    case Qt::Key_P: sbComerAquiClick(1); return true;
    default: break;
    }
  }
  return false;
}

bool TfrmOcupacao::eventFilter(QObject *objeto, QEvent *evento)
{
  // A click in an item text gives the focus back to the tiles.
  if (evento->type() == QEvent::MouseButtonRelease &&
      (objeto == DetalheMesas.memo->viewport() || objeto == DetalheCartoes.memo->viewport() ||
       objeto == DetalheDelivery.memo->viewport()))
    fGrades[AbaAtiva()]->setFocus();
  return TFormTela::eventFilter(objeto, evento);
}

void TfrmOcupacao::resizeEvent(QResizeEvent *e)
{
  TFormTela::resizeEvent(e);
  AjustarGrades();
}

// Stretches the cells so that whole tiles fill the view, aiming at about 150 by 94 pixels. With a
// panel 1000 wide and a grid 500 high that gives 6 columns and 5 rows; a viewport of 990 by 490
// then gets cells of 165 by 98.
void TfrmOcupacao::AjustarGrades()
{
  if (!PageControl1)
    return;
  TGradeOcupacao *ativa = fGrades[AbaAtiva()];
  QWidget *esquerda = ativa->parentWidget();
  // At least one column and one row are assumed, so the divisions below cannot be by zero while
  // the widgets are still tiny.
  const int colunas = qMax(1, esquerda->width() / 150);
  const int linhas = qMax(1, ativa->height() / 94);
  for (TGradeOcupacao *g : fGrades) {
    const QSize area = g->viewport()->size();
    // The column and row counts come from the active grid, but each grid divides its own viewport.
    // The minimum of 60 by 40 keeps cells usable in a very small window.
    g->setGridSize(QSize(qMax(60, area.width() / colunas), qMax(40, area.height() / linhas)));
  }
}

#include "shell/screens/UPrincipal.h"

#include "core/Dialogos.h"
#include "foundation/DireitosTela.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "shell/ControleAcesso.h"
#include "shell/screens/ImagensBarra.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmAcesso.h"
#include "shell/screens/UfrmLoginWindow.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The status bar's third panel: drawn by the main window.
class TPainelAvisoPrincipal : public QLabel
{
public:
  TPainelAvisoPrincipal(QWidget *parent, std::function<void(QPainter &, const QRect &)> desenhar)
      : QLabel(parent), fDesenhar(std::move(desenhar))
  {
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.setClipRect(rect());
    fDesenhar(p, rect());
  }

private:
  std::function<void(QPainter &, const QRect &)> fDesenhar;
};

// The support picture of the desktop's bottom left corner.
QPixmap ImagemSuporteWhats()
{
  QPixmap p(273, 63);
  p.fill(QColor(0x25, 0xd3, 0x66));
  QPainter g(&p);
  g.setPen(Qt::white);
  QFont f(u"Sans Serif"_s);
  f.setPixelSize(20);
  f.setBold(true);
  g.setFont(f);
  g.drawText(p.rect(), Qt::AlignCenter, u"Suporte técnico"_s);
  return p;
}

// The support picture and the bar's support button run the same command.
void ComandoSuporte(const QString &titulo)
{
  if (!ExecutarComando(u"imgWhatsClick"_s))
    Mensagem(u"Comando ainda não disponível: imgWhatsClick"_s, titulo, MB_ICONINFORMATION);
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(u"frmPrincipal"_s);
  setWindowTitle(u"Vorda Zelm"_s);
  setMinimumSize(1027, 634);
  fArea = new QMdiArea(this);
  fArea->setObjectName(u"MDIClient"_s);
  fArea->setBackground(QColor(0x1f, 0x3a, 0x5f));
  // A screen that closes gives the front back to the one the operator came from (an order being
  // typed, say), not to the first screen opened.
  fArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(fArea);

  auto *barra = new QStatusBar(this);
  barra->setObjectName(u"StatusBar1"_s);
  const int larguras[3] = {280, 200, 50};
  for (int i = 0; i < 3; ++i) {
    fPaineis[i] = i == 2 ? new TPainelAvisoPrincipal(barra, [this](QPainter &p, const QRect &r) { fInicio.StatusBar1DrawPanel(p, r); })
                         : new QLabel(barra);
    fPaineis[i]->setObjectName(u"StatusBar1Painel%1"_s.arg(i));
    fPaineis[i]->setMinimumWidth(larguras[i]);
    barra->addWidget(fPaineis[i]);
  }
  fPaineis[2]->setFixedWidth(larguras[2]);
  setStatusBar(barra);

  // The background picture and the support picture live on the desktop, under the screens.
  fImage1 = new QLabel(fArea->viewport());
  fImage1->setObjectName(u"Image1"_s);
  fImage1->setAlignment(Qt::AlignCenter);
  fImgWhats = new QLabel(fArea->viewport());
  fImgWhats->setObjectName(u"imgWhats"_s);
  fImgWhats->setFixedSize(273, 63);
  fImgWhats->setPixmap(ImagemSuporteWhats());
  fImgWhats->setCursor(Qt::PointingHandCursor);
  fImgWhats->installEventFilter(this);
  fArea->viewport()->installEventFilter(this);

  fMenu = new TMainMenuEx(this);
  fMenu->setObjectName(u"MainMenu"_s);
  setMenuBar(fMenu);
  MontarMenu();

  // The bar of category buttons on the left, in a narrow column that scrolls when it is long.
  auto *lado = new QDockWidget(this);
  lado->setObjectName(u"pnlBotoes"_s);
  lado->setFeatures(QDockWidget::NoDockWidgetFeatures);
  lado->setTitleBarWidget(new QWidget(lado));
  auto *rolagem = new QScrollArea(lado);
  rolagem->setWidgetResizable(true);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fBarra = new TCategoryButtonsEx(rolagem);
  fBarra->setObjectName(u"CategoryButtonsEx"_s);
  fBarra->SetLegendasVerticais(true);
  rolagem->setWidget(fBarra);
  rolagem->setFixedWidth(78);
  lado->setWidget(rolagem);
  addDockWidget(Qt::LeftDockWidgetArea, lado);
  fComandos.Registrar();
}

void TfrmPrincipal::MontaBotao() { MontaBotao(BotoesBarra()); }

void TfrmPrincipal::MontaBotao(const QList<TBotaoBarra> &botoes)
{
  try {
    fBarra->Limpar();
    QHash<QString, TButtonCategoryEx *> categorias;
    for (const TCategoriaBarra &c : CategoriasBarra())
      categorias.insert(c.Caption, fBarra->AddCategoria(c.Caption, c.Cor, true));
    auto botao = [&](const QString &categoria, const QString &nome, const QString &caption, int imagem,
                     const std::function<void()> &handler) {
      TButtonCategoryEx *cat = categorias.value(categoria, nullptr);
      if (!cat)
        throw Exception(u"Categoria desconhecida: "_s + categoria);
      QToolButton *b = cat->AddItem(caption, nullptr, true);
      b->setObjectName(u"btn"_s + nome);
      b->setText(caption);
      b->setToolTip(QString(caption).remove(u'&'));
      b->setIcon(ImagemBarra(imagem));
      b->setIconSize(QSize(32, 32));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
      b->setFixedSize(43, 40);
      b->setProperty("imagem", imagem);
      // The handler the item has now, not the item itself: the button copies it.
      QObject::connect(b, &QToolButton::clicked, this, [this, handler] { Proteger(handler); });
    };
    for (const TBotaoBarra &b : botoes) {
      TMenuItemEx *item = Item(b.Item);
      if (!item)
        throw Exception(u"Item de menu não encontrado: "_s + b.Item);
      if (!item->isEnabled())
        continue;
      botao(b.Categoria, b.Item, item->text(), b.Imagem, fHandlers.value(b.Item));
    }
    botao(u"Suporte"_s, u"Suporte"_s, u"Suporte"_s, kImagemSuporte, [this] { ComandoSuporte(windowTitle()); });
    fBarra->setEnabled(true);
  } catch (const std::exception &e) {
    throw Exception(u"CriaBotoes"_s + ExceptionMessage(e));
  }
}

void TfrmPrincipal::IniciarAcesso(TControleAcesso *controle)
{
  DefinirControle(controle);
  try {
    fControle->CriarUsuarioInicial();
  } catch (const std::exception &e) {
    // The log-in window still opens: the message says what the installation lacks.
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  Logoff();
  Proteger([this] { MontaBotao(); });
}

void TfrmPrincipal::DefinirControle(TControleAcesso *controle)
{
  if (fControle == controle)
    return;
  fControle = controle;
  SetControleAcesso(controle);
  DefinirComponentesBloqueados([](const QString &form) {
    return ControleAcesso() ? ControleAcesso()->Bloqueados(form) : QStringList();
  });
  RegistrarTelasAcesso(this);
  RegistrarComando(u"SairClick"_s, [this] { close(); });
}

void TfrmPrincipal::Logoff()
{
  for (auto i = fItens.cbegin(); i != fItens.cend(); ++i)
    if (const TItemMenu *item = ItemMenu(i.key()); item && item->Nivel > 0 && item->Tipo != TTipoItemMenu::Submenu)
      i.value()->setEnabled(false);
  if (fControle) {
    try {
      fControle->Logoff();
    } catch (const std::exception &e) {
      // The rights are gone already; the log-on row is left to the next start.
      GravarLogErro(u"TfrmPrincipal.Logoff: "_s + ExceptionMessage(e));
    }
    fControle->ReiniciarTentativas();
  }
  // The log-in enables the operator's items at once; the steps after it run from the wait of
  // Timer1, whose tick the log-in brings forward.
  // Giving up the log-in ends the program without the closing question.
  AbrirLogin(this, [this] { Proteger([this] { AposLogin(); }); }, [this] {
    fPodeFechar = true;
    close();
  });
  fInicio.Timer1()->start();
}

void TfrmPrincipal::AplicarDireitos()
{
  for (auto i = fItens.cbegin(); i != fItens.cend(); ++i)
    if (const TItemMenu *item = ItemMenu(i.key()); item && item->Nivel > 0 && item->Tipo != TTipoItemMenu::Submenu)
      i.value()->setEnabled(fControle && fControle->PodeMenu(item->Nome));
}

void TfrmPrincipal::AposLogin()
{
  AplicarDireitos();
  if (fInicio.Timer1()->isActive())
    fInicio.Timer1Timer();
}

void TfrmPrincipal::Proteger(const std::function<void()> &acao)
{
  if (!acao)
    return;
  try {
    acao();
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    try {
      GravarLogErro(msg);
    } catch (...) {
      // The message below still tells the operator.
    }
    MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
  }
}

QString TfrmPrincipal::Legenda() const
{
  QString t = windowTitle();
  const qsizetype marca = t.lastIndexOf(QStringLiteral(" - ["));
  if (marca >= 0 && t.endsWith(u']'))
    t.truncate(marca);
  return t;
}

void TfrmPrincipal::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  fInicio.FormShow();
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    fInicio.FormActivate();
}

bool TfrmPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == fImgWhats && evento->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
    Proteger([this] { ComandoSuporte(windowTitle()); });
    return true;
  }
  if (objeto == fArea->viewport() && evento->type() == QEvent::Resize) {
    const QRect r = fArea->viewport()->rect();
    fImage1->setGeometry(r);
    fImage1->lower();
    fImgWhats->move(0, r.height() - fImgWhats->height());
  }
  return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
  if (!fPodeFechar) {
    bool pode = false;
    Proteger([&] { pode = fInicio.FormCloseQuery(); });
    if (!pode) {
      event->ignore();
      return;
    }
    Proteger([this] { fInicio.FormClose(); });
  }
  // The cash control holds the data module's connection: it ends with the window, while the
  // database driver is still there, not among the program's last destructors after it.
  TControleCaixa::DeleteInstance();
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// The main menu: built from the menu data, each item's click, and the set-up step some items run
// before their screen opens.

void TfrmPrincipal::MontarMenu()
{
  QList<TMenuItemEx *> pais;
  for (const TItemMenu &i : ItensMenuPrincipal()) {
    TMenuItemEx *item = nullptr;
    if (i.Nivel == 0) {
      item = fMenu->AddItem(i.Caption, true);
      pais = {item};
    } else {
      pais.resize(i.Nivel);
      item = pais.last()->AddItem(this, i.Caption, true);
      if (i.Tipo == TTipoItemMenu::Submenu) {
        item->Submenu();
        pais.append(item);
      }
    }
    item->setObjectName(i.Nome);
    item->setVisible(!i.Oculto);
    fItens.insert(i.Nome, item);
    if (i.Tipo == TTipoItemMenu::Submenu)
      continue;
    if (!i.Atalho.isEmpty()) {
      item->setShortcut(QKeySequence(i.Atalho));
      item->setShortcutContext(Qt::WindowShortcut);
      // The key works wherever the focus is in this window, with the menu closed.
      addAction(item);
    }
    const TItemMenu *dados = &i;
    fHandlers.insert(i.Nome, [this, dados] { ExecutarItem(*dados); });
    connect(item, &QAction::triggered, this, [this, nome = i.Nome] { Proteger(fHandlers.value(nome)); });
  }
}

void TfrmPrincipal::Clicar(const QString &nome)
{
  if (TMenuItemEx *item = Item(nome); item && item->isEnabled())
    item->trigger();
}

void TfrmPrincipal::ExecutarItem(const TItemMenu &item)
{
  if (item.Preparo && !Preparar(item.Nome))
    return;
  switch (item.Tipo) {
  case TTipoItemMenu::Submenu:
    return;
  case TTipoItemMenu::Comando:
    if (!ExecutarComando(item.Alvo))
      Mensagem(u"Comando ainda não disponível: "_s + item.Alvo, Legenda(), MB_ICONINFORMATION);
    return;
  case TTipoItemMenu::Acesso:
  case TTipoItemMenu::Tela:
    break;
  }
  const QString classe = item.Tipo == TTipoItemMenu::Acesso ? u"Tfrm"_s + item.Alvo : item.Alvo;
  if (item.Modal)
    AbrirTelaModal(classe, this);
  else
    AbrirNaFrente(classe);
}

void TfrmPrincipal::AbrirNaFrente(const QString &classe)
{
  // A screen already open behind others comes to the front, as a new one does.
  if (QWidget *tela = AbrirTela(classe); tela && MDI())
    MDI()->Ativar(tela);
}

bool TfrmPrincipal::Preparar(const QString &nome)
{
  const TPreparoItem p =
      PrepararItemMenu(nome, [](const QString &classe) { return MDI() && MDI()->FindForm(classe, QString()); });
  if (!p.Ativar.isEmpty() && MDI())
    MDI()->Ativar(MDI()->FindForm(p.Ativar));
  if (!p.Mensagem.isEmpty())
    Mensagem(p.Mensagem, Legenda(), p.Estilo);
  return p.Abrir;
}

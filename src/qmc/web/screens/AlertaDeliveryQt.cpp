/*
 * Builds, places and dismisses the alert window. InstalarDeliveryWebQt hands over an alerter, and
 * each Alertar call creates a parentless window, shows it and beeps. From then on the window owns
 * itself: the close button, the menu, a left click and the timer all end in close(), which also
 * deletes it. fUltima is a QPointer, so it turns null on deletion instead of dangling.
 */
#include "qmc/web/screens/AlertaDeliveryQt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTempoAlertaDelivery = 900000; // 15 minutes

} // namespace

TJanelaAlertaDelivery::TJanelaAlertaDelivery(const QString &titulo, const QString &texto, int tempo, QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("AlertWind"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Keeps the keyboard focus where the operator is typing when the alert appears.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setMinimumWidth(320);

  auto *legenda = new QLabel(titulo, this);
  legenda->setObjectName(QStringLiteral("lblTitulo"));
  QFont fonteLegenda = legenda->font();
  fonteLegenda.setPointSize(14);
  fonteLegenda.setBold(true);
  legenda->setFont(fonteLegenda);

  auto *menu = new QToolButton(this);
  menu->setObjectName(QStringLiteral("btnMenu"));
  menu->setText(QStringLiteral("▾"));
  menu->setPopupMode(QToolButton::InstantPopup);
  auto *opcoes = new QMenu(menu);
  opcoes->addAction(QStringLiteral("Abrir"), this, [this] { Ativar(); });
  opcoes->addAction(QStringLiteral("Fechar"), this, &QWidget::close);
  menu->setMenu(opcoes);
  auto *fechar = new QToolButton(this);
  fechar->setObjectName(QStringLiteral("btnFechar"));
  fechar->setText(QStringLiteral("✕"));
  connect(fechar, &QToolButton::clicked, this, &QWidget::close);

  auto *mensagem = new QLabel(texto, this);
  mensagem->setObjectName(QStringLiteral("lblTexto"));
  mensagem->setWordWrap(true);
  QFont fonteTexto = mensagem->font();
  fonteTexto.setPointSize(12);
  mensagem->setFont(fonteTexto);

  auto *topo = new QHBoxLayout;
  topo->addWidget(legenda, 1);
  topo->addWidget(menu);
  topo->addWidget(fechar);
  auto *coluna = new QVBoxLayout(this);
  coluna->addLayout(topo);
  coluna->addWidget(mensagem);
  coluna->addStretch();
  adjustSize();
  resize(qMax(width(), 320), qMax(height(), 110));

  // Placed after the resize because the corner depends on the final size: with an available area
  // 1920 wide starting at 0, right() is 1919, and a width of 320 gives x = 1583.
  if (QScreen *tela = QGuiApplication::primaryScreen()) {
    const QRect area = tela->availableGeometry();
    move(area.right() - width() - 16, area.bottom() - height() - 16);
  }
  // With the window as context, the timer is dropped if the alert is closed and deleted earlier.
  QTimer::singleShot(tempo, this, &QWidget::close);
}

void TJanelaAlertaDelivery::mousePressEvent(QMouseEvent *evento)
{
  if (evento->button() == Qt::LeftButton)
    Ativar();
  // Still valid after Ativar: close() defers the deletion to the event loop.
  QFrame::mousePressEvent(evento);
}

void TJanelaAlertaDelivery::Ativar()
{
  for (QWidget *w : QApplication::topLevelWidgets()) {
    // Qt counts a minimized window as visible, so it passes this test and is restored below.
    if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
      if (w->isMinimized())
        w->showNormal();
      w->raise();
      w->activateWindow();
      break;
    }
  }
  close();
}

void TAlertaDeliveryQt::Alertar(const QString &titulo, const QString &texto)
{
  fUltima = new TJanelaAlertaDelivery(titulo, texto, kTempoAlertaDelivery);
  fUltima->show();
  QApplication::beep();
}

void InstalarDeliveryWebQt()
{
  InstalarAlertaDelivery(std::make_unique<TAlertaDeliveryQt>());
}

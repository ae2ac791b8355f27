#include "platform/ui/UfrmStatus.h"

#include "core/Clock.h"
#include "platform/ui/UiAux.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QPointer<TfrmStatus> &RefStatus()
{
  static QPointer<TfrmStatus> ref;
  return ref;
}

QPointer<TfrmProgresso> &RefProgresso()
{
  static QPointer<TfrmProgresso> ref;
  return ref;
}

// Centred on the main window, in front, painted before the work goes on.
void Apresentar(QWidget *w)
{
  if (QWidget *principal = vzui::JanelaPrincipal(); principal && principal != w)
    w->move(principal->geometry().center() - w->rect().center());
  w->show();
  w->raise();
  QApplication::processEvents();
}

} // namespace

// ---------------------------------------------------------------- status window

TfrmStatus::TfrmStatus(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("frmStatus"));
  setFixedSize(481, 48);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(16);
  setFont(f);

  auto *moldura = new QFrame(this);
  moldura->setObjectName(QStringLiteral("pnlStatus"));
  moldura->setStyleSheet(QStringLiteral("#pnlStatus { background: black; }"));
  auto *fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(moldura);
  auto *l = new QVBoxLayout(moldura);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(0);
  lbl1 = new QLabel(QStringLiteral("Status do componente NFe"), moldura);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  lbl1->setFixedHeight(21);
  lbl1->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  lbl1->setStyleSheet(QStringLiteral("color: white; background: gray;"));
  lblStatus = new QLabel(moldura);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  lblStatus->setStyleSheet(QStringLiteral("background: gray;"));
  l->addWidget(lbl1);
  l->addWidget(lblStatus, 1);
}

TfrmStatus *TfrmStatus::Atual() { return RefStatus(); }

void TfrmStatus::Exibir(const QString &titulo, const QString &status)
{
  if (!RefStatus()) {
    RefStatus() = new TfrmStatus;
    RefStatus()->setAttribute(Qt::WA_DeleteOnClose);
  }
  TfrmStatus *f = RefStatus();
  if (!titulo.isEmpty())
    f->lbl1->setText(titulo);
  if (!status.isEmpty())
    f->lblStatus->setText(status);
  Apresentar(f);
}

void TfrmStatus::Fechar() { delete RefStatus().data(); }

// ---------------------------------------------------------------- progress window

TfrmProgresso::TfrmProgresso(const QString &titulo, int maximo)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmProgresso"));
  setWindowTitle(titulo);
  QFont f = font();
  f.setPointSize(12);
  setFont(f);
  setFixedSize(350, 100);

  lblTexto = new QLabel(this);
  lblTexto->setObjectName(QStringLiteral("lblTexto"));
  lblTexto->setWordWrap(true);
  lblTexto->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblTexto->setMinimumHeight(2 * fontMetrics().height());
  lblDetalhe = new QLabel(this);
  lblDetalhe->setObjectName(QStringLiteral("lblDetalhe"));
  lblDetalhe->setWordWrap(true);
  QFont fi = font();
  fi.setItalic(true);
  fi.setPointSize(11);
  lblDetalhe->setFont(fi);
  pbProgresso = new QProgressBar(this);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  pbProgresso->setFixedHeight(40);
  pbProgresso->setRange(0, qMax(0, maximo));
  pbProgresso->setValue(0);
  pbProgresso->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));

  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(lblTexto);
  l->addWidget(lblDetalhe, 1);
  l->addWidget(pbProgresso);
}

TfrmProgresso *TfrmProgresso::Atual() { return RefProgresso(); }

void TfrmProgresso::Exibir(const QString &titulo, const QString &texto, const QString &detalhe, int maximo)
{
  // Title and maximum count only when the window is made.
  if (!RefProgresso())
    RefProgresso() = new TfrmProgresso(titulo, maximo);
  TfrmProgresso *f = RefProgresso();
  if (!texto.isEmpty())
    f->lblTexto->setText(texto);
  if (!detalhe.isEmpty())
    f->lblDetalhe->setText(detalhe);
  Apresentar(f);
}

void TfrmProgresso::Incrementar(int milissegundos)
{
  TfrmProgresso *f = RefProgresso();
  if (!f)
    return;
  f->pbProgresso->setValue(f->pbProgresso->value() + 1);
  QApplication::processEvents();
  if (milissegundos > 0)
    vz::Wait(milissegundos);
}

void TfrmProgresso::Fechar() { delete RefProgresso().data(); }

#include "support/LigacoesTela.h"

#include "foundation/screens/BaseTela.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace vztest {

namespace {

// Asks QObject what it keeps to itself: whether anyone listens to a signal.
struct EspiaoSinais : QObject
{
  using QObject::isSignalConnected;
};

template <class Objeto, class Sinal>
bool Ouvido(const Objeto *o, Sinal sinal)
{
  if (!o)
    return false;
  const auto pergunta = &EspiaoSinais::isSignalConnected;
  return (static_cast<const QObject *>(o)->*pergunta)(QMetaMethod::fromSignal(sinal));
}

bool AcaoLigada(const QAction *a)
{
  if (a->isSeparator() || a->menu())
    return true;
  if (Ouvido(a, &QAction::triggered) || Ouvido(a, &QAction::toggled))
    return true;
  if (Ouvido(a->actionGroup(), &QActionGroup::triggered))
    return true;
  for (const QObject *o : a->associatedObjects())
    if (Ouvido(qobject_cast<const QMenu *>(o), &QMenu::triggered))
      return true;
  return false;
}

bool BotaoLigado(const QAbstractButton *b)
{
  if (const auto *t = qobject_cast<const TBotaoTela *>(b); t && !t->TemOnClick())
    return false;
  if (const auto *f = qobject_cast<const QToolButton *>(b)) {
    if (f->defaultAction())
      return AcaoLigada(f->defaultAction());
    if (f->menu())
      return true;
  }
  if (const auto *p = qobject_cast<const QPushButton *>(b); p && p->menu())
    return true;
  if (const auto *caixa = qobject_cast<const QDialogButtonBox *>(b->parentWidget()))
    return Ouvido(caixa, &QDialogButtonBox::accepted) || Ouvido(caixa, &QDialogButtonBox::rejected) ||
           Ouvido(caixa, &QDialogButtonBox::clicked) || Ouvido(caixa, &QDialogButtonBox::helpRequested);
  if (const QButtonGroup *g = b->group();
      g && (Ouvido(g, &QButtonGroup::buttonClicked) || Ouvido(g, &QButtonGroup::idClicked) ||
            Ouvido(g, &QButtonGroup::buttonToggled) || Ouvido(g, &QButtonGroup::idToggled)))
    return true;
  return Ouvido(b, &QAbstractButton::clicked) || Ouvido(b, &QAbstractButton::pressed) ||
         Ouvido(b, &QAbstractButton::released) || Ouvido(b, &QAbstractButton::toggled);
}

// Hidden by the window itself; a page that a stack does not show now still counts.
bool Oculto(const QWidget *w, const QWidget *janela)
{
  for (const QWidget *p = w; p && p != janela; p = p->parentWidget())
    if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
      return true;
  return false;
}

QString Nome(const QWidget *janela, const QObject *o, const QString &legenda)
{
  const QString tela = janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className())
                                                      : janela->objectName();
  const QString nome = o->objectName().isEmpty()
                           ? QString::fromLatin1(o->metaObject()->className()) + u':' + legenda
                           : o->objectName();
  return tela + u'/' + nome;
}

} // namespace

QStringList ControlesSemLigacao(QWidget *janela, const QHash<QString, QString> &semAcao)
{
  QStringList soltos;
  const auto anotar = [&](const QObject *o, const QString &legenda) {
    const QString nome = Nome(janela, o, legenda);
    if (!semAcao.contains(nome) && !soltos.contains(nome))
      soltos << nome;
  };
  for (const QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
    // Check boxes and option buttons hold a state the screen reads; these run something.
    if (!qobject_cast<const QPushButton *>(b) && !qobject_cast<const QToolButton *>(b))
      continue;
    if (b->isEnabled() && !Oculto(b, janela) && !BotaoLigado(b))
      anotar(b, b->text());
  }
  for (const QAction *a : janela->findChildren<QAction *>())
    if (a->isEnabled() && a->isVisible() && !AcaoLigada(a))
      anotar(a, a->text());
  for (const QShortcut *s : janela->findChildren<QShortcut *>())
    if (s->isEnabled() && !Ouvido(s, &QShortcut::activated) && !Ouvido(s, &QShortcut::activatedAmbiguously))
      anotar(s, s->key().toString());
  return soltos;
}

} // namespace vztest

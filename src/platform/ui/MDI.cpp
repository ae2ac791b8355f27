#include "platform/ui/MDI.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace {

TMDI *&Global()
{
  static TMDI *mdi = nullptr;
  return mdi;
}

// A stand-in screen names the class it stands for in the property "vzClasse".
QString ClasseDe(const QWidget *w)
{
  const QVariant classe = w->property("vzClasse");
  return classe.isValid() ? classe.toString() : QString::fromLatin1(w->metaObject()->className());
}

} // namespace

TMDI *MDI() { return Global(); }
void SetMDI(TMDI *mdi) { Global() = mdi; }

void TMDI::SetFormPai(QWidget *pai)
{
  if (pai) {
    m_pai = pai;
    return;
  }
  try {
    Mensagem(QStringLiteral("o formulario pai não está definido."), QStringLiteral("MDI"), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    QMessageBox::information(nullptr, QString(), QStringLiteral("TMDI.SetFormPai\r") + ExceptionMessage(e));
  }
}

QMdiArea *TMDI::Area() const
{
  if (!m_pai)
    return nullptr;
  if (auto *a = qobject_cast<QMdiArea *>(m_pai.data()))
    return a;
  if (auto *j = qobject_cast<QMainWindow *>(m_pai.data()))
    if (auto *a = qobject_cast<QMdiArea *>(j->centralWidget()))
      return a;
  return m_pai->findChild<QMdiArea *>();
}

QList<QWidget *> TMDI::Abertos(const QString &classe) const
{
  QList<QWidget *> abertos;
  if (QMdiArea *area = Area())
    for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder))
      if (QWidget *w = s->widget(); w && ClasseDe(w) == classe)
        abertos.append(w);
  return abertos;
}

QWidget *TMDI::Procurar(const QString &classe) const
{
  const QList<QWidget *> abertos = Abertos(classe);
  return abertos.isEmpty() ? nullptr : abertos.last();
}

void TMDI::Ativar(QWidget *form)
{
  QMdiArea *area = Area();
  auto *sub = form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
  if (area && sub && sub->mdiArea() == area)
    area->setActiveSubWindow(sub);
}

QWidget *TMDI::CriaForm(const QString &classe, const Fabrica &fabrica) { return Criar(classe, fabrica, true); }

QWidget *TMDI::CriaOutroForm(const QString &classe, const Fabrica &fabrica) { return Criar(classe, fabrica, false); }

QWidget *TMDI::Criar(const QString &classe, const Fabrica &fabrica, bool reusar)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QWidget *resultado = nullptr;
  try {
    QMdiArea *area = Area();
    if (!area)
      throw Exception(QStringLiteral("O formulario PAI não foi informado"));
    if (QWidget *aberto = reusar ? Procurar(classe) : nullptr) {
      m_filho = aberto;
    } else {
      QWidget *form = fabrica(nullptr);
      form->setObjectName(classe);
      // A screen that closes hands the front back to the one the operator came from (a record form
      // to the document that opened it), not to the oldest open screen.
      area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
      QMdiSubWindow *sub = area->addSubWindow(form);
      sub->setAttribute(Qt::WA_DeleteOnClose);
      // The screen going away takes its frame with it.
      QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
      form->show();
      m_filho = form;
    }
    resultado = m_filho;
  } catch (const std::exception &e) {
    QApplication::restoreOverrideCursor();
    Mensagem(QStringLiteral("Erro em CriarLst:") + QChar(13) + ExceptionMessage(e), QStringLiteral("MDI"), MB_ICONERROR,
             true);
    return nullptr;
  }
  QApplication::restoreOverrideCursor();
  return resultado;
}

void TMDI::ApagaForm(QWidget *form)
{
  if (form) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
      sub->deleteLater();
    else
      form->deleteLater();
  }
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
}

void MaximizarAoAtivar(QWidget *tela)
{
  auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget());
  if (!sub)
    return;
  if (!sub->property("vzMaximizarAoAtivar").toBool()) {
    sub->setProperty("vzMaximizarAoAtivar", true);
    QObject::connect(sub, &QMdiSubWindow::aboutToActivate, sub, [sub] { sub->showMaximized(); });
  }
  const QMdiArea *area = sub->mdiArea();
  if (!area || !area->activeSubWindow() || area->activeSubWindow() == sub)
    sub->showMaximized();
}

#include "platform/ui/UtilControles.h"

#include "core/ItensCodigo.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

void SetFocusSeguro(QWidget *controle)
{
  if (!controle)
    return;
  for (QWidget *w = controle; w; w = w->parentWidget()) {
    if (!w->isVisible() || !w->isEnabled())
      return;
    if (w->isWindow())
      break;
  }
  controle->setFocus();
}

namespace {

bool EhMemoComboBotao(const QWidget *c)
{
  // The button editors of the extended edit controls are line edits with a button; they go by name.
  const QString classe = QString::fromLatin1(c->metaObject()->className());
  return qobject_cast<const QTextEdit *>(c) || qobject_cast<const QPlainTextEdit *>(c)
         || qobject_cast<const QComboBox *>(c)
         || (qobject_cast<const QLineEdit *>(c) && qobject_cast<const QComboBox *>(c->parentWidget()))
         || classe == QStringLiteral("TButtonEditEx") || classe == QStringLiteral("TDBButtonEditEx");
}

bool EhGrade(const QWidget *c) { return qobject_cast<const QTableView *>(c) || qobject_cast<const QTreeView *>(c); }

bool EhEditorTexto(const QWidget *c)
{
  return qobject_cast<const QLineEdit *>(c) && !qobject_cast<const QComboBox *>(c->parentWidget());
}

} // namespace

bool NaoEhTipoControle(const QWidget *controle, int grupos)
{
  if (grupos == 0)
    return true;
  if (!controle)
    return false;
  if ((grupos & gcMemoComboBotao) && EhMemoComboBotao(controle))
    return false;
  if ((grupos & gcGrade) && EhGrade(controle))
    return false;
  if ((grupos & gcEditorTexto) && EhEditorTexto(controle))
    return false;
  return true;
}

int IndexOfCodigoMenu(const QMenu *menu, const QString &codigo, int indicePadrao, bool codigoNoFim)
{
  if (!menu)
    return -1;
  QStringList textos;
  for (const QAction *a : menu->actions())
    textos << a->text();
  return IndexOfCodigo(textos, codigo, indicePadrao, codigoNoFim);
}

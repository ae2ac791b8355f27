#include "platform/ui/ComboBoxEx2.h"

#include "core/ItensCodigo.h"

#include <QFocusEvent>
#include <QTimer>

TComboBoxEx2::TComboBoxEx2(QWidget *parent) : QComboBox(parent)
{
  setEditable(false);
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_silencio)
      emit Change();
  });
}

QStringList TComboBoxEx2::Items() const
{
  QStringList r;
  for (int i = 0; i < count(); ++i)
    r << itemText(i);
  return r;
}

void TComboBoxEx2::SetItems(const QStringList &itens)
{
  m_silencio = true;
  clear();
  addItems(itens);
  setCurrentIndex(-1);
  m_silencio = false;
}

void TComboBoxEx2::DefinirSemEvento(int indice)
{
  const bool antes = m_silencio;
  m_silencio = true;
  setCurrentIndex(indice);
  m_silencio = antes;
}

void TComboBoxEx2::SetItemIndex(int indice)
{
  if (m_ativaMudanca)
    setCurrentIndex(indice);
  else
    DefinirSemEvento(indice);
}

QString TComboBoxEx2::CodigoDe(const QString &item, bool *tem)
{
  const qsizetype f = item.indexOf(u']');
  *tem = f >= 0;
  if (f < 0)
    return {};
  const qsizetype a = item.lastIndexOf(u'[', f);
  return item.mid(a + 1, f - a - 1).trimmed();
}

QVariant TComboBoxEx2::GetCode() const
{
  bool tem = false;
  const QString c = CodigoDe(currentText(), &tem);
  return tem ? QVariant(c) : QVariant(-1);
}

QString TComboBoxEx2::GetText() const { return RemoverCodigo(currentText()); }

void TComboBoxEx2::SetIndexByCode(const QVariant &codigo, int padrao)
{
  if (count() == 0)
    return;
  int achado = padrao;
  if (codigo.isValid() && codigo.canConvert<QString>()) {
    const QString alvo = codigo.toString().trimmed();
    for (int i = 0; i < count(); ++i) {
      bool tem = false;
      if (CodigoDe(itemText(i), &tem) == alvo && tem) {
        achado = i;
        break;
      }
    }
  }
  SetItemIndex(achado);
}

void TComboBoxEx2::Clear()
{
  m_silencio = true;
  clear();
  setCurrentIndex(-1);
  m_silencio = false;
}

void TComboBoxEx2::showPopup()
{
  // Opening clears the choice; closing without one puts the old index back, and in an editable box
  // the text that was typed, which is no item and would be lost with the index.
  m_indiceAberto = currentIndex();
  m_textoAberto = isEditable() ? currentText() : QString();
  DefinirSemEvento(-1);
  QComboBox::showPopup();
}

void TComboBoxEx2::hidePopup()
{
  QComboBox::hidePopup();
  if (currentIndex() < 0) {
    DefinirSemEvento(m_indiceAberto);
    if (m_indiceAberto < 0 && isEditable())
      setEditText(m_textoAberto);
  }
}

void TComboBoxEx2::focusInEvent(QFocusEvent *e)
{
  QComboBox::focusInEvent(e);
  // A click opens the list by itself: AutoDrop acts only when the mouse is elsewhere.
  if (m_autoDrop && !m_mouseSobre && e->reason() != Qt::ActiveWindowFocusReason &&
      e->reason() != Qt::PopupFocusReason && e->reason() != Qt::MouseFocusReason)
    QTimer::singleShot(0, this, [this] {
      if (hasFocus())
        showPopup();
    });
}

void TComboBoxEx2::enterEvent(QEnterEvent *e)
{
  m_mouseSobre = true;
  QComboBox::enterEvent(e);
}

void TComboBoxEx2::leaveEvent(QEvent *e)
{
  m_mouseSobre = false;
  QComboBox::leaveEvent(e);
}

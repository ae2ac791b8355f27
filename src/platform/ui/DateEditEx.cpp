/*
 * Holds a date as masked text in which the caret position picks a part of the date. Key and mouse
 * releases go to Navegar, which selects the part the caret landed in or has Somar step it; Date
 * parses the text anew at each call. Writing the text from code does not emit textEdited, so
 * methods that count as an edit emit Change themselves. The data-aware class writes its field on
 * Change and shows it on the link's DataChange, with a flag that keeps showing from writing back.
 */
#include "platform/ui/DateEditEx.h"

#include "core/Clock.h"
#include "core/Datas.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/UiAux.h"

#include <QAction>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Drawn here so the buttons need no image files: a calendar page for today, a clock for now.
QIcon IconeBotaoData(bool relogio, const QColor &cor)
{
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(cor, 2.5));
  if (relogio) {
    g.drawEllipse(QRectF(4, 4, 24, 24));
    g.drawLine(QPointF(16, 16), QPointF(16, 8));
    g.drawLine(QPointF(16, 16), QPointF(22, 19));
  } else {
    g.drawRect(QRectF(5, 7, 22, 20));
    g.fillRect(QRectF(5, 7, 22, 6), cor);
    g.fillRect(QRectF(17, 18, 6, 5), cor);
  }
  return QIcon(p);
}

} // namespace

TDateEditEx::TDateEditEx(QWidget *parent)
    : QLineEdit(parent), m_corSelecao(TEditEx::CorSelecaoPadrao()),
      m_corSomenteLeitura(TEditEx::CorSomenteLeituraPadrao())
{
  m_corSalva = palette().color(QPalette::Base);
  setInputMask(QStringLiteral("99/99/9999"));
  Escrever(vz::Now());
  connect(this, &QLineEdit::textEdited, this, &TDateEditEx::Change);
}

QString TDateEditEx::Formato() const
{
  return m_hora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy");
}

void TDateEditEx::SetExibirHora(bool valor)
{
  // Read the date before m_hora and the mask change: Formato depends on m_hora, and a new mask
  // rewrites the text. Switching the time on starts from midnight, switching it off drops the
  // time.
  const QDateTime d = Date();
  m_hora = valor;
  setInputMask(valor ? QStringLiteral("99/99/9999 99:99:99") : QStringLiteral("99/99/9999"));
  Escrever(d.isValid() ? d : vz::Now());
  updateGeometry();
}

QDateTime TDateEditEx::Date() const
{
  // An unfinished time such as "28/12/2000 20:" fails the full parse and falls through to the
  // first ten characters, giving 28/12/2000 at 00:00.
  if (m_hora) {
    const QDateTime d = QDateTime::fromString(text(), Formato());
    if (d.isValid())
      return d;
  }
  const QDate d = QDate::fromString(text().left(10), QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void TDateEditEx::Escrever(const QDateTime &data) { setText(data.toString(Formato())); }

void TDateEditEx::SetDate(const QDateTime &data)
{
  // No date (or one before the first day) shows today.
  Escrever(data.isValid() && data.date() > DataZero() ? data : vz::Now());
  if (m_ativaMudanca)
    emit Change();
}

// acao refers to the member pointer itself, so the first call creates the action and stores it
// there, and later calls only hand it back.
QAction *TDateEditEx::Botao(QAction *&acao, bool relogio, const QString &dica, void (TDateEditEx::*ao)())
{
  if (!acao) {
    acao = new QAction(IconeBotaoData(relogio, palette().color(QPalette::Text)), dica, this);
    connect(acao, &QAction::triggered, this, ao);
    addAction(acao, QLineEdit::TrailingPosition);
  }
  return acao;
}

void TDateEditEx::SetBotaoHoje(bool valor)
{
  Botao(m_acaoHoje, false, QStringLiteral("Hoje"), &TDateEditEx::Hoje)->setVisible(valor);
  updateGeometry();
}

void TDateEditEx::SetBotaoAgora(bool valor)
{
  Botao(m_acaoAgora, true, QStringLiteral("Agora"), &TDateEditEx::Agora)->setVisible(valor);
  updateGeometry();
}

QSize TDateEditEx::minimumSizeHint() const
{
  const QSize s = QLineEdit::minimumSizeHint();
  // A squeezed row keeps the whole date readable (beside the buttons, when shown); the base hint
  // holds the buttons and margins around a width of 17 "x".
  const QFontMetrics fm = fontMetrics();
  const int margens = QLineEdit::sizeHint().width() - fm.horizontalAdvance(u'x') * 17;
  const QString amostra = QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)).toString(Formato());
  return {qMax(s.width(), fm.horizontalAdvance(amostra) + margens + 4), s.height()};
}

QSize TDateEditEx::sizeHint() const
{
  const QSize s = QLineEdit::sizeHint();
  return {qMax(s.width(), minimumSizeHint().width()), s.height()};
}

QDateTime TDateEditEx::DiaDeHoje() const { return QDateTime(vz::Today(), m_hora ? m_horaHoje : QTime(0, 0)); }

void TDateEditEx::Marcar(const QDateTime &data)
{
  Escrever(data);
  emit Change();
}

// A text set from code raises no editingFinished, so it is emitted here, after Change.
void TDateEditEx::Pressionar(const QDateTime &data)
{
  if (isReadOnly())
    return;
  Marcar(data);
  emit editingFinished();
}

void TDateEditEx::Hoje() { Pressionar(DiaDeHoje()); }

void TDateEditEx::Agora() { Pressionar(vz::Now()); }

// Both callers run this before the base handler, so listeners of editingFinished find the
// corrected date.
void TDateEditEx::CorrigirInvalida()
{
  if (m_hojeSeInvalida && !isReadOnly() && !Date().isValid())
    Marcar(DiaDeHoje());
}

void TDateEditEx::SetReadOnlyEx(bool valor)
{
  setReadOnly(valor);
  vzui::PintarFundo(this, valor ? m_corSomenteLeitura : m_corSalva);
}

void TDateEditEx::Selecionar(int inicio, int tamanho)
{
  // Remembered because the setText in Escrever clears the selection; Somar selects the same part
  // again from these.
  m_ultimaInicio = inicio;
  m_ultimaTamanho = tamanho;
  setSelection(inicio, tamanho);
}

void TDateEditEx::focusInEvent(QFocusEvent *e)
{
  QLineEdit::focusInEvent(e);
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
    return;
  if (!isReadOnly()) {
    // Save the normal colour before painting; afterwards the palette holds the highlight.
    m_corSalva = palette().color(QPalette::Base);
    vzui::PintarFundo(this, m_corSelecao);
  }
  m_caretLivre = -1;
  Selecionar(0, 2);
}

void TDateEditEx::focusOutEvent(QFocusEvent *e)
{
  // Switching windows also corrects the text, but only a real departure, below, restores the
  // colour and returns to the day part.
  if (e->reason() != Qt::PopupFocusReason)
    CorrigirInvalida();
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
    vzui::PintarFundo(this, isReadOnly() ? m_corSomenteLeitura : m_corSalva);
    Selecionar(0, 2);
  }
  QLineEdit::focusOutEvent(e);
}

void TDateEditEx::keyPressEvent(QKeyEvent *e)
{
  if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // One character from the caret, as a plain edit box moves, separators included (the mask
      // would skip them); the release picks the part from there.
      const int base = !hasSelectedText() && m_caretLivre >= 0 ? m_caretLivre : cursorPosition();
      // With the day selected the cursor is at 2; Right makes it 3 and the release selects the
      // month. In a date-only text, Right from the year stops at 10, which selects the year again.
      m_caretLivre = qBound(0, base + (e->key() == Qt::Key_Left ? -1 : 1), int(text().size()));
      setCursorPosition(m_caretLivre);
      e->accept();
      return;
    }
    // Swallowed on press; the release does the step, through Navegar.
    case Qt::Key_Up:
    case Qt::Key_Down:
      e->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CorrigirInvalida();
      break;
    default:
      break;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TDateEditEx::keyReleaseEvent(QKeyEvent *e)
{
  QLineEdit::keyReleaseEvent(e);
  const int tecla = e->key();
  if (tecla == Qt::Key_Left || tecla == Qt::Key_Right) {
    // When m_caretLivre is -1, as after Shift with an arrow from a selected part, no part matches
    // and the selection stays as QLineEdit left it.
    Navegar(tecla, m_caretLivre);
    if (hasSelectedText())
      m_caretLivre = -1;
    return;
  }
  m_caretLivre = -1;
  Navegar(tecla, Caret());
}

void TDateEditEx::mouseReleaseEvent(QMouseEvent *e)
{
  QLineEdit::mouseReleaseEvent(e);
  m_caretLivre = -1;
  Navegar(0, Caret());
}

// Parts start at 0, 3, 6, 11, 14 and 17. Key 0 stands for the mouse release and picks the part
// under the caret; for Left and Right the position is the one already moved to.
void TDateEditEx::Navegar(int tecla, int p)
{
  if (p >= 20)
    return;
  auto em = [p](std::initializer_list<int> lista) {
    for (int v : lista)
      if (v == p)
        return true;
    return false;
  };
  switch (tecla) {
  case 0:
    if (p <= 1) Selecionar(0, 2);
    else if (p <= 4) Selecionar(3, 2);
    else if (p <= 9) Selecionar(6, 4);
    else if (p <= 12) m_hora ? Selecionar(11, 2) : Selecionar(6, 4);
    else if (p <= 15) Selecionar(14, 2);
    else Selecionar(17, 2);
    break;
  // Left from the month lands on 4 and selects the day. A landing that matches nothing, such as 5,
  // leaves no selection, and the next press goes on from m_caretLivre.
  case Qt::Key_Left:
    if (em({0, 3, 4})) Selecionar(0, 2);
    else if (p >= 6 && p <= 9) Selecionar(3, 2);
    else if (p == 11 || p == 12) Selecionar(6, 4);
    else if (m_hora && (p == 14 || p == 15)) Selecionar(11, 2);
    else if (m_hora && (p == 17 || p == 18)) Selecionar(14, 2);
    break;
  case Qt::Key_Right:
    if (em({0, 1, 3})) Selecionar(3, 2);
    else if (em({4, 6, 10})) Selecionar(6, 4);
    else if (m_hora && ((p >= 7 && p <= 9) || p == 11)) Selecionar(11, 2);
    else if (m_hora && em({12, 14})) Selecionar(14, 2);
    else if (m_hora && (p == 15 || (p >= 17 && p <= 19))) Selecionar(17, 2);
    break;
  case Qt::Key_Up:
  case Qt::Key_Down:
    Somar(tecla == Qt::Key_Up ? 1 : -1);
    break;
  default:
    break;
  }
}

void TDateEditEx::Somar(int passo)
{
  if (isReadOnly())
    return;
  const QDateTime d = Date();
  if (!d.isValid())
    return;
  // Read the caret before Escrever, which moves it to the end of the text.
  const int p = Caret();
  // QDateTime carries over: 31/12/2023 plus a day is 01/01/2024, and 31/01/2024 plus a month is
  // cut to 29/02/2024.
  QDateTime n;
  if (p <= 1) n = d.addDays(passo);
  else if (p <= 4) n = d.addMonths(passo);
  else if (p <= 9) n = d.addYears(passo);
  else if (!m_hora) return;
  else if (p <= 12) n = d.addSecs(3600 * passo);
  else if (p <= 15) n = d.addSecs(60 * passo);
  else n = d.addSecs(passo);
  const int inicio = m_ultimaInicio, tamanho = m_ultimaTamanho;
  Escrever(n);
  Selecionar(inicio, tamanho);
  emit Change();
}

// ---------------------------------------------------------------- TDBDateEditEx

TDBDateEditEx::TDBDateEditEx(QWidget *parent) : TDateEditEx(parent), m_link(new TFieldDataLink(this))
{
  connect(m_link, &TFieldDataLink::DataChange, this, &TDBDateEditEx::Mostrar);
  connect(this, &TDateEditEx::Change, this, &TDBDateEditEx::Gravar);
}

void TDBDateEditEx::Mostrar()
{
  // Both the flag and the switched-off ActiveChangeValue keep Gravar from writing the shown value
  // back; the caller's setting is restored at the end. A null field empties the box.
  m_mostrando = true;
  const TField *f = m_link->Field();
  const bool ativa = ActiveChangeValue();
  SetActiveChangeValue(false);
  if (f && !f->IsNull())
    SetDate(f->AsDateTime());
  else
    clear();
  SetActiveChangeValue(ativa);
  m_mostrando = false;
}

void TDBDateEditEx::Gravar()
{
  if (m_mostrando || isReadOnly())
    return;
  // Typing fires Change at every keystroke, so half-typed dates arrive here too; they leave the
  // field alone, and Edit is asked only once the text is a date.
  const QDateTime d = Date();
  if (!d.isValid() || !m_link->Edit())
    return;
  TField *f = m_link->Field();
  if (f->DataType() == QMetaType::QDate)
    f->SetValue(d.date());
  else
    f->SetAsDateTime(d);
}

void TDBDateEditEx::focusOutEvent(QFocusEvent *e)
{
  // A text that is no date becomes today, and the operator sees why.
  if (!isReadOnly() && !Date().isValid() && m_link->Field()) {
    SetDate(vz::Now());
    setToolTip(QStringLiteral("Data inválida"));
    // SetDate fires Change only with ActiveChangeValue on, so the field is written explicitly.
    Gravar();
  }
  TDateEditEx::focusOutEvent(e);
}

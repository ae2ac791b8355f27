/*
 * Text boxes with focus and read-only colours, key filtering and an optional link to a data field.
 * A typed character goes through AceitaCaractere, where a subclass applies its own test and then
 * the base one. Typing puts the link in edit, but the field is written only when the focus really
 * leaves; PodeSair may refuse that first, and then the focus is called back. Text set from code
 * emits no textEdited, so showing a field starts no edit.
 */
#include "platform/ui/EditEx.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/ui/UiAux.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <cmath>

namespace {

// Backspace and Ctrl+C reach keyPressEvent as one-character text, so the numeric filters have to
// let them through explicitly.
constexpr QChar kBackspace(0x08);
constexpr QChar kCtrlC(0x03);

// Keys that move or leave rather than type: the filters never see them.
bool TeclaDeControle(int tecla)
{
  // Return, Escape, Tab and Delete also carry a one-character text; without this list a
  // digits-only box would swallow them.
  switch (tecla) {
  case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
  case Qt::Key_Delete: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
  case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

// Decimals that the shortest form of a value shows.
int DecimaisDe(double v)
{
  // 0.25 gives 2; 10 has no point and gives 0.
  const QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
  const qsizetype p = s.indexOf(u'.');
  return p < 0 ? 0 : int(s.size() - p - 1);
}

double Truncar(double v, int decimais)
{
  // The count goes in negated, 2 decimals as -2, and a failure comes out as EConvertError with the
  // original message behind a prefix.
  try {
    return TCalculo::Truncamento(v, -decimais);
  } catch (const std::exception &e) {
    throw EConvertError(QStringLiteral("Truncamento: \r") + ExceptionMessage(e));
  }
}

} // namespace

// ---------------------------------------------------------------- TEditEx

QColor TEditEx::CorSelecaoPadrao() { return vzui::CorTColor(14811135); }
QColor TEditEx::CorSomenteLeituraPadrao() { return vzui::CorTColor(15918295); }

TEditEx::TEditEx(QWidget *parent)
    : QLineEdit(parent), m_corSelecao(CorSelecaoPadrao()), m_corSomenteLeitura(CorSomenteLeituraPadrao())
{
  m_corSalva = FundoAtual();
  // Typed and pasted text alike.
  connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
    if (m_maiusculas && t != t.toUpper()) {
      // setText moves the caret to the end, so it is put back where the user was typing.
      const int pos = cursorPosition();
      setText(t.toUpper());
      setCursorPosition(pos);
    }
    if (m_link && !m_mostrando)
      m_link->Edit();
  });
}

QColor TEditEx::FundoAtual() const { return palette().color(QPalette::Base); }

void TEditEx::SetReadOnlyEx(bool valor)
{
  setReadOnly(valor);
  vzui::PintarFundo(this, valor ? m_corSomenteLeitura : m_corSalva);
}

void TEditEx::SetUpperCase(bool valor)
{
  m_maiusculas = valor;
  if (valor && text() != text().toUpper())
    setText(text().toUpper());
}

bool TEditEx::CaractereEspecial(QChar c)
{
  const ushort u = c.unicode();
  // Together the ranges cover the printable ASCII signs other than space, letters and digits;
  // accented letters such as "ç" pass.
  if ((u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126))
    return true;
  return c == QChar(0x00A8) || c == QChar(0x00AA) || c == QChar(0x00B4) || c == QChar(0x00BA);
}

// Switching windows or opening a popup neither enters nor leaves the box.
static bool SoTrocaDeJanela(const QFocusEvent *e)
{
  return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

void TEditEx::focusInEvent(QFocusEvent *e)
{
  QLineEdit::focusInEvent(e);
  if (SoTrocaDeJanela(e))
    return;
  // A read-only box shows the read-only colour: keep the normal one to return to.
  if (!isReadOnly())
    m_corSalva = FundoAtual();
  m_oldText = text();
  m_alterado = false;
  if (!isReadOnly() && m_corSelecao.isValid())
    vzui::PintarFundo(this, m_corSelecao);
  selectAll();
}

void TEditEx::focusOutEvent(QFocusEvent *e)
{
  if (SoTrocaDeJanela(e)) {
    QLineEdit::focusOutEvent(e);
    return;
  }
  // On a refusal the field is not written, so the refused value stays out of it.
  if (!PodeSair()) {
    QLineEdit::focusOutEvent(e);
    // The focus comes back once the change of focus is over.
    QTimer::singleShot(0, this, [this] {
      setFocus(Qt::OtherFocusReason);
      selectAll();
    });
    return;
  }
  m_alterado = text() != m_oldText;
  // A failure while painting does not stop the field from being written below.
  try {
    vzui::PintarFundo(this, isReadOnly() ? m_corSomenteLeitura : m_corSalva);
  } catch (...) {
  }
  // Done before the base handler, which emits editingFinished, so its listeners run after the
  // field has been dealt with.
  if (m_link)
    GravarCampo();
  QLineEdit::focusOutEvent(e);
}

bool TEditEx::AceitaCaractere(QChar c)
{
  if (m_soNumeros && !(c == kBackspace || (c >= u'0' && c <= u'9')))
    return false;
  // Comma (44) and minus (45) are among the special characters, so this setting refuses them even
  // after a numeric subclass has let them pass.
  if (m_semEspeciais && CaractereEspecial(c))
    return false;
  return true;
}

void TEditEx::keyPressEvent(QKeyEvent *e)
{
  const QString t = e->text();
  if (t.size() == 1 && !TeclaDeControle(e->key()) && !AceitaCaractere(t.at(0))) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TEditEx::mouseReleaseEvent(QMouseEvent *e)
{
  QLineEdit::mouseReleaseEvent(e);
  if (m_selecionaNoClique)
    selectAll();
}

TFieldDataLink *TEditEx::Link()
{
  // Made on first use, so a box without a field keeps m_link null; hence the tests of m_link
  // elsewhere.
  if (!m_link) {
    m_link = new TFieldDataLink(this);
    connect(m_link, &TFieldDataLink::DataChange, this, &TEditEx::MostrarCampo);
  }
  return m_link;
}

void TEditEx::MostrarCampo()
{
  m_mostrando = true;
  const TField *f = m_link ? m_link->Field() : nullptr;
  setText(f ? f->AsString() : QString());
  m_mostrando = false;
}

void TEditEx::GravarCampo()
{
  TField *f = m_link->Field();
  // The caller must already have a link. Text equal to the field's is not written again.
  if (!f || !m_link->Editando() || isReadOnly() || f->AsString() == text())
    return;
  try {
    f->SetAsString(text());
  } catch (const std::exception &e) {
    // The field refused the text: after the message the box goes back to the field's value and the
    // typed text is lost.
    Mensagem(ExceptionMessage(e), QStringLiteral("Erro"), MB_ICONERROR);
    MostrarCampo();
  }
}

// ---------------------------------------------------------------- TEditNumericEx

TEditNumericEx::TEditNumericEx(QWidget *parent) : TEditEx(parent)
{
  SetUpperCase(false);
  m_selecionaNoClique = false;
}

bool TEditNumericEx::AceitaCaractere(QChar c)
{
  // Only the character is judged, not its place: "1-2" can be typed, and Value then throws.
  if (!(c == kBackspace || c == kCtrlC || (c >= u'0' && c <= u'9') || c == u',' || c == u'-'))
    return false;
  return TEditEx::AceitaCaractere(c);
}

double TEditNumericEx::Value() const
{
  const QString t = text().trimmed();
  if (t.isEmpty())
    return 0;
  bool ok = false;
  const double v = LocaleBR().toDouble(t, &ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'") + t + QStringLiteral("' não é um valor numérico válido"));
  return v;
}

// ---------------------------------------------------------------- TButtonEditEx

TButtonEditEx::TButtonEditEx(QWidget *parent) : TEditEx(parent)
{
  SetUpperCase(false);
  m_botao = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  connect(m_botao, &QAction::triggered, this, &TButtonEditEx::ButtonClick);
}

// ---------------------------------------------------------------- TDBEditEx

// A click selects all only in numeric fields (mouseReleaseEvent); in text it places the caret.
TDBEditEx::TDBEditEx(QWidget *parent) : TEditEx(parent)
{
  m_selecionaNoClique = false;
  Link();
}

bool TDBEditEx::CampoNumerico()
{
  const TField *f = Link()->Field();
  return f && f->IsNumeric();
}

void TDBEditEx::SetDecimais(int valor)
{
  // A negative count becomes 0, and the limits are cut to match. Order matters: SetMaxValue(99.99)
  // after SetDecimais(0) raises the decimals to 2 again.
  m_decimais = qMax(0, valor);
  m_min = Truncar(m_min, m_decimais);
  m_max = Truncar(m_max, m_decimais);
}

void TDBEditEx::SetMinValue(double valor)
{
  m_min = valor;
  m_decimais = qMax(m_decimais, DecimaisDe(valor));
}

void TDBEditEx::SetMaxValue(double valor)
{
  m_max = valor;
  m_decimais = qMax(m_decimais, DecimaisDe(valor));
}

void TDBEditEx::focusInEvent(QFocusEvent *e)
{
  TEditEx::focusInEvent(e);
  if (!SoTrocaDeJanela(e) && CampoNumerico())
    selectAll();
}

void TDBEditEx::mouseReleaseEvent(QMouseEvent *e)
{
  TEditEx::mouseReleaseEvent(e);
  if (CampoNumerico())
    selectAll();
}

bool TDBEditEx::AceitaCaractere(QChar c)
{
  if (CampoNumerico()) {
    if (!(c == kBackspace || c == kCtrlC || (c >= u'0' && c <= u'9') || c == u',' || c == u'-'))
      return false;
    const QString t = text();
    if (c == u',' && (m_decimais == 0 || t.contains(u',')))
      return false;
    // With limits 0 and 100 a minus is refused; with both at 0, which means no limits, it is
    // allowed.
    if (c == u'-' && (t.contains(u'-') || (m_min >= 0 && m_max > 0)))
      return false;
    // Typing over a full selection replaces it, so the count of decimals does not apply.
    // Otherwise, with 2 decimals, "12,34" takes no further digit.
    const bool tudoSelecionado = hasSelectedText() && selectedText() == t;
    if (c != kBackspace && c != kCtrlC && !tudoSelecionado && m_decimais > 0) {
      const qsizetype virgula = t.indexOf(u',');
      if (virgula >= 0 && t.size() - virgula - 1 >= m_decimais)
        return false;
    }
  }
  return TEditEx::AceitaCaractere(c);
}

void TDBEditEx::Recusar(const QString &prefixo, double limite)
{
  const QString valor = LocaleBR().toString(limite, 'f', m_decimais);
  // The limit takes the place of the refused number. The tooltip is rich text, so the message is
  // escaped there, while Aviso carries it plain.
  setText(valor);
  const QString texto = prefixo + valor;
  emit Aviso(QStringLiteral("Alerta"), texto);
  QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())),
                     QStringLiteral("<b>Alerta</b><br>") + texto.toHtmlEscaped(), this, QRect(), 2000);
  QApplication::beep();
  selectAll();
}

bool TDBEditEx::PodeSair()
{
  if (isReadOnly() || !CampoNumerico())
    return true;
  // With limits 0 and 100 an empty text passes and "150" is refused. With a minimum of 5 even an
  // empty text is checked: it reads as 0 and is refused.
  if (!((!text().isEmpty() && m_max != 0) || m_min != 0))
    return true;
  bool ok = false;
  double n = LocaleBR().toDouble(text().trimmed(), &ok);
  if (!ok)
    n = 0;
  // The test for 0 is needed again: with only a minimum of 5 set, 10 would otherwise exceed the
  // unset maximum.
  if (m_max != 0 && n > m_max) {
    Recusar(QStringLiteral("O Valor não pode ser superior a "), m_max);
    return false;
  }
  // With only a maximum set, the minimum of 0 still holds here, so -3 is refused.
  if (n < m_min) {
    Recusar(QStringLiteral("O Valor não pode ser inferior a "), m_min);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- TDBMaskEditEx

TDBMaskEditEx::TDBMaskEditEx(QWidget *parent) : TEditEx(parent)
{
  // Letters keep their case and a click leaves the caret where it fell; the link exists from
  // construction on.
  SetUpperCase(false);
  m_selecionaNoClique = false;
  Link();
}

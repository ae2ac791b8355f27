#pragma once
// What every register-screen base shares: the form class a screen opens, buttons that know whether
// a descendant gave them a handler, and the form itself (borderless MDI child, maximised on each
// activation, keys seen before its controls, Ctrl+Tab kept from switching screens, released
// through the form registry when it closes).
#include "platform/ui/MDI.h"

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QKeyEvent;

// A form class: its name and how to make one. Empty when not set.
struct TClasseForm
{
  QString Nome;
  TMDI::Fabrica Fabrica;

  bool Definida() const { return static_cast<bool>(Fabrica); }
  template <class T>
  static TClasseForm De()
  {
    return {QString::fromLatin1(T::staticMetaObject.className()), [](QWidget *pai) -> QWidget * { return new T(pai); }};
  }
};

// A push button whose click runs one handler.
class TBotaoTela : public QPushButton
{
  Q_OBJECT
public:
  TBotaoTela(const QString &nome, const QString &legenda, const QString &dica, QWidget *parent);

  void SetOnClick(std::function<void()> handler) { m_handler = std::move(handler); }
  bool TemOnClick() const { return static_cast<bool>(m_handler); }
  // Runs the handler as a press does: nothing on a button that is disabled, hidden or not granted
  // to the logged operator; errors pass through.
  void Click();
  // Runs the handler whatever the button's state: a key of a screen whose handler refuses a
  // disabled button with its own message.
  void Executar();
  // Enabled and not hidden by the form.
  bool Ativo() const;

private:
  std::function<void()> m_handler;
};

class TFormTela : public QWidget
{
  Q_OBJECT
public:
  explicit TFormTela(QWidget *parent = nullptr);

  // A button of this form by component name; null when there is none.
  TBotaoTela *Botao(const QString &nome) const;

  // Runs a handler of a Qt event: an error is written to the error log and shown, never raised
  // out of the event.
  void Proteger(const std::function<void()> &acao);

protected:
  // The form is being created: the descendant's constructor has run (called before the first show).
  virtual void FormCreate() {}
  virtual void FormShow() {}
  // A key for the form, with the control that has the focus; true when the form used it.
  virtual bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) = 0;
  // The form closes; it is released through the form registry after this, whatever happens.
  virtual void FormClose() {}

  // A new error whose text is the handler's name, a carriage return and the caught error's text.
  [[noreturn]] static void Repassar(const QString &handler, const std::exception &e);
  // Delete acts on a record only with the focus on a data grid itself; in a text box it edits text.
  static bool FocoNaGradeDeDados(const QWidget *foco);

  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void showEvent(QShowEvent *evento) override;
  void closeEvent(QCloseEvent *evento) override;

private:
  bool m_criado = false;
  bool m_fechado = false;
};

// Disables the components of form (found by objectName) that the logged operator's rights do not
// grant; the form name is the class name (the form's own when empty) without the leading "T".
void BloquearComponentes(QWidget *form, const QString &classe = QString());

// The logged operator's id as the grid layouts take it: a whole number, 0 when it is not one.
int IdOperadorLayout();

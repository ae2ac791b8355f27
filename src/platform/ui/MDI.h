#pragma once
// Registry of the screens open under the main window: at most one screen of each class, created on
// demand inside a QMdiSubWindow and released when it closes.
#include <QMdiArea>
#include <QPointer>
#include <QWidget>
#include <functional>

class TMDI
{
public:
  using Fabrica = std::function<QWidget *(QWidget *pai)>;

  // The main window (or its QMdiArea). A null parent shows "o formulario pai não está definido.".
  void SetFormPai(QWidget *pai);
  QWidget *FormPai() const { return m_pai; }
  // The screen returned by the last CriaForm; valid only while that screen is open.
  QWidget *FormCriado() const { return m_filho; }

  // Opens the screen of class T (a QWidget with a constructor taking the parent) unless one is
  // open, which is returned as it is (not activated, not raised). Null on failure, after the message.
  template <class T>
  QWidget *CriaForm()
  {
    return CriaForm(QString::fromLatin1(T::staticMetaObject.className()), [](QWidget *pai) -> QWidget * { return new T(pai); });
  }
  QWidget *CriaForm(const QString &classe, const Fabrica &fabrica);
  // Opens one more screen of that class beside those open: for screens that each hold a record of
  // their own. It becomes FormCriado. Null on failure, after the message.
  QWidget *CriaOutroForm(const QString &classe, const Fabrica &fabrica);

  template <class T>
  bool FindForm() const
  {
    return Procurar(QString::fromLatin1(T::staticMetaObject.className())) != nullptr;
  }
  bool FindForm(const QString &classe, const QString &) const { return Procurar(classe) != nullptr; }
  // The open screen of that class (the last one in the child order when several), null when none.
  QWidget *FindForm(const QString &classe) const { return Procurar(classe); }
  // Every open screen of that class, in the order they were opened.
  QList<QWidget *> Abertos(const QString &classe) const;
  // Makes that open screen the active one, in front of the others.
  void Ativar(QWidget *form);

  // Releases the screen once its current event is over and puts the normal cursor back.
  void ApagaForm(QWidget *form);

  QMdiArea *Area() const;

private:
  QWidget *Procurar(const QString &classe) const;
  QWidget *Criar(const QString &classe, const Fabrica &fabrica, bool reusar);

  QPointer<QWidget> m_pai;
  QPointer<QWidget> m_filho;
};

// Keeps a screen maximised each time it becomes the active screen, and maximises it now unless
// another screen is the active one: a screen that maximised itself whenever it was shown again
// (as the area does to the one it puts back when another comes forward) would take the front
// from the screen being opened.
void MaximizarAoAtivar(QWidget *tela);

// The program's registry, created at start-up; null before.
TMDI *MDI();
void SetMDI(TMDI *mdi);

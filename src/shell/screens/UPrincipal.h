#pragma once
#include "shell/MenuPrincipal.h"
#include "shell/screens/UPrincipalComandos.h"
#include "shell/screens/UPrincipalInicio.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <functional>
#include <optional>

class TMainMenuEx;
class TMenuItemEx;
class TCategoryButtonsEx;
class TControleAcesso;

// The main window: the main menu, the category button bar on its left, the MDI area every screen
// opens in, and the status bar.
class TfrmPrincipal : public QMainWindow
{
  Q_OBJECT
public:
  explicit TfrmPrincipal(QWidget *parent = nullptr);
  // The window's own caption: while a screen fills the area, the title also names that screen.
  QString Legenda() const;

  QMdiArea *AreaMDI() const { return fArea; }
  // The status bar's panels: company, operator, and the drawn one.
  QLabel *Painel(int i) const { return fPaineis[i]; }

  TMainMenuEx *MainMenu() const { return fMenu; }
  TCategoryButtonsEx *CategoryButtonsEx() const { return fBarra; }
  // The menu item of that component name; null when none.
  TMenuItemEx *Item(const QString &nome) const { return fItens.value(nome, nullptr); }

  // Rebuilds the button bar from the items enabled now. Raises "CriaBotoes" + the message on an
  // error, keeping what was built before it.
  void MontaBotao();
  // The same from another table of buttons (tests use it to inject a failing entry).
  void MontaBotao(const QList<TBotaoBarra> &botoes);

  // The access control this window works with: the first-start user, then a log-off that opens
  // the log-in window; the bar is rebuilt after each log-in.
  void IniciarAcesso(TControleAcesso *controle);
  // Disables the items under control, ends the log-on and opens the log-in window; returns at once.
  void Logoff();
  // Enables exactly the items the logged operator may use.
  void AplicarDireitos();

  // What a menu item does, as its click would do it (nothing when the item is disabled).
  void Clicar(const QString &nome);

  // Sets the access control the start-up logs off through (no log-in window yet).
  void DefinirControle(TControleAcesso *controle);
  TControleAcesso *Controle() const { return fControle; }

  // The start-up sequence, the watches and the closing steps.
  TInicioPrincipal &Inicio() { return fInicio; }
  // The access control's mail account and mails, from the "Email" settings.
  void Email() { fComandos.Email(); }

  // Runs acao; an error is logged and shown with the window's caption.
  void Proteger(const std::function<void()> &acao);
  // Opens the screen of that class, or brings the one open to the front.
  void AbrirNaFrente(const QString &classe);

  QTimer *TimerInicio() const { return fInicio.TimerInicio(); }
  QTimer *Timer1() const { return fInicio.Timer1(); }
  QTimer *TimerChkSincronizacao() const { return fInicio.TimerChkSincronizacao(); }
  QTimer *TimerMFe() const { return fInicio.TimerMFe(); }
  QLabel *Image1() const { return fImage1; }
  QLabel *imgWhats() const { return fImgWhats; }
  int nRegistrosPendentes() const { return fInicio.nRegistrosPendentes(); }

protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void MontarMenu();
  void ExecutarItem(const TItemMenu &item);
  // Runs the step before a screen with set-up; false when the screen must not open.
  bool Preparar(const QString &nome);
  void AposLogin();

  QMdiArea *fArea;
  QLabel *fPaineis[3];
  TMainMenuEx *fMenu;
  TCategoryButtonsEx *fBarra;
  QHash<QString, TMenuItemEx *> fItens;
  // The click handler of each item; the bar copies the one an item has when it is built.
  QHash<QString, std::function<void()>> fHandlers;
  TControleAcesso *fControle = nullptr;
  QLabel *fImage1;
  QLabel *fImgWhats;
  TInicioPrincipal fInicio{*this};
  TComandosPrincipal fComandos{*this};
  bool fPodeFechar = false;
};

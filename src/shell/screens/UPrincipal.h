#pragma once
#include "shell/MenuPrincipal.h"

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
class ISat;
class QPainter;
struct TEmailPadrao;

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

  // Start-up: the company copy, the initial settings, the server role and the IBPT refresh. An
  // error ends it at its step (shown); the window is still usable. The first show then runs the
  // start-up sequence.
  void FormCreate(const std::optional<TEmailPadrao> &email);
  // Sets the access control the start-up logs off through (no log-in window yet).
  void DefinirControle(TControleAcesso *controle);
  // The once-per-run start-up after the window is shown, and the wait for the log-in (every
  // second) with the once-per-log-in steps after it.
  void TimerInicioTimer();
  void Timer1Timer();
  // The watches: change-log backlog, SAT device, daily radar check.
  void TimerChkSincronizacaoTimer();
  void TimerMFeTimer();
  void TimerVerificarNotasTimer();
  // Draws the warning panel (the third of the status bar).
  void StatusBar1DrawPanel(QPainter &painter, const QRect &rect);
  // May the window close; the closing steps (TEF day, automatic backup, backup reminder).
  bool FormCloseQuery();
  void FormClose();

  // The commands of the main window's own (each also registered under its handler's name).
  void LoginLogout1Click();
  void okenCliente1Click();
  void okenDesconto1Click();
  void Configuraes1Click();
  void imgWhatsClick();
  void Gertec1Click();
  void NovaEmpresa1Click();
  void AtualizarSATMFe1Click();
  void ExtrairLogs1Click();
  void ComunicarCertificado1Click();
  void Bloquear1Click();
  void Desbloquear1Click();
  void ConsultarStatusOperacional1Click();
  void ConsultarSATMFe1Click();
  void esteFimaFim1Click();
  void AtualizarSistema1Click();
  void Backup1Click();
  void Restore1Click();
  void Sobre1Click();
  void ransmitirVFPe1Click();
  void Produo1Click();
  // The access control's mail account and mails, from the "Email" settings.
  void Email();

  QTimer *TimerInicio() const { return fTimerInicio; }
  QTimer *Timer1() const { return fTimer1; }
  QTimer *TimerChkSincronizacao() const { return fTimerChkSincronizacao; }
  QTimer *TimerMFe() const { return fTimerMFe; }
  QLabel *Image1() const { return fImage1; }
  QLabel *imgWhats() const { return fImgWhats; }
  int nRegistrosPendentes() const { return fRegistrosPendentes; }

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
  void Proteger(const std::function<void()> &acao);
  void RegistrarComandosPrincipal();
  void Token(const QString &chave, const QString &rotulo);
  // Runs a SAT/MFe maintenance operation; any failure becomes the "não inicializado" error.
  void ComandoSat(const QString &nome, const std::function<void(ISat &)> &acao);
  // A screen another part of the system registers: opened, or a message saying it is missing.
  void AbrirTelaDisponivel(const QString &classe);
  // Opens the screen of that class, or brings the one open to the front.
  void AbrirNaFrente(const QString &classe);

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
  QTimer *fTimerInicio;
  QTimer *fTimer1;
  QTimer *fTimerChkSincronizacao;
  QTimer *fTimerMFe;
  QTimer *fTimerVerificarNotas;
  int fRegistrosPendentes = 0;
  // The start-up runs once, at the first show of a window the program created (FormCreate).
  bool fIniciar = false;
  bool fPodeFechar = false;
};

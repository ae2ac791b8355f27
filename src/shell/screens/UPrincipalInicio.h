#pragma once
// The main window's start-up sequence, its watches and its closing: the steps of shell/Inicio.h
// run in their order, shown in the parts of the window they fill (title, status bar, desktop
// picture, button bar), with the timers that pace them.
#include <QRect>
#include <optional>

class QPainter;
class QTimer;
class TfrmPrincipal;
struct TEmailPadrao;

class TInicioPrincipal
{
public:
  // The timers are made as the window's children; the window outlives this.
  explicit TInicioPrincipal(TfrmPrincipal &janela);

  // Start-up: the company copy, the initial settings, the server role and the IBPT refresh. An
  // error ends it at its step (shown); the window is still usable. The first show then runs the
  // start-up sequence.
  void FormCreate(const std::optional<TEmailPadrao> &email);
  // Each show and each activation copies the logged operator; the first show of a created window
  // starts the start-up timer.
  void FormShow();
  void FormActivate();
  // The once-per-run start-up after the window is shown, and the wait for the log-in (every
  // second) with the once-per-log-in steps after it.
  void TimerInicioTimer();
  void Timer1Timer();
  // The watches: change-log backlog, SAT device, daily radar check.
  void TimerChkSincronizacaoTimer();
  void TimerMFeTimer();
  void TimerVerificarNotasTimer();
  // Draws the warning panel (the third of the status bar).
  void StatusBar1DrawPanel(QPainter &painter, const QRect &rect) const;
  // May the window close; the closing steps (TEF day, automatic backup, backup reminder).
  bool FormCloseQuery() const;
  void FormClose();

  QTimer *TimerInicio() const { return fTimerInicio; }
  QTimer *Timer1() const { return fTimer1; }
  QTimer *TimerChkSincronizacao() const { return fTimerChkSincronizacao; }
  QTimer *TimerMFe() const { return fTimerMFe; }
  int nRegistrosPendentes() const { return fRegistrosPendentes; }

private:
  TfrmPrincipal &fJanela;
  QTimer *fTimerInicio;
  QTimer *fTimer1;
  QTimer *fTimerChkSincronizacao;
  QTimer *fTimerMFe;
  QTimer *fTimerVerificarNotas;
  int fRegistrosPendentes = 0;
  // The start-up runs once, at the first show of a window the program created (FormCreate).
  bool fIniciar = false;
};

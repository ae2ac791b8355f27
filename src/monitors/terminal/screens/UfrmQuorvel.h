#pragma once
// The terminal monitor's window "Quorvel": hidden at start behind its tray icon, it shows the day's
// order log and the terminal settings, and hosts the micro-terminal dialogue and the bill-request
// queue (both headless, in monitors/terminal).
#include "monitors/terminal/VezMonitor.h"

#include <QSqlDatabase>
#include <QWidget>
#include <exception>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTabWidget;
class TConferencia;
class TDialogoTerminal;
class TMicroTerminal;

class TfrmQuorvel : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmQuorvel(QWidget *parent = nullptr);
  ~TfrmQuorvel() override;

  // The window's creation steps on the data module's connection (closed or invalid when no
  // company was chosen: then nothing reaches the database and nothing is shown).
  void FormCreate(QSqlDatabase &conexao);

  // One line (time, two spaces, text) appended to today's order log and to the memo.
  void GravarLog(const QString &texto);
  void CarregarLog();

  void BtnOkClick();
  void btnMinimizarClick();
  void Restaurar1Click();
  void Verso1Click();
  void Fechar1Click();

  // True when the window lives behind a tray icon (else it starts minimised).
  bool NaBandeja() const { return fBandeja != nullptr; }
  TMicroTerminal *TER1() const { return fTerminal; }
  TDialogoTerminal *Dialogo() const { return fDialogo; }
  TConferencia *Conferencia() const { return fConferencia; }
  QMenu *PopupMenu1() const { return fPopup; }
  // The program's status: the last failure (of a terminal, the bill-request queue, the window),
  // shown without a box; empty once the bill printer or the terminal line is back.
  void MostrarStatus(const QString &texto);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void MinimizarParaSystemTray();
  // "TfrmVordaMonitor." + the handler + ": " + the message, logged and on the status line.
  void Falha(const QString &handler, const std::exception &e);

  TVezMonitor fVez;
  QTabWidget *fAbas = nullptr;
  QPlainTextEdit *Memo1 = nullptr;
  QButtonGroup *rgModelo = nullptr;
  QLineEdit *edtPorta = nullptr;
  QCheckBox *cbComutadora = nullptr;
  QLabel *lblStatus = nullptr;
  QMenu *fPopup = nullptr;
  QSystemTrayIcon *fBandeja = nullptr;
  TMicroTerminal *fTerminal = nullptr;
  TDialogoTerminal *fDialogo = nullptr;
  TConferencia *fConferencia = nullptr;
};

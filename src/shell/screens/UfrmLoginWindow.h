#pragma once
// The log-in window: an MDI child of the main window with log-in and password. At most four
// attempts; the fourth refusal ends the program's session.
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

class TfrmLoginWindow : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmLoginWindow(QWidget *parent = nullptr);

  QLineEdit *EditUsuario;
  QLineEdit *EditSenha;
  QPushButton *btOK;
  QPushButton *BtCancela;

  // Runs after an accepted log-in, once this window is closed.
  std::function<void()> AoLogar;
  // Runs when the operator gives up or the attempts are over.
  std::function<void()> AoDesistir;

  void btOKClick();
  void BtCancelaClick();

private:
  void Fechar(const std::function<void()> &depois);
};

// Opens the log-in window (one at a time) under the main window.
void AbrirLogin(QWidget *principal, std::function<void()> aoLogar, std::function<void()> aoDesistir);

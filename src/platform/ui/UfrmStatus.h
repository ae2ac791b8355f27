#pragma once
// The borderless status window and the progress window of long jobs. Each exists at most once;
// the show routines create it on first use and later only change its texts.
#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmStatus : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmStatus(QWidget *parent = nullptr);
  QLabel *lbl1;
  QLabel *lblStatus;

  static TfrmStatus *Atual();
  static void Exibir(const QString &titulo, const QString &status);
  static void Fechar();
};

class TfrmProgresso : public QDialog
{
  Q_OBJECT
public:
  TfrmProgresso(const QString &titulo, int maximo);
  QLabel *lblTexto;
  QLabel *lblDetalhe;
  QProgressBar *pbProgresso;

  static TfrmProgresso *Atual();
  static void Exibir(const QString &titulo, const QString &texto, const QString &detalhe, int maximo);
  static void Incrementar(int milissegundos);
  static void Fechar();
};

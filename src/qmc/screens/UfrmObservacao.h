/*
 * Callers use SetObs before showing the dialog, since the memo is filled on show, and read Obs()
 * after it was accepted.
 */
#pragma once
// "Endereço Alternativo": one upper-case text, returned on "Ok".
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmObservacao : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmObservacao(QWidget *parent = nullptr);
  QString Obs() const { return fObs; }
  void SetObs(const QString &v);

  QPlainTextEdit *mmObs;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void BtnOkClick();
  QString fObs;
};

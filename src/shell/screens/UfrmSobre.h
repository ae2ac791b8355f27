#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the product's logo, name and current version, and the change history.
class TfrmSobre : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmSobre(QWidget *parent = nullptr);

  // "Versões": the change history, modal.
  void BitBtn1Click();
  void BtnOkClick();

private:
  QLabel *lbVersao;
};

#pragma once
#include "schema/BackupRestore.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

// "Restore": loads a dump file the operator picks back into the database (an MDI screen).
class TfrmRestore : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmRestore(QWidget *parent = nullptr);
  ~TfrmRestore() override;

  TRestore &Restore() { return *restore; }

  QLabel *Lbd;
  QLabel *LdtBkp;
  QLabel *labelArquivo;
  QPushButton *BitBtn1;
  QPushButton *btnRestore;
  QPushButton *btnSair;

public slots:
  void BitBtn1Click();
  void btnRestoreClick();

protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  std::unique_ptr<TRestore> restore;
};

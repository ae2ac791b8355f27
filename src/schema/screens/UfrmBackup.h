#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>

// "Backup": shows what the database holds and dumps it on demand into a file the operator picks.
class TfrmBackup : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmBackup(QWidget *parent = nullptr);

  QLabel *Lbd;
  QLabel *LqtdeTabs;
  QLabel *LqtdeRegs;
  QLabel *LdtBkp;
  QLabel *lStatus;
  QPushButton *btnBackup;
  QPushButton *btnSair;

public slots:
  void btnBackupClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();
  void Status(const QString &texto);
  void MostrarUltimoBackup();

  QSqlDatabase FConect;
};

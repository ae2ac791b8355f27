#pragma once
#include <QDialog>

class QTreeWidget;

// The change history: one node per released version ("Versão " + number + date), its changes
// below it; only the newest version is expanded.
class TfrmVersoes : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmVersoes(QWidget *parent = nullptr);

  QTreeWidget *tvVersoes() const { return fArvore; }
  // Clears the tree and builds it again from the release notes.
  void CarregarVersoes();
  void BtnOkClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  QTreeWidget *fArvore;
};

#pragma once
// The card client's menu ("Menu Operação"): a heading and the options; "&Confirmar" chooses,
// "&Voltar" goes back a step, "Cancelar" gives up. Enter confirms, Esc cancels.
#include "payments/screens/MolduraTEF.h"
#include "payments/tef/TelasSiTef.h"

#include <QDialog>

class QListWidget;

class TfrmSelecaoTEF : public QDialog
{
  Q_OBJECT
public:
  enum { mrRetry = TMolduraTEF::mrRetry };
  explicit TfrmSelecaoTEF(QWidget *parent = nullptr);

  void SetTitulo(const QString &titulo);
  void SetOpcoes(const QStringList &opcoes);
  int ItemSelecionado() const;
  tef::TResultadoTela Resultado() const;

  // Modal; item is the chosen line after "&Confirmar".
  static tef::TResultadoTela Executar(const QString &titulo, const QStringList &opcoes, int &item);

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  QListWidget *ListBox1;
  TMolduraTEF fMoldura;
};

#pragma once
// "Controle do Caixa": the cash boxes the logged-in operator may work on, each with its latest
// shift, and the buttons that open or close any of them (without printing).
#include <QWidget>

class QPushButton;
class QTableView;
class TDataSet;

class TfrmControleCaixa : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmControleCaixa(QWidget *parent = nullptr);
  ~TfrmControleCaixa() override;

  void BtnAbrirClick();
  void BtnFecharClick();
  // "Sair" and Esc: the screen and its frame close.
  void Sair();
  void Atualizar();
  TDataSet *Consulta() const { return qryCaixas; }
  QTableView *Grade() const { return grdCaixas; }

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  // The current row's text of a column ("" when the grid is empty).
  QString Coluna(const QString &campo) const;

  TDataSet *qryCaixas;
  QTableView *grdCaixas;
  QPushButton *BtnAbrir;
  QPushButton *BtnFechar;
  QPushButton *BtnSair;
  bool fMostrada = false;
};

#pragma once
// "Tamanhos": the pizza sizes as tiles in two columns; a plain click makes a tile current.
#include "stock/DtoTamanho.h"

#include <QDialog>
#include <QList>
#include <memory>

class QPushButton;
class QButtonGroup;

class TfrmTamanhos : public QDialog
{
  Q_OBJECT
public:
  // The sizes of the size register (taken over).
  TfrmTamanhos(QWidget *parent, std::unique_ptr<uDtoTamanho::TListaTamamhosDto> tamanhos);
  ~TfrmTamanhos() override;
  // The size of the current tile (an empty one when there is none).
  uDtoTamanho::TTamanhoDto Tamanho() const;
  void SetAtual(int indice);
  int Atual() const { return fAtual; }

  QWidget *DBCtrlGrid1;
  QList<QPushButton *> Tiles;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  std::unique_ptr<uDtoTamanho::TListaTamamhosDto> lstTamamhos;
  QButtonGroup *fGrupo;
  int fAtual = -1;
};

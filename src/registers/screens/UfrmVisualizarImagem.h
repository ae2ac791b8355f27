#pragma once
// The product photo enlarged: the picture fills a scroll box, scaled proportionally to the window;
// "Sair" or Esc closes it.
#include <QDialog>
#include <QLabel>
#include <QPixmap>

class TfrmVisualizarImagem : public QDialog
{
  Q_OBJECT
public:
  TfrmVisualizarImagem(const QPixmap &imagem, QWidget *parent = nullptr);

  QLabel *Image1;

protected:
  void resizeEvent(QResizeEvent *e) override;

private:
  QPixmap fImagem;
};

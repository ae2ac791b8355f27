#pragma once
#include <QLabel>
#include <QWidget>

class QMovie;

// The splash window: the product's picture and the start-up status line.
class TfrmAbertura : public QWidget
{
  Q_OBJECT
  // The start-up status receives its texts here; they go to Label1.
  Q_PROPERTY(QString text READ Texto WRITE SetTexto NOTIFY TextoMudou)
public:
  explicit TfrmAbertura(QWidget *parent = nullptr);

  QLabel *Label1() const { return fLabel1; }
  QString Texto() const { return fLabel1->text(); }
  void SetTexto(const QString &texto);
  // The animation plays once from the resource "Abertura"; a missing or broken one ends at once.
  bool Tocando() const { return fTocando; }
  // The resource to play (tests point it elsewhere).
  static void SetRecursoAnimacao(const QString &recurso);

signals:
  void TextoMudou(const QString &texto);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void ACBrGIF1Stop();

  QLabel *fLabel1;
  QLabel *fGif;
  QMovie *fMovie = nullptr;
  bool fTocando = true;
};

#pragma once
// A chart of a few series over labelled categories, as bars side by side or as lines, with each
// value written over its bar or point through a report number mask. It draws the same offscreen,
// so a report or a test can take its picture.
#include <QChartView>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class QGraphicsSimpleTextItem;

class ChartWidget : public QChartView
{
  Q_OBJECT
public:
  enum class Tipo { Barras, Linhas };
  struct Serie
  {
    QString nome;
    QColor cor;
    QList<double> valores;
  };

  explicit ChartWidget(QWidget *parent = nullptr);

  void SetTipo(Tipo tipo) { fTipo = tipo; }
  void SetTitulo(const QString &titulo);
  // Lines are drawn this many pixels wide.
  void SetLarguraLinha(int px) { fLargura = px; }
  // The mask of the value marks ("#,###.##").
  void SetMascara(const QString &mascara) { fMascara = mascara; }
  // Replaces what the chart shows: one label per category, each series one value per label.
  void SetDados(const QStringList &rotulos, const QList<Serie> &series);

  QStringList Rotulos() const { return fRotulos; }
  QList<Serie> Series() const { return fSeries; }
  // The value marks as written, series by series.
  QStringList Marcas() const;
  // The chart drawn at that size without being shown.
  QImage Imagem(const QSize &tamanho);

protected:
  void resizeEvent(QResizeEvent *evento) override;

private:
  void PosicionarMarcas();

  Tipo fTipo = Tipo::Barras;
  int fLargura = 2;
  QString fMascara = QStringLiteral("#,###.##");
  QStringList fRotulos;
  QList<Serie> fSeries;
  // One per value, series by series.
  QList<QGraphicsSimpleTextItem *> fMarcas;
};

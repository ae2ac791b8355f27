#pragma once
// Grid over a dataset with zebra rows; the grid's current row is the dataset's current record.
#include "platform/db/DataSet.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class TDBGridEx : public QTableView
{
  Q_OBJECT
public:
  explicit TDBGridEx(QWidget *parent = nullptr);
  TDataSet *DataSet() const { return m_dataSet; }
  void SetDataSet(TDataSet *ds);
  // Background of rows with an odd record number.
  QColor CorZebrado() const { return m_zebra; }
  void SetCorZebrado(const QColor &cor);
  // The background a row is drawn with when not selected.
  QColor CorDaLinha(int linha) const;
  // A screen's own text style of a row (colour, struck out), drawn when not selected.
  struct TEstiloLinha
  {
    QColor cor;
    bool riscado = false;
    QColor fundo; // invalid: the zebra colours
  };
  std::function<TEstiloLinha(int linha)> EstiloLinha;
  TEstiloLinha EstiloDaLinha(int linha) const { return EstiloLinha ? EstiloLinha(linha) : TEstiloLinha{}; }

private:
  // Hidden fields stay out of sight; display widths become column widths.
  void AplicarColunas();
  QPointer<TDataSet> m_dataSet;
  QColor m_zebra;
};

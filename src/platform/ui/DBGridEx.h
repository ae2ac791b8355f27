#pragma once
// Grid over a dataset with zebra rows; the grid's current row is the dataset's current record.
#include "platform/db/DataSet.h"

#include <QHash>
#include <QList>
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

  // A column whose cells take one value of a list: the editor is a drop-down of the texts, the
  // cell shows the text of its value (a value outside the list as it is). An empty list removes it.
  struct TItemLista
  {
    QVariant valor;
    QString texto;
  };
  void SetListaColuna(const QString &campo, const QList<TItemLista> &itens);
  // The list of that column of the dataset, nullptr when it has none.
  const QList<TItemLista> *ListaColuna(int coluna) const;
  // What a cell shows.
  QString TextoCelula(const QModelIndex &indice) const;

private:
  // Hidden fields stay out of sight; display widths become column widths.
  void AplicarColunas();
  QPointer<TDataSet> m_dataSet;
  QColor m_zebra;
  QHash<QString, QList<TItemLista>> m_listas;
};

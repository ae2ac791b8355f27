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

  // A column the grid shows: the field, its caption, its width in characters (what the field
  // usually holds; 0: as wide as its caption and its texts; a longer text widens it either way),
  // for numbers the display format ("0.00": two decimals), and whether it is the description
  // column, which takes the room the others leave (else the last column does).
  struct TColuna
  {
    QString campo;
    QString legenda;
    int largura = 0;
    QString formato = {};
    bool descricao = false;
  };
  // The columns the grid shows, in this order; every other field of the dataset stays hidden.
  // Captions and formats go to the dataset's fields, so every grid and print of it reads them.
  void DefinirColunas(const QList<TColuna> &colunas);
  // Widths again from the caption and the texts now shown (the last column takes the rest);
  // soAlargar: only the columns too narrow for them.
  void AjustarLarguras(bool soAlargar = false);

protected:
  void resizeEvent(QResizeEvent *e) override;

private:
  // Hidden fields stay out of sight; declared columns in their order; widths as declared or fitted.
  void AplicarColunas();
  // The width the column needs for its caption, its declared width and the texts of rows [de, ate].
  int LarguraNecessaria(int coluna, int de, int ate) const;
  // Rows added or changed after the layout (a record saved from its form): their columns widen.
  void AlargarPara(int de, int ate);
  // The description column takes what the other columns leave of the grid's width.
  void OcuparResto();
  // A dataset that closes before it reads again empties the model, and the header forgets where its
  // columns stood: their order and widths are kept before each reset and put back when the same
  // fields come again.
  void GuardarArranjo();
  void RestaurarArranjo();
  // Moves the field's column to that place from the left; nullptr when the dataset has no such field.
  const TField *PorNaPosicao(const QString &campo, int posicao);
  int ColunaDescricao() const;
  QPointer<TDataSet> m_dataSet;
  QList<TColuna> m_colunas;
  // The fields the columns were last laid out for.
  QStringList m_camposAplicados;
  struct TPosicaoColuna
  {
    QString campo;
    int largura;
  };
  QList<TPosicaoColuna> m_arranjo; // left to right
  QColor m_zebra;
  QHash<QString, QList<TItemLista>> m_listas;
};

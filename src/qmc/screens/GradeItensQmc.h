#pragma once
// What the order dialogs share: a grid over the dialog's own rows (filled only by loading, so the
// operator never adds one), with a check column drawn as a marked or unmarked picture, the state
// picture of an order, and the form all four dialogs build on (caption, Esc closes).
#include "foundation/screens/BaseTela.h"
#include "data/qmc/DtoQmc.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

// The rows of a dialog as a table: the dialog says how many rows there are and what each cell
// holds; one column may be edited (its text handed to Editar).
class TModeloItensQmc : public QAbstractTableModel
{
public:
  TModeloItensQmc(QStringList cabecalhos, QObject *parent) : QAbstractTableModel(parent), fCabecalhos(std::move(cabecalhos)) {}

  std::function<int()> Linhas;
  std::function<QVariant(int linha, int coluna)> Valor;
  // The check column (-1: none) and its state.
  int ColunaMarca = -1;
  std::function<bool(int linha)> Marcada;
  int ColunaEditavel = -1;
  std::function<void(int linha, const QString &texto)> Editar;

  // The rows changed: the view shows them again (the current row kept).
  void Atualizar();

  int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() || !Linhas ? 0 : Linhas(); }
  int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(fCabecalhos.size()); }
  QVariant data(const QModelIndex &indice, int papel) const override;
  bool setData(const QModelIndex &indice, const QVariant &valor, int papel) override;
  Qt::ItemFlags flags(const QModelIndex &indice) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
  QStringList fCabecalhos;
};

// Draws the check column as a picture 10 pixels from the cell's left and 1 from its top, after
// clearing the cell; the edit box of a row whose unit is "UN" ignores the comma.
class TDelegadoItensQmc : public QStyledItemDelegate
{
public:
  TDelegadoItensQmc(TModeloItensQmc *modelo, QObject *parent) : QStyledItemDelegate(parent), fModelo(modelo) {}
  std::function<bool(int linha)> SomenteInteiros;
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;
  QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  TModeloItensQmc *fModelo;
};

QPixmap ImagemMarcaQmc(bool marcada);
// The state picture of a table, card or delivery; none for other kinds.
void CarregarImagemQmc(const TQmcDto &qmc, QLabel *imagem);

// The base of the order dialogs: its grid, Esc closes.
class TTelaItensQmc : public TFormTela
{
  Q_OBJECT
public:
  explicit TTelaItensQmc(QWidget *parent);
  QTableView *Grade() const { return fGrade; }
  TModeloItensQmc *Modelo() const { return fModelo; }

protected:
  // Builds the grid with these columns; the check column is the marca.
  void CriarGrade(const QString &nome, const QStringList &cabecalhos, int marca);
  // A button of the row under the grid; Enter in the grid never presses it by default.
  QPushButton *NovoBotao(const QString &nome, const QString &titulo);
  // The row under the grid: some buttons on the left, a stretch, the others on the right.
  static void AdicionarBotoes(QBoxLayout *layout, std::initializer_list<QPushButton *> direita,
                              std::initializer_list<QPushButton *> esquerda = {});
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  // The current row, -1 without rows.
  int LinhaAtual() const;
  // A click or the space key on a row; coluna -1 for the key.
  virtual void AoMarcar(int linha, int coluna) = 0;
  // Enter in the grid: the button that takes the focus.
  virtual QWidget *BotaoEnter() const = 0;

  QTableView *fGrade = nullptr;
  TModeloItensQmc *fModelo = nullptr;
  TDelegadoItensQmc *fDelegado = nullptr;
};

#pragma once
// A grid painter that lets the screen colour (or embolden) a cell by its row and column.
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <functional>

class TDelegadoCorLinha : public QStyledItemDelegate
{
public:
  using TPintar = std::function<void(QStyleOptionViewItem &opcao, const QModelIndex &indice)>;
  TDelegadoCorLinha(TPintar pintar, QObject *pai) : QStyledItemDelegate(pai), fPintar(std::move(pintar)) {}

protected:
  void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    fPintar(*opcao, indice);
  }

private:
  TPintar fPintar;
};

#pragma once
// The controls of the occupation map: the tile grid of a tab, the painter of its tiles, and the
// buttons and popup items that follow the map's actions.
#include "qmc/MapaOcupacao.h"

#include <QAction>
#include <QImage>
#include <QList>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <functional>

// A button that shows an action: its caption, enabled state and visibility follow the action, and a
// click triggers it. The action can be swapped (the delivery buttons of a web order).
class TBotaoAcaoOcupacao : public QToolButton
{
  Q_OBJECT
public:
  TBotaoAcaoOcupacao(const QString &nome, QAction *acao, QWidget *parent);
  QAction *Acao() const { return fAcao; }
  void SetAcao(QAction *acao);

private:
  void Seguir();
  QPointer<QAction> fAcao;
  QMetaObject::Connection fLigacao;
};

// A popup item with its own caption that runs an action and follows its enabled state and
// visibility.
class TItemMenuOcupacao : public QAction
{
  Q_OBJECT
public:
  TItemMenuOcupacao(const QString &legenda, QAction *acao, QObject *parent);
  QAction *Alvo() const { return fAlvo; }
  void SetAlvo(QAction *acao);

private:
  void Seguir();
  QPointer<QAction> fAlvo;
  QMetaObject::Connection fLigacao;
};

// The tile grid of one tab: tiles in a grid that fills the panel; a right click makes the tile
// under the pointer current before its popup opens with the first item highlighted.
class TGradeOcupacao : public QListView
{
  Q_OBJECT
public:
  explicit TGradeOcupacao(QWidget *parent);
  QMenu *Menu = nullptr;
  std::function<void()> AoClicarDireito;
  std::function<void()> AoSoltarSeta;
  // Opens the popup at the current tile (Enter).
  void AbrirMenu(const QPoint &global);
  QPoint PosicaoMenu() const;

protected:
  void contextMenuEvent(QContextMenuEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  // No jump to a tile by typing its text: the letters have their own meaning on the map.
  void keyboardSearch(const QString &) override {}
};

// Paints one tile: the state picture, the code in a 16-pixel font, the value, and the attached
// codes (tables, cards) or the time and the customer (deliveries).
class TDelegadoOcupacao : public QStyledItemDelegate
{
  Q_OBJECT
public:
  TDelegadoOcupacao(const QList<QImage> &imagens, ocupacao::TModeloLadrilhos *modelo, QSortFilterProxyModel *filtro,
                    QListView *grade, bool delivery, QObject *parent);
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &opcao, const QModelIndex &index) const override;

private:
  const QList<QImage> &fImagens;
  ocupacao::TModeloLadrilhos *fModelo;
  QSortFilterProxyModel *fFiltro;
  QListView *fGrade;
  bool fDelivery;
};

#pragma once
// The main window's two-level menu and its bar of category buttons, built from actions in code.
// Second-level items are switched on and off from the operator's access list; the fiscal menu
// ("&MENU FISCAL") always stays usable.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class TMenuItemEx : public QAction
{
  Q_OBJECT
public:
  // `act` (optional) runs when the item is chosen and follows its enabled state.
  TMenuItemEx(QObject *owner, const QString &cap, QAction *act);
  ~TMenuItemEx() override;

  // With add false nothing is created and null is returned.
  TMenuItemEx *AddItem(QObject *AOwner, const QString &cap, QAction *act, bool add);
  // Caption from the action; no action gives a separator ("-").
  TMenuItemEx *AddItem(QObject *AOwner, QAction *act, bool add);
  TMenuItemEx *AddItem(QObject *AOwner, const QString &cap, bool add);

  QAction *Action() const { return m_acao; }
  QList<TMenuItemEx *> Items() const { return m_filhos; }
  // The item and its action.
  void SetEnabledEx(bool valor);
  // One line per child: this caption without "&", ":>  ", the child's caption; padded to `tamanho`.
  QStringList ToString(int tamanho) const;

  // The menu holding the children, made on first use.
  QMenu *Submenu();

private:
  QPointer<QAction> m_acao;
  QList<TMenuItemEx *> m_filhos;
  QMenu *m_menu = nullptr;
};

class TMainMenuEx : public QMenuBar
{
  Q_OBJECT
public:
  explicit TMainMenuEx(QWidget *parent = nullptr) : QMenuBar(parent) {}

  TMenuItemEx *AddItem(const QString &cap, QAction *act, bool add);
  TMenuItemEx *AddItem(QAction *act, bool add);
  TMenuItemEx *AddItem(const QString &cap, bool add);
  QList<TMenuItemEx *> Items() const { return m_itens; }

  // One entry per second-level item in menu order: "-1" enables it (and its action), anything else
  // disables it. A list that does not cover every item is refused: everything but the fiscal menu is
  // disabled, the operator is told and the fault is logged.
  void EnableMenus(const QStringList &acessos);
  void EnableAll();
  void DisableAll();
  QStringList ToString() const;

  static QString MenuFiscal() { return QStringLiteral("&MENU FISCAL"); }

private:
  void Todos(bool ligado);
  QList<TMenuItemEx *> m_itens;
};

class TButtonCategoryEx : public QWidget
{
  Q_OBJECT
public:
  // With `vertical` the caption is written upwards in bold along the category's left edge.
  explicit TButtonCategoryEx(const QString &cap, QWidget *parent = nullptr, bool vertical = false);
  // A button with hint `Cap` running `act` (optional).
  QToolButton *AddItem(const QString &Cap, QAction *act, bool add);
  // Hint from the action's caption.
  QToolButton *AddItem(QAction *act, bool add);
  QString Caption() const { return m_legenda; }
  QList<QToolButton *> Botoes() const { return m_botoes; }

private:
  QString m_legenda;
  QWidget *m_corpo;
  QList<QToolButton *> m_botoes;
};

class TCategoryButtonsEx : public QWidget
{
  Q_OBJECT
public:
  explicit TCategoryButtonsEx(QWidget *parent = nullptr);
  // `cor` above 0 (0x00BBGGRR) colours the category; otherwise it keeps the bar's colours.
  TButtonCategoryEx *AddCategoria(const QString &cap, int cor, bool add);
  TButtonCategoryEx *AddCategoria(const QString &cap, bool add) { return AddCategoria(cap, 0, add); }
  // Removes every category and its buttons.
  void Limpar();
  QList<TButtonCategoryEx *> Categorias() const { return m_categorias; }
  // Captions of the categories added from now on written vertically.
  bool LegendasVerticais() const { return m_verticais; }
  void SetLegendasVerticais(bool valor) { m_verticais = valor; }

private:
  QList<TButtonCategoryEx *> m_categorias;
  bool m_verticais = false;
};

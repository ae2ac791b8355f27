#pragma once
// The main menu as data: every entry with its caption, component name (rights are stored under
// it), what it does, and the flags the main window builds it from. The button bar's table and the
// per-action rights of the screens are data beside it.
#include <QList>
#include <QString>
#include <functional>

enum class TTipoItemMenu {
  Submenu, // holds entries of the next level
  Tela,    // opens the screen of class Alvo through the screen registry
  Comando, // runs the main window's command Alvo (registered like a screen)
  Acesso   // a screen of the access control ("Acesso", "Trocar Senha")
};

struct TItemMenu
{
  int Nivel;          // 0 top level, 1 its entries, 2 a submenu's entries
  QString Caption;    // as shown, "&" included
  QString Nome;       // component name
  TTipoItemMenu Tipo;
  QString Alvo;       // class name, command name or access screen; empty for a submenu
  bool Modal;         // created, shown modally and freed, outside the form registry
  bool Preparo;       // a set-up step runs before the screen opens
  QString Atalho;     // key sequence text ("F12"), empty when none
  bool Oculto;        // present but never visible
};

// The whole tree in menu order, parents before their entries.
const QList<TItemMenu> &ItensMenuPrincipal();
// The entry of that component name; null when none.
const TItemMenu *ItemMenu(const QString &nome);

// What an item's set-up step decided before its screen opens.
struct TPreparoItem
{
  bool Abrir = true;  // open the item's screen
  QString Mensagem;   // shown when not empty, with the icon in Estilo
  int Estilo = 0;
  QString Ativar;     // an open screen of this class comes to the front instead
};
// The set-up step of an item: the screen parameters its screen reads when it is created
// (TipoContaAtual, RelatorioContasPagas, ModoMovTela, ServicoSaidaTela), or why it does not open.
// aberta tells whether a screen of a class is open; items without a step here just open.
TPreparoItem PrepararItemMenu(const QString &nome, const std::function<bool(const QString &)> &aberta);

struct TBotaoBarra
{
  QString Categoria;
  QString Item;   // component name of the menu item copied
  int Imagem;     // picture index
};

struct TCategoriaBarra
{
  QString Caption;
  int Cor; // $BBGGRR
};

// "Acesso", "Cadastro", "Estoque", "Financeiro", "Suporte" with their colours.
const QList<TCategoriaBarra> &CategoriasBarra();
// The buttons that copy a menu item, in order; the "Suporte" button comes after them, always.
const QList<TBotaoBarra> &BotoesBarra();
inline constexpr int kImagemSuporte = 26;

// One right of the screens: the component (by objectName) of a form (class name without "T") that
// an operator without the right finds disabled.
struct TAcaoControlada
{
  QString Grupo;
  QString Form;
  QString Componente;
  QString Caption;
};

const QList<TAcaoControlada> &AcoesControladas();

#pragma once
// The waiters' dialogue on the micro-terminals: the menu, items put on a table or card, the browse
// of what an order holds and the bill asked at the terminal.
//
// Each terminal number keeps its own dialogue and is answered on its own display, so two waiters
// on one switch never type into each other's order (a single terminal wired straight to the port
// is terminal 0). Keys are handled one at a time in the order they arrive: the dialogue's pauses
// let the event loop turn, and a key that arrives meanwhile waits until the current one is done.
// A failure is told on the terminal's display, in the error log and on the window's status line
// (the turn's Aviso), never in a box.
#include "monitors/terminal/VezMonitor.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>

class TMicroTerminal;

class TDialogoTerminal : public QObject
{
  Q_OBJECT
public:
  // The dialogue's states: the menu, a menu choice waiting for Enter, the order codes of the sale,
  // the browse and the bill, the waiter, product and quantity, the item shown waiting for
  // confirmation, and the browse's item number and item shown.
  enum TTipoOperacao {
    toNenhum,
    toInicioVenda,
    toInicioPrevia,
    toInicioConferencia,
    toVenda,
    toPrevia,
    toConferencia,
    toGarcom,
    toProduto,
    toQtde,
    toGuardarVenda,
    toProdutoPrevia,
    toItemPrevia
  };

  TDialogoTerminal(TMicroTerminal &terminal, const QSqlDatabase &conexao, TVezMonitor &vez,
                   QObject *parent = nullptr);
  ~TDialogoTerminal() override;

  // Where the order-log lines go (the window's GravarLog).
  void SetGravarLog(std::function<void(const QString &)> gravar) { fGravarLog = std::move(gravar); }

  // The entry point: one key of one terminal.
  void TER1RecebeChar(int terminal, QChar ch);
  // The menu on a terminal (the window shows it on terminal 0 at start).
  void MostrarMenu(int terminal = 0);
  // Every terminal's current screen drawn again (the line came back after a drop).
  void RedesenharTelas();

private:
  // One terminal's dialogue.
  struct TEstadoTerminal;
  // A terminal's dialogue (created on first use).
  TEstadoTerminal &Estado(int terminal);

  void Drenar();
  void TratarTecla(int t, QChar ch);
  void Digitar(int t, TEstadoTerminal &e, QChar ch);
  void Apagar(int t, TEstadoTerminal &e);
  void Confirmar(int t, TEstadoTerminal &e);
  // What the key erase shows: the field drawn again and the typed text less its last character.
  void Corrigir(int t, TEstadoTerminal &e);
  void Redesenhar(int t, TEstadoTerminal &e);

  void LimparLinha(int t);
  void MostrarComanda(int t, const TEstadoTerminal &e, bool limpar);
  void PedirComandaVenda(int t, TEstadoTerminal &e);
  void PedirComandaPrevia(int t, TEstadoTerminal &e);
  void PedirConta(int t, TEstadoTerminal &e);
  void PedirGarcom(int t, TEstadoTerminal &e);
  void PedirProduto(int t, TEstadoTerminal &e);
  void PedirQtde(int t, TEstadoTerminal &e);
  void PedirProdutoPrevia(int t, TEstadoTerminal &e);
  void MostrarItemPrevia(int t, TEstadoTerminal &e);

  bool BuscarComanda(int t, TEstadoTerminal &e);
  bool BuscarGarcom(int t, TEstadoTerminal &e);
  bool BuscarProduto(int t, TEstadoTerminal &e);
  // False, and nothing added, when the sale could not hold the quantity or its amount.
  bool AdicionarItem(TEstadoTerminal &e);
  // What a save came to: the items booked; nothing saved because the sale refused them; nothing
  // saved because the order's bill was printed (at any moment before the save took the order).
  enum class TGravacao { Gravada, Recusada, ContaImpressa };
  TGravacao GravarVenda(TEstadoTerminal &e);
  void ImprimirConta(int t, TEstadoTerminal &e);

  void Tela(int t);
  void Texto(int t, const QString &s);
  void Cursor(int t);
  static QString Codigo3(const TEstadoTerminal &e);
  static QString Produto4(const TEstadoTerminal &e);
  void Log(const QString &linha);

  TMicroTerminal &fTerminal;
  QSqlDatabase fConexao;
  TVezMonitor &fVez;
  std::function<void(const QString &)> fGravarLog;
  QHash<int, std::shared_ptr<TEstadoTerminal>> fEstados;
  QQueue<QPair<int, QChar>> fTeclas;
  bool fDrenando = false;
};

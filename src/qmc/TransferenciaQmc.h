#pragma once
// Moving items of one open order (table, card or delivery) to another: the rows offered, the
// destination chosen from a lookup and refused when it cannot take items, and the transfer itself:
// the checks before anything is written, then one unit of work that takes the quantities out of
// the origin, sells them on the destination (a delivery to an address with its payment data) and
// cancels the origin when nothing is left to pay. The screen supplies the lookups and dialogs.
#include "core/Currency.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/AcessoTelasQmc.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One origin item that is not cancelled.
struct TLinhaTransferencia
{
  Currency QtdeTrans;
  bool Transferir = false;
  Currency Qtde;
  int32_t Ordem = 0;
  QString Nome;
  // Unit value plus the options and the option values of the pizza flavours.
  Currency ValUn;
  Currency Desconto;
  Currency Acrescimo;
  Currency Total;
  // Position of the item in the origin's item list.
  int Index = 0;
  QString Un;
};

enum class TResultadoTransferencia {
  // Stopped before any write; the screen stays open with its rows.
  Recusada,
  // "Não foi possivel efetuar a transferência.": nothing kept; the screen closes.
  Falhou,
  // Committed; the screen closes.
  Concluida,
  // An error rolled everything back and was shown; the screen stays open.
  Erro
};

class TTransferenciaQmc
{
public:
  explicit TTransferenciaQmc(const QSqlDatabase &conexao);

  // The screen's caption, under which its messages appear.
  QString Titulo = QStringLiteral("Transferir");

  // The origin (not changed here until the transfer) and its rows.
  void Carregar(const std::shared_ptr<TQmcDto> &origem);
  const QList<TLinhaTransferencia> &Linhas() const { return fLinhas; }
  // Marking takes the whole quantity, unmarking none.
  void Marcar(int linha, bool marcar);
  // A typed quantity marks the row when above 0.
  void SetQtdeTrans(int linha, Currency qtde);

  std::shared_ptr<TQmcDto> Origem() const { return fOrigem; }
  std::shared_ptr<TQmcDto> Destino() const { return fDestino; }

  // The destination lookup: free-standing tables, cards and the new-delivery record, and the open
  // delivery sales, the origin left out; columns ID, tipo and Ordem are for the program.
  QString SqlDestinos() const;
  // The values SqlDestinos binds: the origin record and its sale, by name.
  QVariantMap ValoresDestinos() const;
  // Loads the chosen row of the lookup (novo: the new-delivery record). A destination attached,
  // out for delivery or in bill check is refused with a message and leaves no destination at all;
  // true when kept.
  bool EscolherDestino(int32_t id, TTipoQmc tipo, bool novo);

  // The lookups of the destination's attendant and customer: the chosen person's id, nullopt when
  // cancelled.
  std::function<std::optional<int32_t>()> ListaAtendentes;
  std::function<std::optional<int32_t>()> ListaClientes;
  // The delivery payment and alternative-address dialogs.
  std::function<bool(TPagamentoDelivery &)> Pagamento;
  std::function<bool(QString &)> Observacao;

  TResultadoTransferencia Transferir();

  // The order-level surcharge (discount) spread over the transferred lines; errors are shown and
  // end the spreading.
  void SetValAcrescimo(TListaItensDto &itens, Currency valor, bool Zerar);
  void SetValDesconto(TListaItensDto &itens, Currency valor, bool Zerar);

private:
  bool EscolherAtendenteDestino();
  bool EscolherClienteDestino();
  TResultadoTransferencia Falha();
  TResultadoTransferencia Gravar();

  QSqlDatabase fConexao;
  std::shared_ptr<TQmcDto> fOrigem;
  std::shared_ptr<TQmcDto> fDestino;
  QList<TLinhaTransferencia> fLinhas;
};

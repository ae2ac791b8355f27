#pragma once
// The business object through which every change to an open order of a table, card, room or
// delivery is written: here how it is made and bound, and the sale of items to the order (its sale
// row opened when it has none, a pizza as one row per flavour, options as rows of their own, the
// kitchen tickets queued when asked). Nothing here commits or rolls back: the calling screen holds
// a unit of work (TTransacao) around the call, commits after a successful call and rolls back after
// a failure (the order loaders that re-read the items end their read with a rollback when no unit
// is open).
#include "core/Retornos.h"
#include "qmc/AberturaVendaBalcao.h"
#include "data/qmc/DtoQmc.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTime>
#include <cstdint>
#include <memory>
#include <optional>

class TQmcBlo
{
public:
  TQmcBlo() = default;
  virtual ~TQmcBlo() = default;
  TQmcBlo(const TQmcBlo &) = delete;
  TQmcBlo &operator=(const TQmcBlo &) = delete;

  // An invalid connection raises EParamError "Informe um conector".
  void SetConnector(const QSqlDatabase &aConector);
  // The order worked on (not owned); null raises EParamError "Informe o QMC base.".
  virtual void SetQmc(TQmcDto *qmc);

  // Sells the items to the order: opens its sale when it has none (date and time null: now),
  // writes every item, and with imprimir queues the kitchen tickets "VRZM"/"QtdeViasCozinha"
  // times. An empty list shows a message and returns false, as does a first sale without the
  // sales plan of restaurants. The order's row (a delivery with a sale: its sale row) is locked
  // first, so that two stations selling to one order at once open one sale and number its items
  // one after the other.
  bool Vender(TListaItensDto *aItens, bool imprimir, const QDate &aDtVenda = {}, const QTime &aHrVenda = {});

  // Item operations, carried out by TOperacoesItens (qmc/OperacoesItens.h). The state checks use
  // the order as the caller loaded it. Errors come with the operation's prefix
  // ("TQmcBlo.Cancelar: "), except TransferirItem, which reports only through its result.
  //
  // Cancels the whole order (item null) or, after its last live item was cancelled, the sale of
  // item; Transferencia 1: the items moved into another order (marked transferred, no ticket).
  bool Cancelar(const TItemDto *item, int Transferencia, bool aAlterarData);
  bool CancelarItem(const TItemDto *aItem);
  bool DevolucaoParcial(TItemDto *aItem, Currency Qtde);
  // Takes Qtde out of the item's rows; only a remaining quantity of 0 or less cancels them.
  TReturnBoolean TransferirItem(const TItemDto *item, Currency Qtde);
  bool Anexar(TQmcDto *qmc);
  bool Separar(TQmcDto *qmc);
  // Orders of the base's kind that may be attached to it or separated from it; owned by the caller.
  std::unique_ptr<TListaQmcDto> GetAnexarSepara();
  bool ReimprimirItem(const TItemDto *item);
  // Deletes the item's row and drops it from the order's list.
  bool RemoveCouvert(const TItemDto *item);

  // What the operations of the order (items, closing, pre-bills, delivery flow) share: the
  // connection and the order as bound (either may be unset until VerificarPropriedades passes).
  const QSqlDatabase &Conector() const { return fConector; }
  TQmcDto *Qmc() const { return fQmc; }
  // Raise EPropertyError "Informe um conector." / "Informe o QMC base.".
  void VerificarPropriedades() const;
  // Inserts one item row as the sale's next item; with adicionarNaLista the item also joins the
  // order's item list.
  bool AdicionarItem(const std::shared_ptr<TItemDto> &item, bool adicionarNaLista);

protected:
  // Opens the order's sale (or adopts the one another station opened in the meantime).
  bool CreateVenda(const QDate &aDtVenda, const QTime &aHrVenda);
  // The next pizza number of the sale.
  int32_t ReturnPizza();
  // Stores the change amount and the note of a delivery on its sale.
  bool LancarTroco();

  TQmcDto *fQmc = nullptr;
  QSqlDatabase fConector;

private:
  // Locks the order's row and reads its open sale and its highest item and pizza numbers.
  void TravarPedido();
  // Locks the sale's row; false when it is gone or closed ("F", "C").
  bool VendaAbertaQmc(int64_t idVenda);
  void RegistrarCozinha(TListaItensDto &itens);

  // The highest item and pizza numbers read under the lock while Vender runs, and the item insert
  // prepared once for all its rows.
  std::optional<int32_t> fUltimoItem;
  std::optional<int32_t> fUltimaPizza;
  std::unique_ptr<QSqlQuery> fInsercaoItem;
};

class TMesaCartaoBlo : public TQmcBlo
{
public:
  // Also refuses an order of no kind ("Informe um qmc do tipo Mesa ou Cartão.").
  void SetQmc(TQmcDto *qmc) override;

  // The delivery order flow, carried out by TFluxoDelivery (qmc/web/FluxoDelivery.h). Approval
  // and rejection of a pending web order report to its platform first and write nothing when the
  // platform (or the absence of a manager) refuses, showing the reply under "Delivery Web";
  // approval releases the held kitchen tickets, rejection deletes them. Entregar writes the
  // courier and "E", then reports the dispatch.
  bool AprovarDelivery();
  bool RejeitarDelivery();
  bool Entregar();

  // Closing, conference and reopening, carried out by TFechamentoQmc (qmc/FechamentoQmc.h).
  //
  // Gathers the attached orders into this one, links advance payments, adds couverts and works
  // out the fee and commission kind, all in one unit of work that is committed before the counter
  // sale opens (through the installed opener, when aAbrirVendaBalcao); a failure rolls the whole
  // unit back. Call it outside any unit of work of the caller. Check errors (EParamError,
  // EPropertyError) come out as EParamError without prefix, others with "TCartaoBlo.Finalizar: ".
  TReturnCustom<TParametros> Finalizar(Currency acrescimo, Currency desconto, bool aAbrirVendaBalcao);
  bool Conferencia();
  bool ReabrirQmc();
  // The couvert of the order inside the window of hours; gravar stores the row, otherwise it only
  // joins the order's list. False when the operator cancelled the quantity.
  bool AddCouverts(bool gravar);

  // Pre-bills, printed by TPreviaConta (qmc/PreviaConta.h) on the station's receipt printer;
  // nothing with no printer.
  void ImpPreviaMesaCartao(bool incluirCouvert, bool MsgTaxaOpcional);
  void ImpPreviaDelivery();
  // The static PIX payload of the order's total (with the fee when taxa) or empty without a PIX
  // payment type.
  void GetPayLoadPix(bool taxa, QString &saida);
};

class TQmcBloFactory
{
public:
  // A new business object for the order, owned by the caller and not yet bound; null raises
  // EParamError "Informe QMC".
  static std::unique_ptr<TMesaCartaoBlo> GetTQmcBlo(const TQmcDto *qmc);
  // The same, bound to the connection and the order.
  static std::unique_ptr<TMesaCartaoBlo> GetTQmcBlo(const QSqlDatabase &conector, TQmcDto *qmc);
};

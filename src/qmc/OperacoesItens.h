#pragma once
// The item operations of an order: cancelling the order or an item, returning part of an item,
// taking a quantity out for a transfer, attaching and separating orders, reprinting an item's
// ticket and removing a couvert row. Works on the connection and the order the business object is
// bound to; none of them commits: the caller's unit of work does.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "data/qmc/DtoQmc.h"

#include <QSqlDatabase>
#include <memory>

class TQmcBlo;

class TOperacoesItens
{
public:
  explicit TOperacoesItens(const TQmcBlo &blo) : fBlo(blo) {}

  bool Cancelar(const TItemDto *item, int Transferencia, bool aAlterarData);
  bool CancelarItem(const TItemDto *aItem);
  bool DevolucaoParcial(TItemDto *aItem, Currency Qtde);
  TReturnBoolean TransferirItem(const TItemDto *item, Currency Qtde);
  bool Anexar(TQmcDto *qmc);
  bool Separar(TQmcDto *qmc);
  std::unique_ptr<TListaQmcDto> GetAnexarSepara();
  bool ReimprimirItem(const TItemDto *item);
  bool RemoveCouvert(const TItemDto *item);

private:
  // One kitchen ticket of the items (cancellation ticket when the first is cancelled).
  void RegistrarTicket(TListaItensDto &itens);
  const QSqlDatabase &Conector() const;
  TQmcDto &Pedido() const;

  const TQmcBlo &fBlo;
};

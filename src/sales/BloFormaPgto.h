#pragma once
// The payment types the payment dialog offers (table `tipo_pg`), as template lines: one cleared
// line per type with its code, description, NFC-e kind and TEF/PIX flags.
#include "data/DtoFormaPgto.h"

#include <QSqlDatabase>
#include <QVariant>
#include <memory>

namespace vendas {

class TFormaPgtoBlo
{
public:
  // The connection is not owned.
  explicit TFormaPgtoBlo(const QSqlDatabase &conector) : fConector(conector) {}

  // One template line per row of `tipo_pg` ordered by code; the lines are handed to dono, which
  // keeps them, and the new list refers to them. Database errors propagate (no list is returned).
  std::unique_ptr<TListaFormaPgto> GetListaFormaPgto(TLinhasFormaPgto &dono);

  // `tPag` as the NFC-e kind: a number is taken as it is, anything else is Dinheiro.
  static TTipoNFCe TipoNFCeDoTPag(const QVariant &tPag);
  // The card kinds are paid through TEF; PIX is the PIX kind (NaturezaPagamento). Anything that
  // is not a number is neither.
  static bool TEFDoTPag(const QVariant &tPag);
  static bool PIXDoTPag(const QVariant &tPag);

private:
  QSqlDatabase fConector;
};

} // namespace vendas

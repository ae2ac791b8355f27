#pragma once
// The items of an order's sale as stored: read when the counter sale loads the order and again
// inside the unit that takes its payment, so that an item another hand sold, moved, cancelled or
// repriced in between stops the payment instead of being charged wrong or written over.
#include "core/Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace vendas {

class TItensGuardados
{
public:
  // The sale's rows, cancelled ones included.
  static TItensGuardados Ler(const QSqlDatabase &conexao, int64_t idVenda);

  int64_t IdVenda() const { return fIdVenda; }
  // What the live rows add up to.
  Currency Total() const;
  // The operator's account of what changed since antes (one line per item, then the total);
  // empty when nothing did.
  QString Mudancas(const TItensGuardados &antes) const;

private:
  struct TLinha
  {
    int32_t IdItem = 0;
    QString Nome;
    Currency Qtde;
    Currency ValUn;
    Currency VTotal;
    bool Cancelado = false;
    bool operator==(const TLinha &) const = default;
  };
  const TLinha *Linha(int32_t idItem) const;

  int64_t fIdVenda = 0;
  QList<TLinha> fLinhas;
};

} // namespace vendas

/*
 * Checks the payment kind table while compiling, lists its card codes and finds payment types by
 * code.
 */
#include "data/dto/TipoPg.h"

#include <algorithm>

namespace {

// A kind has one row: a second one would never be read.
constexpr bool UmaLinhaPorTipo()
{
  for (const TNaturezaPagamento &a : DtoTipoPg::kNaturezasPagamento) {
    int vezes = 0;
    for (const TNaturezaPagamento &b : DtoTipoPg::kNaturezasPagamento)
      vezes += a.Tipo == b.Tipo ? 1 : 0;
    // Each row also meets itself in the inner loop, so 1 means unique and 2 a duplicate.
    if (vezes != 1)
      return false;
  }
  return true;
}
static_assert(UmaLinhaPorTipo(), "a payment kind with two rows");

} // namespace

// With the present rows this gives 3, 4, 10, 11, 12, 13; the sort keeps that order even if rows
// are moved.
QList<int> DtoTipoPg::CodigosCartao()
{
  QList<int> r;
  for (const TNaturezaPagamento &n : kNaturezasPagamento)
    if (n.Cartao != TCartaoPg::Nenhum)
      r << int(n.Tipo);
  std::sort(r.begin(), r.end());
  return r;
}

QString TTipoPgDto::GetTableName() const { return QStringLiteral("tipo_pg"); }

TTipoPgDto *TListaTipoPg::Find(const QString &CodTipoPg) const
{
  for (TTipoPgDto *tipo : *this)
    if (tipo->CodTipoPg.Value() == CodTipoPg)
      return tipo;
  return nullptr;
}

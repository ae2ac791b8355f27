#pragma once
// Block H: the inventory at a date, one H010 per product on hand valued at its purchase price.
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoH : public TBaseEFD
{
public:
  explicit TBlocoH(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  // The inventory date; none (or the zero date) writes the block empty.
  void SetDataFim(const QDate &d) { fDataFim = d; }
  QDate DataFim() const { return fDataFim; }

  TBlocoH &GetStrings();

private:
  QDate fDataFim;
};

} // namespace efd

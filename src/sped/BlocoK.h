#pragma once
// Block K: production and stock control. The period, the quantities on hand of the items block 0
// listed, the finished productions by item and what they consumed. Productions still being
// assembled are offered to be finished first: the accountant's import refuses them.
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoK : public TBaseEFD
{
public:
  explicit TBlocoK(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  void SetDataInicio(const QDate &d) { fDataInicio = d; }
  void SetDataFim(const QDate &d) { fDataFim = d; }
  // "12, 15, 40": the items block 0 wrote.
  void SetIDs(const QString &ids) { fIds = ids; }
  QString IDs() const { return fIds; }

  TBlocoK &GetStrings();

private:
  void ConferirMontagens();
  void GerarK200();
  void GerarK230();
  void GerarK235(qint64 idProduto);

  QDate fDataInicio, fDataFim;
  QString fIds;
};

} // namespace efd

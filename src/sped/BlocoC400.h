#pragma once
// Block C, the fiscal printers: per printer (C400) its daily reductions (C405) with their
// totalisers (C420, C425 by product), the coupons of profile A (C460, C470) and the analytic
// totals (C490). Block C takes the lines and errors in turn.
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoC400 : public TBaseEFD
{
public:
  TBlocoC400(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim, const QString &perfil,
             TOrigemCSTs origemCSTs);

  // Nothing when the period has no printer coupon.
  TBlocoC400 &Gerar();

private:
  void GerarC400();
  void GerarC405(const QString &numFabricacao);
  void GerarC420(qint64 idReducao, const QDate &dia);
  void GerarC425(const QString &codTotalizador, const QDate &dia);
  void GerarC460(const QString &numFabricacao, const QDate &dia);
  void GerarC470(qint64 idMovimentacao);
  void GerarC490(const QString &numFabricacao, const QDate &dia);
  // The CST column of the items by OrigemCSTs (i: item, p: product).
  QString ColunaCst() const;

  QString fPerfil;
  QDate fDtInicio, fDtFim;
  TOrigemCSTs fOrigemCSTs;
};

} // namespace efd

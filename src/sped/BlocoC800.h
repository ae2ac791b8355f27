#pragma once
// Block C, the CF-e coupons of the SAT equipment: one C800 per coupon with its totals C850
// (profile A), or per equipment and day C860 with its totals C890 (profile B). A coupon without
// the equipment's serial is left out with an error line. Block C takes the lines and errors in turn.
#include "sped/RegistrosBlocoC.h"
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoC800 : public TBaseEFD
{
public:
  TBlocoC800(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim);

  // Profile A.
  TBlocoC800 &GerarCupons();
  // Profile B.
  TBlocoC800 &GerarEquipamentos();

private:
  void GerarC800();
  void GerarC850();
  void GerarC860();
  void GerarC890();

  QDate fDtInicio, fDtFim;
  std::vector<TC800> fLstC800;
  std::vector<TC860> fLstC860;
};

} // namespace efd

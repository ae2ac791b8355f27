#pragma once
// Block C, consumer sale notes of model 02: the daily summaries of profile B (C300 with the notes
// cancelled that day C310, its totals C320 and their products C321), or one C350 per note of
// profile A with its items C370 and totals C390. Block C takes the lines and errors in turn.
#include "sped/RegistrosBlocoC.h"
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoC300 : public TBaseEFD
{
public:
  TBlocoC300(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim);

  // Profile B.
  TBlocoC300 &GerarResumos();
  // Profile A.
  TBlocoC300 &GerarNotas();

private:
  void GerarC300();
  void GerarC310();
  void GerarC320();
  void GerarC321();
  void GerarC350();
  void GerarC370(qint64 idMovimentacao);
  void GerarC390(qint64 idMovimentacao);

  QDate fDtInicio, fDtFim;
  std::vector<TC300> fLstC300;
};

} // namespace efd

#pragma once
// Block E: the ICMS apuration of the period (E100, E110, E116) and the ICMS ST apuration per state
// (E200, E210), the company's own state first. E110's debits and credits are the ICMS of the
// analytic registers block C wrote, so the file never declares what its documents do not hold.
#include "sped/UBaseEFD.h"

namespace efd {

class TBlocoE : public TBaseEFD
{
public:
  explicit TBlocoE(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  void SetDataInicio(const QDate &d) { fDataInicio = d; }
  void SetDataFim(const QDate &d) { fDataFim = d; }
  // Block C's list, read only; it stays block C's.
  void SetLstC190(const QList<TC190> *lista) { fLstC190 = lista; }
  // Block C's lines, read only; without them the apuration has no debits nor credits.
  void SetLinhasC(const QStringList *linhas) { fLinhasC = linhas; }

  TBlocoE &GetStrings();

  // The due date of the ICMS of an exit on data for the payment day dia: that day of the exit's
  // month, or of the next one when the exit falls on or after it; a day past the month's end is
  // the month's last day. An invalid date for a day below 1.
  static QDate Vencimento(const QDate &data, int dia);

private:
  Currency Soma(const QString &sql, const QVariantList &valores) const;
  void GerarE110();
  void GerarE116(Currency apurado);
  void GerarE200(const QString &uf);

  QDate fDataInicio, fDataFim;
  const QList<TC190> *fLstC190 = nullptr;
  const QStringList *fLinhasC = nullptr;
};

} // namespace efd

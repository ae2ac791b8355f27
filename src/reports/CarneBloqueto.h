#pragma once
// The payment booklet: one coupon per instalment with the payer's stub, the company's stub and a
// bar code of the account number, for chosen accounts or for the receivables of one sale.
#include "data/ConstantesFinanceiro.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"

#include <QString>

class TCarneBloqueto
{
public:
  // The booklet query as designed; the selection and order are appended at each print.
  static QString SQLBase();

  // toSem: idOrigem lists account ids joined by "," (each one bound); any other origin: idOrigem
  // is one sale number, whose movement receivables that are not cancelled are listed.
  static void Selecionar(TDataSet &q, const QString &sqlBase, financeiro::TTipoOrigem tipoOrigem, const QString &idOrigem);

  // The coupons over the open query. obs: the company stub's notes ("Observações" when empty).
  static void Montar(TRelatorio &rel, TDataSet &q, financeiro::TTipoOrigem tipoOrigem, const QString &idOrigem,
                     const QString &cedente, const QString &obs);
};

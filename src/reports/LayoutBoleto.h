#pragma once
// The printed slips: the payer's receipt or stub and the compensation form with the digitable line
// and the interleaved 2 of 5 barcode, in the three layouts of the slip dialog.
#include "finance/Boletos.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"

#include <QList>

class TRelatorioBoletos
{
public:
  TRelatorioBoletos(TLayoutBoleto layout, const TCedenteBoleto &cedente, const QList<TBoletoGerado> &boletos);
  TRelatorio &Relatorio() { return fRel; }

private:
  TRelatorio fRel;
  TDataSet fDados;
  TCedenteBoleto fCedente;
  QList<TBoletoGerado> fBoletos;
};

#pragma once
// The bill preview ("conferência") of tables, cards and deliveries on the station's receipt
// printer, optionally ending with a static PIX code for the amount shown. Works on the connection
// and the order the business object is bound to; nothing is written: a couvert added for the
// printout stays in the order's list in memory.
#include <QSqlDatabase>
#include <QString>

class TMesaCartaoBlo;
class TQmcDto;

class TPreviaConta
{
public:
  explicit TPreviaConta(TMesaCartaoBlo &blo) : fBlo(blo) {}

  // Nothing with no printer.
  void ImpPreviaMesaCartao(bool incluirCouvert, bool MsgTaxaOpcional);
  void ImpPreviaDelivery();
  // The static PIX payload of the order's total (with the fee when taxa) or empty without a PIX
  // payment type.
  void GetPayLoadPix(bool taxa, QString &saida);

private:
  const QSqlDatabase &Conector() const;
  TQmcDto &Pedido() const;

  TMesaCartaoBlo &fBlo;
};

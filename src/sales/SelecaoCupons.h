#pragma once
// The queries of the two coupon pickers (cancellation and reprint): the design query kept as the
// template, and the conditions each picker adds, all with bound values.
//
// The issue window is asked as ADDTIME(dtEmissao, hrEmissao) between two moments, which no index
// can serve; a range on dtEmissao alone (the day of each end) is put in front of it, so the index
// on dtEmissao narrows the rows and the exact condition keeps the same answer.
#include "sales/Venda.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace vendas {

struct TConsultaCupons
{
  QString Sql;
  QVariantMap Parametros; // ":name" values
};

class TSelecaoCupons
{
public:
  // The picker's design query: issued movements with date, time, number, value, key and customer.
  static QString SqlModelo();

  // Cancellation: the documents of the kind issued within its window before agora.
  static TConsultaCupons Cancelamento(const QString &modelo, TTipoEmissaoDocumento tipo, const QDateTime &agora);
  // Reprint: the documents of the kind issued between inicio and fim (both included), in issue order.
  static TConsultaCupons Reimpressao(const QString &modelo, TTipoEmissaoDocumento tipo, const QDateTime &inicio,
                                     const QDateTime &fim);

  // Minutes a document of the kind may still be cancelled (24 hours for NFC-e, 30 minutes for CF-e).
  static int JanelaCancelamento(TTipoEmissaoDocumento tipo);
  static QString TituloCancelamento(TTipoEmissaoDocumento tipo);
  static QString TituloReimpressao(TTipoEmissaoDocumento tipo);
  // The notice of OK on an empty list.
  static QString VazioCancelamento(TTipoEmissaoDocumento tipo);
  static QString VazioReimpressao(TTipoEmissaoDocumento tipo);
  // The period the reprint picker starts with: the first of the month 00:00 to today 23:59:59.
  static QDateTime InicioReimpressao(const QDate &hoje);
  static QDateTime FimReimpressao(const QDate &hoje);
};

} // namespace vendas

#pragma once
// The receipt of a launch of multiple receipts: every settlement made, the amount received in
// figures and in words and the customer's remaining credit, on the receipt printer (48 columns)
// or on an A4 page.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "data/Empresa.h"
#include "platform/report/Relatorio.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One settlement of the receipt.
class TContaRecCredDeb
{
public:
  qint64 Numero() const { return fNumero; }
  void SetNumero(qint64 v) { fNumero = v; }
  QString Historico() const { return fHistorico; }
  void SetHistorico(const QString &v) { fHistorico = v; }
  QDate DtVenci() const { return fDtVenci; }
  void SetDtVenci(const QDate &v) { fDtVenci = v; }
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  QDateTime DtPgto() const { return fDtPgto; }
  void SetDtPgto(const QDateTime &v) { fDtPgto = v; }
  Currency ValorPago() const { return fValorPago; }
  void SetValorPago(Currency v) { fValorPago = v; }

private:
  qint64 fNumero = 0;
  QString fHistorico;
  QDate fDtVenci;
  Currency fValor;
  QDateTime fDtPgto;
  Currency fValorPago;
};

struct TDadosReciboCredDeb
{
  QDate fDtRecibo;
  QString fNomeCliente;
  QString fCpfCnpjCliente;
  QString fFormaPgto;
  int fQtdeCopias = 1;
  std::vector<std::unique_ptr<TContaRecCredDeb>> fListaContas;
  Currency fCredito;

  void Limpar();
  // The remaining credit when above 0, plus every amount paid.
  Currency Total() const;
};

class TReciboCreditoDebito
{
public:
  // The receipt printer's text lines (after the logo).
  static QStringList LinhasMini(const TDadosReciboCredDeb &d, const TEmpresa &empresa, const QString &operador);
  // Prints on the configured receipt printer; the driver's failure comes back in the record.
  // Maker 3 ("none") shows its message and prints nothing.
  static TReturnBoolean ImprimirMini(const TDadosReciboCredDeb &d, const TEmpresa &empresa, const QString &operador);
  static void MontarA4(TRelatorio &rel, const TDadosReciboCredDeb &d, const TEmpresa &empresa);
};

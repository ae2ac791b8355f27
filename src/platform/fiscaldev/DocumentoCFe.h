#pragma once
// The CF-e document of our own SAT layer: the sale data the commercial application sends (its
// own tags only), the cancellation request, and the authorised or cancelled CF-e read back from
// the device's reply. Numbers are written with a point and fixed decimals.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

namespace cfe {

struct TDetCFe
{
  int nItem = 0;
  QString cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
  bool Combustivel = false;
  QString indRegra = QStringLiteral("A"); // "A" rounding, "T" truncation
  Currency qCom, vUnCom, vDesc, vOutro;
  QList<QPair<QString, QString>> obsFiscoDet; // field, text
  Currency vItem12741;
  int Orig = 0;
  QString CST;   // normal regime (empty: none)
  QString CSOSN; // Simples Nacional (empty: none)
  Currency pICMS;
  QString cstPIS;
  Currency vBCPIS, pPIS;
  QString cstCOFINS;
  Currency vBCCOFINS, pCOFINS;
};

struct TMPCFe
{
  QString cMP; // two digits
  Currency vMP;
  QString cAdmC;
};

struct TCFe
{
  // Identification and parties of the sale data.
  QString versaoDadosEnt;
  QString CNPJSH, signAC;
  int numeroCaixa = 0;
  QString emitCNPJ, emitIE, emitIM, cRegTribISSQN, indRatISSQN;
  QString destCNPJCPF, destNome;
  QString entLgr, entNro, entCpl, entBairro, entMun, entUF;
  QList<TDetCFe> det;
  Currency vDescSubtot, vAcresSubtot, vCFeLei12741;
  QList<TMPCFe> pgto;
  QString infCpl;
  // Filled by the device in an authorised CF-e.
  QString Id;
  int nCFe = 0;
  QDate dEmi;
  QTime hEmi;
  qint64 nserieSAT = 0;
  Currency vCFe;
  // The cancelled coupon's Id, in a cancellation.
  QString chCanc;
  // A cancellation: when the cancelled CF-e was issued (infCFe's own dEmi and hEmi).
  QDate dEmiCancelado;
  QTime hEmiCancelado;
  // The text as read (empty for a document built here).
  QString XML;
};

// The sale data, indented by 3, with the application's tags only.
QString EscreverDadosVenda(const TCFe &cfe);
// The cancellation request of the CF-e given by its Id.
QString EscreverDadosCancelamento(const QString &chCanc, const QString &CNPJSH, const QString &signAC,
                                  int numeroCaixa);
// Reads sale data, an authorised CF-e or a cancellation. A text that is not well-formed XML, or
// holds no infCFe, raises Exception with the reader's message.
TCFe LerCFe(const QString &xml);

// The CF-e number (digits of the Id, 44 digits of the access key) as its text: "CFe" + key.
QString DigitosChaveCFe(const QString &id);

} // namespace cfe

#pragma once
// The record trees block C builds in memory before writing them: the daily summaries of consumer
// notes (C300 with C310, C320 and C321) and the CF-e registers of the SAT equipment (C800 with C850,
// C860 with C890). Each record renders its own lines and those of the records it owns.
#include "sped/UBaseEFD.h"

#include <vector>

namespace efd {

// The CST left-filled with "0" to three characters.
QString CstPreenchido(const QString &cst);

class TC310
{
public:
  qint64 NumDocCanc = 0;
};

class TC321
{
public:
  QString CodItem;
  Currency Qtd;
  QString Unid;
  Currency VlItem, VlDesc, VlBcIcms, VlIcms, VlPis, VlCofins;
  QString GetRegistro() const;
};

class TC320
{
public:
  TC320() { Clear(); }
  void Clear();
  void SetCstIcms(const QString &cst) { fCstIcms = CstPreenchido(cst); }
  QString CstIcms() const { return fCstIcms; }
  QString Cfop;
  Currency AliqIcms, VlOpr, VlRedBc;
  QString CodObs;
  // The CST as the items store it: the product totals are matched on it, since a CST stored short
  // ("0") would miss the padded one.
  QString CstArmazenado;
  Currency VlBcIcms() const;
  Currency VlIcms() const;
  Currency GetTotalItens() const;
  std::vector<TC321> &LstC321() { return fLstC321; }
  const std::vector<TC321> &LstC321() const { return fLstC321; }
  QStringList GetRegistros() const;

private:
  QString fCstIcms;
  std::vector<TC321> fLstC321;
};

class TC300
{
public:
  TC300() { Clear(); }
  void Clear();
  QString CodMod, Ser, Sub;
  qint64 NumDocIni = 0, NumDocFin = 0;
  QDate DtDoc;
  Currency VlPis, VlCofins;
  QString CodCta;
  Currency VlDoc() const;
  std::vector<TC310> &LstC310() { return fLstC310; }
  std::vector<TC320> &LstC320() { return fLstC320; }
  const std::vector<TC320> &LstC320() const { return fLstC320; }
  QStringList GetRegistros() const;

private:
  std::vector<TC310> fLstC310;
  std::vector<TC320> fLstC320;
};

class TC850
{
public:
  explicit TC850(qint64 idMovimentacao, int crt) : fIdMovimentacao(idMovimentacao), fCrt(crt) {}
  qint64 IdMovimentacao() const { return fIdMovimentacao; }
  // Before AliqIcms: the regime rule reads the stored CST.
  void SetCstIcms(const QString &cst) { fCstIcms = CstPreenchido(cst); }
  QString CstIcms() const { return fCstIcms; }
  void SetCfop(const QString &cfop) { fCfop = cfop; }
  QString Cfop() const { return fCfop; }
  // Under regime 3 the CSTs 40, 41, 50 and 60 carry no rate.
  void SetAliqIcms(Currency aliq);
  Currency AliqIcms() const { return fAliqIcms; }
  Currency VlOpr;
  void SetVlBcIcms(Currency v) { fVlBcIcms = v; }
  Currency VlBcIcms() const { return fVlBcIcms; }
  void SetVlIcms(Currency v) { fVlIcms = v; }
  Currency VlIcms() const { return fVlIcms; }
  QString CodObs;
  QString GetRegistro() const;

private:
  qint64 fIdMovimentacao;
  int fCrt;
  QString fCstIcms, fCfop;
  Currency fAliqIcms, fVlBcIcms, fVlIcms;
};

class TC800
{
public:
  explicit TC800(qint64 idMovimentacao) : fIdMovimentacao(idMovimentacao) { Clear(); }
  void Clear();
  qint64 IdMovimentacao() const { return fIdMovimentacao; }
  QString CodMod() const { return fCodMod; }
  int CodSit = 0;
  qint64 NumCfe = 0;
  QDate DtDoc;
  Currency VlPis, VlCofins;
  QString CnpjCpf;
  qint64 NrSat = 0;
  QString ChvCfe;
  Currency VlDesc, VlMerc, VlOutDa, VlPisSt, VlCofinsSt;
  Currency VlCfe() const;
  Currency VlIcms() const;
  std::vector<TC850> &LstC850() { return fLstC850; }
  QStringList GetRegistros() const;

private:
  qint64 fIdMovimentacao;
  QString fCodMod;
  std::vector<TC850> fLstC850;
};

class TC890
{
public:
  void SetCstIcms(const QString &cst) { fCstIcms = CstPreenchido(cst); }
  QString CstIcms() const { return fCstIcms; }
  QString Cfop;
  Currency AliqIcms, VlOpr, VlBcIcms, VlIcms;
  QString CodObs;
  QString GetRegistro() const;

private:
  QString fCstIcms;
};

class TC860
{
public:
  TC860() { Clear(); }
  void Clear();
  QString CodMod() const { return fCodMod; }
  qint64 NrSat = 0;
  QDate DtDoc;
  qint64 DocIni = 0, DocFim = 0;
  std::vector<TC890> &LstC890() { return fLstC890; }
  QStringList GetRegistros() const;

private:
  QString fCodMod;
  std::vector<TC890> fLstC890;
};

} // namespace efd

/*
 * Holds each document as the text pieces of its line: typed getters parse a piece when asked and
 * setters format into it, so a field that was not set is an empty string. The base class carries
 * what both documents share and owns the taker; TRpsDTL adds what is sent and TNfseDTL what comes
 * back, and each joins its own line in ToString.
 */
#pragma once
// The RPS line of the batch file and the NFS-e line of the return file, with their common fields
// and the taker each one carries; the typed lists the file jobs fill.
#include "data/ListaObjetos.h"
#include "fiscal/nfse/CamposNfse.h"
#include "fiscal/nfse/RegistrosNfse.h"

#include <memory>

// An amount kept as file text: the getter parses it, the setter refuses a negative one.
#define VZ_NFSE_VALOR(Nome, campo)                                                                  \
  Currency Nome() const { return LerValor(campo); }                                                \
  void Set##Nome(Currency v);

namespace nfse {

class ANfseDTL
{
public:
  // The taker exists from construction on, so Tomador() and both ToString versions dereference it
  // without a test; a derived class must not reset it or move it away.
  ANfseDTL() : fTomador(std::make_unique<TTomadorDTL>()) {}
  virtual ~ANfseDTL() = default;
  ANfseDTL(const ANfseDTL &) = delete;
  ANfseDTL &operator=(const ANfseDTL &) = delete;

  virtual QString ToString() const = 0;
  // Const covers the document and not the taker: the reference allows changes even through a const
  // document, and it is valid as long as the document lives.
  TTomadorDTL &Tomador() const { return *fTomador; }

  int RPSNumero() const { return LerInteiro(fRpsNum); }
  void SetRPSNumero(int v) { fRpsNum = QString::number(v); }
  QString NFSeCodVer() const { return fNfseCodVer; }
  void SetNFSeCodVer(const QString &v);
  QDate DataEmissao() const { return LerData(fDtEmissao); }
  void SetDataEmissao(const QDate &v);
  QString CNAE() const { return fCnae; }
  void SetCNAE(const QString &v);
  QString ServicoCodigo() const { return fSrvCod; }
  void SetServicoCodigo(const QString &v);
  int Quantidade() const { return LerInteiro(fSrvQtd); }
  void SetQuantidade(int v);
  VZ_NFSE_VALOR(ValorUnitario, fSrvVun)
  QString Descricao() const { return fSrvDsc; }
  void SetDescricao(const QString &v);
  QString Logradouro() const { return fLprEnd; }
  void SetLogradouro(const QString &v);
  QString Cidade() const { return fLprCId; }
  void SetCidade(const QString &v);
  QString CodigoUF() const { return fLprUf; }
  void SetCodigoUF(const QString &v);
  VZ_NFSE_VALOR(PIS, fPis)
  VZ_NFSE_VALOR(COFINS, fCofins)
  VZ_NFSE_VALOR(IRRF, fIrrf)
  VZ_NFSE_VALOR(CSLL, fCsll)
  VZ_NFSE_VALOR(DescontoCondicional, fDscCon)
  VZ_NFSE_VALOR(DescontoIncondicional, fDscInc)
  VZ_NFSE_VALOR(OutrasRetencoes, fOtRet)
  VZ_NFSE_VALOR(Deducoes, fDed)
  bool ISSRetido() const { return LerSimNao(fIssRet); }
  void SetISSRetido(bool v) { fIssRet = GravarSimNao(v); }
  TTributacao NaturezaOperacao() const { return static_cast<TTributacao>(LerInteiro(fNOp)); }
  // Written as the enumerator's number, for example tForaMunicipio as 2; the getter casts the
  // number back to the enum.
  void SetNaturezaOperacao(TTributacao v) { fNOp = QString::number(static_cast<int>(v)); }
  TRegimeTributacao RegimeTributacao() const { return static_cast<TRegimeTributacao>(LerInteiro(fRegTrib)); }
  void SetRegimeTributacao(TRegimeTributacao v) { fRegTrib = QString::number(static_cast<int>(v)); }
  bool SimplesNacional() const { return LerSimNao(fOptSN); }
  void SetSimplesNacional(bool v) { fOptSN = GravarSimNao(v); }
  QString MotivoCancelamento() const { return fMotCan; }
  void SetMotivoCancelamento(const QString &v);
  QString Observacao() const { return fObs; }
  void SetObservacao(const QString &v);

protected:
  std::unique_ptr<TTomadorDTL> fTomador;
  // Raw pieces of the line, protected so that the derived classes can join them or, in TNfseDTL,
  // fill them directly without the setters.
  QString fRpsNum, fNfseCodVer, fDtEmissao, fCnae, fSrvCod, fSrvQtd, fSrvVun, fSrvDsc, fLprEnd, fLprCId, fLprUf;
  QString fPis, fCofins, fIrrf, fCsll, fDscCon, fDscInc, fOtRet, fDed, fIssRet, fNOp, fRegTrib, fOptSN;
  QString fMotCan, fObs;
};

// The document sent in the batch. fCancelado picks which of the two line layouts ToString writes;
// it is a flag of the object and not a field of the line.
class TRpsDTL : public ANfseDTL
{
public:
  // "N" and 39 fields, or "C" and 4 when cancelled.
  QString ToString() const override;

  VZ_NFSE_VALOR(INSS, fInss)
  VZ_NFSE_VALOR(AliquotaSN, fAliqSN)
  bool InsentivoCultural() const { return LerSimNao(fIctCult); }
  void SetInsentivoCultural(bool v) { fIctCult = GravarSimNao(v); }
  bool Cancelado() const { return fCancelado; }
  void SetCancelado(bool v) { fCancelado = v; }

private:
  // The NFS-e line has no position for these three, so they are kept here and not in the base
  // class.
  QString fInss, fAliqSN, fIctCult;
  bool fCancelado = false;
};

// The invoice as the return file brings it. ToString writes the same 48 positions that LerLinha
// reads, with the taker's values in the form its setters gave them.
class TNfseDTL : public ANfseDTL
{
public:
  static constexpr int QtdeCampos = 50;
  static int GetQtdeCampos() { return QtdeCampos; }
  // Fields 1 to 48; the taker's go through its setters, further fields are ignored.
  void LerLinha(const QString &linha);
  QString ToString() const override;

  int NFSeNumero() const { return LerInteiro(fNfseNum); }
  void SetNFSeNumero(int v) { fNfseNum = QString::number(v); }
  int Serie() const { return LerInteiro(fNfseSer); }
  void SetSerie(int v) { fNfseSer = QString::number(v); }
  // Month and year in seven characters, such as 03/2024; SetCompetencia checks them, LerLinha does
  // not.
  QString Competencia() const { return fNfseComp; }
  void SetCompetencia(const QString &v);
  VZ_NFSE_VALOR(TotalServico, fSrvVtl)
  VZ_NFSE_VALOR(RetencoesFederais, fRetFed)
  VZ_NFSE_VALOR(ValorLiquido, fValLiq)
  VZ_NFSE_VALOR(BaseCalculo, fBasCalc)
  VZ_NFSE_VALOR(Aliquota, fAliq)
  VZ_NFSE_VALOR(ISS, fIss)
  TStatusServico Status() const { return static_cast<TStatusServico>(LerInteiro(fStatus)); }
  void SetStatus(TStatusServico v) { fStatus = QString::number(static_cast<int>(v)); }
  QDate DataCancelamento() const { return LerData(fDtaClm); }
  void SetDataCancelamento(const QDate &v);

private:
  QString fNfseNum, fNfseSer, fNfseDta, fNfseComp, fSrvVtl, fRetFed, fValLiq, fBasCalc, fAliq, fIss, fStatus;
  QString fMtvClm, fDtaClm;
};

// The three lists differ in name and element type alone; Clear forwards to the base's RemoveAll.
class TListaRegistro : public TListaObjetos<TRegistroDTL>
{
public:
  void Clear() { RemoveAll(); }
};
class TListaNFSe : public TListaObjetos<TNfseDTL>
{
public:
  void Clear() { RemoveAll(); }
};
class TListaRPS : public TListaObjetos<TRpsDTL>
{
public:
  void Clear() { RemoveAll(); }
};

} // namespace nfse

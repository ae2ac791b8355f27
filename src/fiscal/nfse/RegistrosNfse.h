/*
 * Models the records around the invoice lines. The authorisation, granted-RPS and return records
 * are filled by LerLinha and read through getters; the batch header goes the other way and has
 * ToString instead. The taker has neither, because its values travel inside the document lines
 * built and read by the classes derived from ANfseDTL.
 */
#pragma once
// Header lines of the three municipal service-invoice files (authorisation, batch, return), the
// granted RPS line and the service taker. Each field is kept as its file text; the typed accessors
// convert, and the setters refuse what the municipality would refuse.
#include "core/Currency.h"

#include <QDate>
#include <QString>

namespace nfse {

// SetNaturezaOperacao writes the numeric value into the line, so tSem is 0 and tForaMunicipio is
// 2; inserting or reordering enumerators changes the file.
enum TTributacao { tSem, tNoMunicipio, tForaMunicipio };
// Also stored by number, from 0 for rtSem to 7 for rtMEI.
enum TRegimeTributacao {
  rtSem, rtNormal, rtSimplesNacional, rtImuneIsento, rtTrimestral, rtEstimativa, rtNaoIncidente, rtMEI
};
enum TStatusServico { snfSem, snfNorma, snfCancelada };
// TEnvioDTL stores these as the letters H and P, so their numeric order does not reach the file.
enum TTipoProcessamento { tpHomologacao, tpProducao };

class TAutorizacaoDTL
{
public:
  // Five values plus position 0, which LerLinha skips; a new value means raising this and reading
  // it there.
  static constexpr int QtdeCampos = 6;
  static int GetQtdeCampos() { return QtdeCampos; }
  void LerLinha(const QString &linha);

  QString Versao() const { return fVersao; }
  void SetVersao(const QString &v) { fVersao = v.trimmed(); }
  QString Protocolo() const { return fProtocolo; }
  void SetProtocolo(const QString &v);
  QDate Data() const;
  void SetData(const QDate &v);
  int RpsInicial() const;
  void SetRpsInicial(int v) { fNumIni = QString::number(v); }
  int Quantidade() const;
  void SetQuantidade(int v) { fQtdeRps = QString::number(v); }

private:
  QString fVersao, fProtocolo, fData, fNumIni, fQtdeRps;
};

// Pairs one RPS number with its verification code; the number stays text until RpsNum converts it.
class TRegistroDTL
{
public:
  static constexpr int QtdeCampos = 3;
  static int GetQtdeCampos() { return QtdeCampos; }
  void LerLinha(const QString &linha);

  int RpsNum() const;
  void SetRpsNum(int v) { fRpsNum = QString::number(v); }
  QString RpsCodVer() const { return fRpsCodVer; }
  void SetRpsCodVer(const QString &v);

private:
  QString fRpsNum, fRpsCodVer;
};

class TRecebimentoDTL
{
public:
  // Positions 1 to 3 are read, and position 0 makes the fourth.
  static constexpr int QtdeCampos = 4;
  static int GetQtdeCampos() { return QtdeCampos; }
  void LerLinha(const QString &linha);

  QString Versao() const { return fVersao; }
  void SetVersao(const QString &v) { fVersao = v.trimmed(); }
  int NfseInicial() const;
  void SetNfseInicial(int v) { fNfseIni = QString::number(v); }
  int Quantidade() const;
  void SetQuantidade(int v) { fQtdeNfse = QString::number(v); }

private:
  QString fVersao, fNfseIni, fQtdeNfse;
};

// The caller sets version, period, quantity and processing type before ToString, which does not
// test that they are present.
class TEnvioDTL
{
public:
  QString ToString() const;

  QString Versao() const { return fVersao; }
  void SetVersao(const QString &v) { fVersao = v.trimmed(); }
  QDate DataInicio() const;
  void SetDataInicio(const QDate &v);
  QDate DataFim() const;
  void SetDataFim(const QDate &v);
  int Quantidade() const;
  void SetQuantidade(int v) { fQtdeRps = QString::number(v); }
  TTipoProcessamento Processamento() const;
  void SetProcessamento(TTipoProcessamento v);

private:
  QString fVersao, fDtaIni, fDtaFim, fQtdeRps, fTipoProc;
};

class TTomadorDTL
{
public:
  QString CpfCnpj() const { return fTCpfCnpj; }
  void SetCpfCnpj(const QString &v);
  QString Nome() const { return fTNom; }
  void SetNome(const QString &v);
  QString InscricaoMuni() const { return fTIns; }
  void SetInscricaoMuni(const QString &v);
  QString Logradouro() const { return fTLog; }
  void SetLogradouro(const QString &v);
  QString Numero() const { return fTNum; }
  void SetNumero(const QString &v);
  QString Complemento() const { return fTCpl; }
  void SetComplemento(const QString &v);
  QString Bairro() const { return fTBai; }
  void SetBairro(const QString &v);
  QString CEP() const { return fTCep; }
  void SetCEP(const QString &v);
  QString Cidade() const { return fTCid; }
  void SetCidade(const QString &v);
  QString UF() const { return fTUf; }
  void SetUF(const QString &v);
  QString Telefone() const { return fTTel; }
  void SetTelefone(const QString &v);
  QString EMail() const { return fTEml; }
  void SetEMail(const QString &v);

private:
  // Text already normalised by the setters, which are the only way in; the getters return it
  // unchanged.
  QString fTCpfCnpj, fTNom, fTIns, fTLog, fTNum, fTCpl, fTBai, fTCep, fTCid, fTUf, fTTel, fTEml;
};

} // namespace nfse

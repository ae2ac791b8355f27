#pragma once
// Object model of the NF-e / NFC-e 4.00 document and of the messages exchanged with SEFAZ. Field
// names are the layout's tags. Texts are kept as the caller gave them; the writer removes accents,
// turns line breaks into ";" and escapes. Amounts are Currency, written with the decimals the
// layout gives each field. An empty text or an absent optional value leaves its tag out.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace nfe {

enum class TModeloDF { NFe = 55, NFCe = 65 };
// v200 is read only (suppliers' older files): the writer never produces it.
enum class TVersaoDF { v310, v400, v200 };

// A referenced document (one NFref): exactly one of the forms is filled.
struct TNFRef
{
  QString refNFe;   // key of an NF-e or NFC-e
  // Paper note model 1/1A (refNF) or producer note (refNFP): filled when mod is not empty.
  struct TRefNF
  {
    QString cUF, AAMM, CNPJ, CPF, IE, mod, serie, nNF;
    bool produtor = false;
    bool operator==(const TRefNF &) const = default;
  } refNF;
  // A coupon of a fiscal printer (refECF): filled when mod is not empty.
  struct TRefECF
  {
    QString mod, nECF, nCOO;
    bool operator==(const TRefECF &) const = default;
  } refECF;
  bool operator==(const TNFRef &) const = default;
};

struct TIde
{
  int cUF = 0;
  QString cNF;      // 8 digits
  QString natOp;
  TModeloDF mod = TModeloDF::NFe;
  int serie = 0;
  int nNF = 0;
  QDateTime dhEmi;
  QDateTime dhSaiEnt; // null: left out
  // The separate exit time of layouts before 3.10 (read only); null in later ones.
  QTime hSaiEnt;
  int tpNF = 1;       // 0 entry, 1 exit
  int idDest = 1;
  QString cMunFG;
  int tpImp = 1;
  int tpEmis = 1;
  int cDV = 0;
  int tpAmb = 2;
  int finNFe = 1;
  int indFinal = 0;
  int indPres = 1;
  std::optional<int> indIntermed;
  int procEmi = 0;
  QString verProc;
  QDateTime dhCont;   // contingency entry: with xJust
  QString xJust;
  QList<TNFRef> NFref;
  // Layout 3.10 only (read back, never checked against a schema here).
  std::optional<int> indPag;
  bool operator==(const TIde &) const = default;
};

struct TEndereco
{
  QString xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone;
  bool operator==(const TEndereco &) const = default;
};

struct TEmit
{
  QString CNPJ, CPF, xNome, xFant;
  TEndereco enderEmit;
  QString IE, IEST, IM, CNAE;
  int CRT = 1;
  bool operator==(const TEmit &) const = default;
};

struct TDest
{
  QString CNPJ, CPF, idEstrangeiro, xNome;
  std::optional<TEndereco> enderDest;
  int indIEDest = 9;
  QString IE, ISUF, IM, email;
  bool operator==(const TDest &) const = default;
};

struct TAutXML
{
  QString CNPJ, CPF;
  bool operator==(const TAutXML &) const = default;
};

// A tax group of an item (ICMS00, ICMSSN102, IPITrib, PISAliq, ...): its fields differ in number and
// order from one tax situation to the next, so the builder gives them in the layout's order, each
// value already in the layout's form (see Decimal).
struct TCampo
{
  QString tag, valor;
  bool operator==(const TCampo &) const = default;
};
struct TGrupoImposto
{
  QString grupo;          // ICMS00, IPITrib, ...; empty: the tax is absent
  QList<TCampo> campos;
  // IPI only: the fields written before the situation group (CNPJProd, cSelo, qSelo, cEnq).
  QList<TCampo> cabecalho;
  bool operator==(const TGrupoImposto &) const = default;
  bool Vazio() const { return grupo.isEmpty(); }
  void Add(const QString &tag, const QString &valor) { campos.append({tag, valor}); }
};

// An import declaration of an item (DI) with its additions.
struct TAdicao
{
  QString nAdicao, nSeqAdic, cFabricante;
  std::optional<Currency> vDescDI; // left out when absent or zero
  bool operator==(const TAdicao &) const = default;
};
struct TDI
{
  QString nDI;
  QDate dDI;
  QString xLocDesemb, UFDesemb;
  QDate dDesemb;
  int tpViaTransp = 1;
  std::optional<Currency> vAFRMM;
  int tpIntermedio = 1;
  QString CNPJ, UFTerceiro, cExportador;
  QList<TAdicao> adi;
  bool operator==(const TDI &) const = default;
};

// A new vehicle (veicProd): every field already in the layout's form.
struct TVeicProd
{
  QString tpOp, chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist, anoMod, anoFab,
      tpPint, tpVeic, espVeic, VIN, condVeic, cMod, cCorDENATRAN, lota, tpRest;
  bool operator==(const TVeicProd &) const = default;
};

// Fuel (comb) with its CIDE.
struct TComb
{
  QString cProdANP, descANP;
  std::optional<Currency> pGLP, pGNn, pGNi, vPart;
  QString CODIF;
  std::optional<Currency> qTemp;
  QString UFCons;
  struct TCIDE
  {
    Currency qBCProd, vAliqProd, vCIDE;
    bool operator==(const TCIDE &) const = default;
  };
  std::optional<TCIDE> CIDE;
  bool operator==(const TComb &) const = default;
};

// Batch of a traced product (read only).
struct TRastro
{
  QString nLote;
  Currency qLote;
  QDate dFab, dVal;
  bool operator==(const TRastro &) const = default;
};

// Medicine details (read only).
struct TMed
{
  QString cProdANVISA;
  std::optional<Currency> vPMC;
  bool operator==(const TMed &) const = default;
};

struct TProd
{
  QString cProd;
  QString cEAN;      // "SEM GTIN" when the product has none (layout 3.10: empty)
  QString xProd, NCM, CEST, CFOP, uCom;
  Currency qCom, vUnCom, vProd;
  QString cEANTrib, uTrib;
  Currency qTrib, vUnTrib;
  // A unit value finer than an amount holds (up to the layout's 10 decimals): written instead of vUnTrib.
  QString vUnTribTexto;
  std::optional<Currency> vFrete, vSeg, vDesc, vOutro;
  int indTot = 1;
  QList<TDI> DI;
  QString xPed, nItemPed;
  std::optional<TVeicProd> veicProd;
  std::optional<TComb> comb;
  QList<TRastro> rastro;
  std::optional<TMed> med;
  bool operator==(const TProd &) const = default;
};

struct TImposto
{
  std::optional<Currency> vTotTrib;
  TGrupoImposto ICMS, IPI, II, PIS, COFINS, ICMSUFDest;
  bool operator==(const TImposto &) const = default;
};

struct TDet
{
  int nItem = 0;
  TProd prod;
  TImposto imposto;
  QString infAdProd;
  bool operator==(const TDet &) const = default;
};

struct TICMSTot
{
  Currency vBC, vICMS, vICMSDeson;
  std::optional<Currency> vFCPUFDest, vICMSUFDest, vICMSUFRemet;
  Currency vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
      vOutro, vNF;
  std::optional<Currency> vTotTrib;
  bool operator==(const TICMSTot &) const = default;
};

struct TVol
{
  std::optional<int> qVol;
  QString esp, marca, nVol;
  std::optional<Currency> pesoL, pesoB; // three decimals
  bool operator==(const TVol &) const = default;
};

struct TTransp
{
  int modFrete = 9;
  struct TTransporta
  {
    QString CNPJ, CPF, xNome, IE, xEnder, xMun, UF;
    bool operator==(const TTransporta &) const = default;
    bool Vazio() const { return *this == TTransporta{}; }
  } transporta;
  struct TVeiculo
  {
    QString placa, UF, RNTC;
    bool operator==(const TVeiculo &) const = default;
  };
  std::optional<TVeiculo> veicTransp;
  QList<TVol> vol;
  bool operator==(const TTransp &) const = default;
};

struct TDup
{
  QString nDup;
  QDate dVenc;
  Currency vDup;
  bool operator==(const TDup &) const = default;
};

struct TCobr
{
  QString nFat;
  std::optional<Currency> vOrig, vDescFat, vLiq;
  QList<TDup> dup;
  bool operator==(const TCobr &) const = default;
  bool Vazio() const { return *this == TCobr{}; }
};

struct TDetPag
{
  std::optional<int> indPag;
  QString tPag, xPag;
  Currency vPag;
  // card: filled when tpIntegra is set.
  std::optional<int> tpIntegra;
  QString CNPJ, tBand, cAut;
  bool operator==(const TDetPag &) const = default;
};

struct TPag
{
  QList<TDetPag> detPag;
  std::optional<Currency> vTroco;
  bool operator==(const TPag &) const = default;
};

struct TObs
{
  QString xCampo, xTexto;
  bool operator==(const TObs &) const = default;
};

struct TInfAdic
{
  QString infAdFisco, infCpl;
  QList<TObs> obsCont;
  bool operator==(const TInfAdic &) const = default;
};

struct TExporta
{
  QString UFSaidaPais, xLocExporta, xLocDespacho;
  bool operator==(const TExporta &) const = default;
};

struct TInfRespTec
{
  QString CNPJ, xContato, email, fone;
  bool operator==(const TInfRespTec &) const = default;
  bool Vazio() const { return CNPJ.isEmpty(); }
};

// Authorisation protocol (protNFe) and the reply fields of events and messages.
struct TProtocolo
{
  int tpAmb = 0;
  QString verAplic, chNFe;
  QDateTime dhRecbto;
  QString nProt, digVal;
  int cStat = 0;
  QString xMotivo;
  bool operator==(const TProtocolo &) const = default;
};

// One NF-e or NFC-e.
struct TNFe
{
  QString Id; // "NFe" + key; set by the writer from the identification when empty
  TVersaoDF versao = TVersaoDF::v400;
  TIde ide;
  TEmit emitente;
  std::optional<TDest> dest;
  QList<TAutXML> autXML;
  QList<TDet> det;
  TICMSTot total;
  TTransp transp;
  TCobr cobr;
  TPag pag;
  TInfAdic infAdic;
  std::optional<TExporta> exporta;
  TInfRespTec infRespTec;
  // NFC-e: the QR code and the query address (infNFeSupl).
  QString qrCode, urlChave;
  bool operator==(const TNFe &) const = default;

  QString Chave() const { return Id.startsWith(QStringLiteral("NFe")) ? Id.mid(3) : Id; }
};

// Event kinds this system sends.
enum class TTipoEvento {
  Cancelamento = 110111, CCe = 110110,
  // The recipient's manifestation, registered in the national environment (organ 91).
  ConfirmacaoOperacao = 210200, CienciaOperacao = 210210, DesconhecimentoOperacao = 210220, OperacaoNaoRealizada = 210240
};

struct TEvento
{
  QString Id;            // "ID" + type + key + sequence (2 digits); set by the writer
  int cOrgao = 0;
  int tpAmb = 2;
  QString CNPJ, CPF, chNFe;
  QDateTime dhEvento;
  TTipoEvento tpEvento = TTipoEvento::Cancelamento;
  int nSeqEvento = 1;
  QString verEvento = QStringLiteral("1.00");
  QString nProt, xJust;         // cancellation
  QString xCorrecao, xCondUso;  // correction letter; xCondUso empty: the standard text
  // Reply of SEFAZ (retEvento), when read from a reply or a procEventoNFe.
  TProtocolo retEvento;
  QString nProtEvento;
  bool operator==(const TEvento &) const = default;
};

// The fixed conditions of use of a correction letter.
QString CondicaoUsoCCe();

struct TInutilizacao
{
  QString Id;
  int tpAmb = 2;
  int cUF = 0;
  int ano = 0;     // two digits
  QString CNPJ;
  int mod = 55;
  int serie = 0;
  int nNFIni = 0, nNFFin = 0;
  QString xJust;
  bool operator==(const TInutilizacao &) const = default;
};

// Replies of SEFAZ that the emitter reads.
struct TRetorno
{
  int tpAmb = 0;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  QDateTime dhRecbto;
  QString nRec;                 // batch receipt (asynchronous send)
  QList<TProtocolo> protNFe;    // protocols of the notes
  QList<TEvento> retEvento;     // event replies; in a consultation, the events SEFAZ holds for the note
  QString nProt;                // voiding protocol
  bool operator==(const TRetorno &) const = default;
};

// A value with exactly that many decimals and "." as separator ("12.50").
QString Decimal(const Currency &valor, int casas);
// Date and time with the station's UTC offset ("2021-12-03T14:30:00-03:00").
QString DataHoraUTC(const QDateTime &momento);
QDateTime LerDataHoraUTC(const QString &texto);

} // namespace nfe

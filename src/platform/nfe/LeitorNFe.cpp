#include "platform/nfe/LeitorNFe.h"

#include "core/Exceptions.h"
#include "platform/nfe/EscritorNFe.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace nfe {

namespace {

// The DOM's cost grows with the square of the nesting, so a few hundred kilobytes of nested elements
// would hold the reader for minutes: a text nested deeper than any document of the layouts is
// refused by one streaming pass before the DOM is built. A text that is not well formed is left to
// the DOM, which names the fault.
void ConferirProfundidade(const QString &xml)
{
  QXmlStreamReader r(xml);
  int profundidade = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      if (++profundidade > kProfundidadeMaximaNFe)
        throw EParamError(QStringLiteral("XML com mais de %1 níveis de elementos aninhados não é aceito.").arg(kProfundidadeMaximaNFe));
    } else if (t == QXmlStreamReader::EndElement) {
      --profundidade;
    } else if (t == QXmlStreamReader::Invalid) {
      return;
    }
  }
}

QDomDocument Documento(const QString &xml)
{
  ConferirProfundidade(xml);
  QDomDocument doc;
  QString erro;
  int linha = 0, coluna = 0;
  if (!doc.setContent(xml, true, &erro, &linha, &coluna))
    throw EParamError(QStringLiteral("XML inválido (linha %1, coluna %2): %3").arg(linha).arg(coluna).arg(erro));
  return doc;
}

QDomElement Filho(const QDomElement &e, const QString &tag)
{
  return e.firstChildElement(tag);
}

QString S(const QDomElement &e, const QString &tag)
{
  return e.firstChildElement(tag).text();
}

int N(const QDomElement &e, const QString &tag)
{
  return S(e, tag).toInt();
}

std::optional<int> ON(const QDomElement &e, const QString &tag)
{
  const QDomElement c = e.firstChildElement(tag);
  if (c.isNull())
    return std::nullopt;
  return c.text().toInt();
}

Currency C(const QDomElement &e, const QString &tag)
{
  const QString t = S(e, tag);
  return t.isEmpty() ? Currency() : Currency::Parse(t);
}

std::optional<Currency> OC(const QDomElement &e, const QString &tag)
{
  const QDomElement c = e.firstChildElement(tag);
  if (c.isNull())
    return std::nullopt;
  return Currency::Parse(c.text());
}

QDateTime DH(const QDomElement &e, const QString &tag)
{
  const QString t = S(e, tag);
  return t.isEmpty() ? QDateTime() : LerDataHoraUTC(t);
}

QDate Dia(const QDomElement &e, const QString &tag)
{
  return QDate::fromString(S(e, tag), Qt::ISODate);
}

QList<QDomElement> Filhos(const QDomElement &e, const QString &tag = QString())
{
  QList<QDomElement> r;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
    if (tag.isEmpty() || c.tagName() == tag)
      r.append(c);
  return r;
}

// The first element of that name at or below e, depth-first in document order, whatever its
// namespace; a null element when there is none.
QDomElement Descendente(const QDomElement &e, const QString &tag)
{
  QList<QDomElement> pilha{e};
  while (!pilha.isEmpty()) {
    const QDomElement atual = pilha.takeFirst();
    if (atual.localName() == tag || atual.tagName() == tag)
      return atual;
    pilha = Filhos(atual) + pilha;
  }
  return QDomElement();
}

TEndereco Endereco(const QDomElement &e)
{
  TEndereco r;
  r.xLgr = S(e, QStringLiteral("xLgr"));
  r.nro = S(e, QStringLiteral("nro"));
  r.xCpl = S(e, QStringLiteral("xCpl"));
  r.xBairro = S(e, QStringLiteral("xBairro"));
  r.cMun = S(e, QStringLiteral("cMun"));
  r.xMun = S(e, QStringLiteral("xMun"));
  r.UF = S(e, QStringLiteral("UF"));
  r.CEP = S(e, QStringLiteral("CEP"));
  r.cPais = S(e, QStringLiteral("cPais"));
  r.xPais = S(e, QStringLiteral("xPais"));
  r.fone = S(e, QStringLiteral("fone"));
  return r;
}

TGrupoImposto Imposto(const QDomElement &e)
{
  TGrupoImposto g;
  if (e.isNull())
    return g;
  g.grupo = e.tagName();
  for (const QDomElement &c : Filhos(e)) {
    if (!c.firstChildElement().isNull()) {
      g.grupo = c.tagName();
      for (const QDomElement &f : Filhos(c))
        g.campos.append({f.tagName(), f.text()});
    } else if (g.grupo == e.tagName()) {
      // Fields before the situation group (IPI) or of a group without one (II, ICMSUFDest).
      g.cabecalho.append({c.tagName(), c.text()});
    } else {
      g.campos.append({c.tagName(), c.text()});
    }
  }
  if (g.grupo == e.tagName()) {
    g.campos = g.cabecalho;
    g.cabecalho.clear();
  }
  return g;
}

TProtocolo Protocolo(const QDomElement &prot)
{
  const QDomElement i = Filho(prot, QStringLiteral("infProt"));
  TProtocolo p;
  p.tpAmb = N(i, QStringLiteral("tpAmb"));
  p.verAplic = S(i, QStringLiteral("verAplic"));
  p.chNFe = S(i, QStringLiteral("chNFe"));
  p.dhRecbto = DH(i, QStringLiteral("dhRecbto"));
  p.nProt = S(i, QStringLiteral("nProt"));
  p.digVal = S(i, QStringLiteral("digVal"));
  p.cStat = N(i, QStringLiteral("cStat"));
  p.xMotivo = S(i, QStringLiteral("xMotivo"));
  return p;
}

TNFe NFe(const QDomElement &raiz)
{
  TNFe n;
  const QDomElement inf = Filho(raiz, QStringLiteral("infNFe"));
  if (inf.isNull())
    throw EParamError(QStringLiteral("XML sem o grupo infNFe."));
  n.Id = inf.attribute(QStringLiteral("Id"));
  const QString versao = inf.attribute(QStringLiteral("versao"));
  n.versao = versao == u"3.10" ? TVersaoDF::v310 : versao == u"2.00" ? TVersaoDF::v200 : TVersaoDF::v400;

  const QDomElement ide = Filho(inf, QStringLiteral("ide"));
  TIde &i = n.ide;
  i.cUF = N(ide, QStringLiteral("cUF"));
  i.cNF = S(ide, QStringLiteral("cNF"));
  i.natOp = S(ide, QStringLiteral("natOp"));
  i.indPag = ON(ide, QStringLiteral("indPag"));
  i.mod = N(ide, QStringLiteral("mod")) == 65 ? TModeloDF::NFCe : TModeloDF::NFe;
  i.serie = N(ide, QStringLiteral("serie"));
  i.nNF = N(ide, QStringLiteral("nNF"));
  i.dhEmi = DH(ide, QStringLiteral("dhEmi"));
  i.dhSaiEnt = DH(ide, QStringLiteral("dhSaiEnt"));
  // Before 3.10 the moments come as a date and a separate exit time.
  if (i.dhEmi.isNull()) {
    const QDate d = Dia(ide, QStringLiteral("dEmi"));
    if (d.isValid())
      i.dhEmi = QDateTime(d, QTime(0, 0));
  }
  const QString hora = S(ide, QStringLiteral("hSaiEnt"));
  if (!hora.isEmpty())
    i.hSaiEnt = QTime::fromString(hora, Qt::ISODate);
  if (i.dhSaiEnt.isNull()) {
    const QDate d = Dia(ide, QStringLiteral("dSaiEnt"));
    if (d.isValid())
      i.dhSaiEnt = QDateTime(d, i.hSaiEnt.isValid() ? i.hSaiEnt : QTime(0, 0));
  }
  i.tpNF = N(ide, QStringLiteral("tpNF"));
  i.idDest = N(ide, QStringLiteral("idDest"));
  i.cMunFG = S(ide, QStringLiteral("cMunFG"));
  i.tpImp = N(ide, QStringLiteral("tpImp"));
  i.tpEmis = N(ide, QStringLiteral("tpEmis"));
  i.cDV = N(ide, QStringLiteral("cDV"));
  i.tpAmb = N(ide, QStringLiteral("tpAmb"));
  i.finNFe = N(ide, QStringLiteral("finNFe"));
  i.indFinal = N(ide, QStringLiteral("indFinal"));
  i.indPres = N(ide, QStringLiteral("indPres"));
  i.indIntermed = ON(ide, QStringLiteral("indIntermed"));
  i.procEmi = N(ide, QStringLiteral("procEmi"));
  i.verProc = S(ide, QStringLiteral("verProc"));
  i.dhCont = DH(ide, QStringLiteral("dhCont"));
  i.xJust = S(ide, QStringLiteral("xJust"));
  for (const QDomElement &r : Filhos(ide, QStringLiteral("NFref"))) {
    TNFRef ref;
    const QDomElement c = r.firstChildElement();
    if (c.tagName() == u"refNFe") {
      ref.refNFe = c.text();
    } else if (c.tagName() == u"refNF" || c.tagName() == u"refNFP") {
      ref.refNF.produtor = c.tagName() == u"refNFP";
      ref.refNF.cUF = S(c, QStringLiteral("cUF"));
      ref.refNF.AAMM = S(c, QStringLiteral("AAMM"));
      ref.refNF.CNPJ = S(c, QStringLiteral("CNPJ"));
      ref.refNF.CPF = S(c, QStringLiteral("CPF"));
      ref.refNF.IE = S(c, QStringLiteral("IE"));
      ref.refNF.mod = S(c, QStringLiteral("mod"));
      ref.refNF.serie = S(c, QStringLiteral("serie"));
      ref.refNF.nNF = S(c, QStringLiteral("nNF"));
    } else if (c.tagName() == u"refECF") {
      ref.refECF.mod = S(c, QStringLiteral("mod"));
      ref.refECF.nECF = S(c, QStringLiteral("nECF"));
      ref.refECF.nCOO = S(c, QStringLiteral("nCOO"));
    }
    i.NFref.append(ref);
  }

  const QDomElement em = Filho(inf, QStringLiteral("emit"));
  n.emitente.CNPJ = S(em, QStringLiteral("CNPJ"));
  n.emitente.CPF = S(em, QStringLiteral("CPF"));
  n.emitente.xNome = S(em, QStringLiteral("xNome"));
  n.emitente.xFant = S(em, QStringLiteral("xFant"));
  n.emitente.enderEmit = Endereco(Filho(em, QStringLiteral("enderEmit")));
  n.emitente.IE = S(em, QStringLiteral("IE"));
  n.emitente.IEST = S(em, QStringLiteral("IEST"));
  n.emitente.IM = S(em, QStringLiteral("IM"));
  n.emitente.CNAE = S(em, QStringLiteral("CNAE"));
  n.emitente.CRT = N(em, QStringLiteral("CRT"));

  const QDomElement dest = Filho(inf, QStringLiteral("dest"));
  if (!dest.isNull()) {
    TDest d;
    d.CNPJ = S(dest, QStringLiteral("CNPJ"));
    d.CPF = S(dest, QStringLiteral("CPF"));
    d.idEstrangeiro = S(dest, QStringLiteral("idEstrangeiro"));
    d.xNome = S(dest, QStringLiteral("xNome"));
    const QDomElement end = Filho(dest, QStringLiteral("enderDest"));
    if (!end.isNull())
      d.enderDest = Endereco(end);
    d.indIEDest = N(dest, QStringLiteral("indIEDest"));
    d.IE = S(dest, QStringLiteral("IE"));
    d.ISUF = S(dest, QStringLiteral("ISUF"));
    d.IM = S(dest, QStringLiteral("IM"));
    d.email = S(dest, QStringLiteral("email"));
    n.dest = d;
  }
  for (const QDomElement &a : Filhos(inf, QStringLiteral("autXML")))
    n.autXML.append({S(a, QStringLiteral("CNPJ")), S(a, QStringLiteral("CPF"))});

  for (const QDomElement &det : Filhos(inf, QStringLiteral("det"))) {
    TDet d;
    d.nItem = det.attribute(QStringLiteral("nItem")).toInt();
    const QDomElement p = Filho(det, QStringLiteral("prod"));
    d.prod.cProd = S(p, QStringLiteral("cProd"));
    d.prod.cEAN = S(p, QStringLiteral("cEAN"));
    d.prod.xProd = S(p, QStringLiteral("xProd"));
    d.prod.NCM = S(p, QStringLiteral("NCM"));
    d.prod.CEST = S(p, QStringLiteral("CEST"));
    d.prod.CFOP = S(p, QStringLiteral("CFOP"));
    d.prod.uCom = S(p, QStringLiteral("uCom"));
    d.prod.qCom = C(p, QStringLiteral("qCom"));
    d.prod.vUnCom = C(p, QStringLiteral("vUnCom"));
    d.prod.vProd = C(p, QStringLiteral("vProd"));
    d.prod.cEANTrib = S(p, QStringLiteral("cEANTrib"));
    d.prod.uTrib = S(p, QStringLiteral("uTrib"));
    d.prod.qTrib = C(p, QStringLiteral("qTrib"));
    d.prod.vUnTrib = C(p, QStringLiteral("vUnTrib"));
    d.prod.vFrete = OC(p, QStringLiteral("vFrete"));
    d.prod.vSeg = OC(p, QStringLiteral("vSeg"));
    d.prod.vDesc = OC(p, QStringLiteral("vDesc"));
    d.prod.vOutro = OC(p, QStringLiteral("vOutro"));
    d.prod.indTot = N(p, QStringLiteral("indTot"));
    d.prod.xPed = S(p, QStringLiteral("xPed"));
    d.prod.nItemPed = S(p, QStringLiteral("nItemPed"));
    for (const QDomElement &r : Filhos(p, QStringLiteral("rastro")))
      d.prod.rastro.append({S(r, QStringLiteral("nLote")), C(r, QStringLiteral("qLote")), Dia(r, QStringLiteral("dFab")),
                            Dia(r, QStringLiteral("dVal"))});
    const QDomElement med = Filho(p, QStringLiteral("med"));
    if (!med.isNull())
      d.prod.med = TMed{S(med, QStringLiteral("cProdANVISA")), OC(med, QStringLiteral("vPMC"))};
    const QDomElement imp = Filho(det, QStringLiteral("imposto"));
    d.imposto.vTotTrib = OC(imp, QStringLiteral("vTotTrib"));
    d.imposto.ICMS = Imposto(Filho(imp, QStringLiteral("ICMS")));
    d.imposto.IPI = Imposto(Filho(imp, QStringLiteral("IPI")));
    d.imposto.II = Imposto(Filho(imp, QStringLiteral("II")));
    d.imposto.PIS = Imposto(Filho(imp, QStringLiteral("PIS")));
    d.imposto.COFINS = Imposto(Filho(imp, QStringLiteral("COFINS")));
    d.imposto.ICMSUFDest = Imposto(Filho(imp, QStringLiteral("ICMSUFDest")));
    d.infAdProd = S(det, QStringLiteral("infAdProd"));
    n.det.append(d);
  }

  const QDomElement t = Filho(Filho(inf, QStringLiteral("total")), QStringLiteral("ICMSTot"));
  TICMSTot &tot = n.total;
  tot.vBC = C(t, QStringLiteral("vBC"));
  tot.vICMS = C(t, QStringLiteral("vICMS"));
  tot.vICMSDeson = C(t, QStringLiteral("vICMSDeson"));
  tot.vFCPUFDest = OC(t, QStringLiteral("vFCPUFDest"));
  tot.vICMSUFDest = OC(t, QStringLiteral("vICMSUFDest"));
  tot.vICMSUFRemet = OC(t, QStringLiteral("vICMSUFRemet"));
  tot.vFCP = C(t, QStringLiteral("vFCP"));
  tot.vBCST = C(t, QStringLiteral("vBCST"));
  tot.vST = C(t, QStringLiteral("vST"));
  tot.vFCPST = C(t, QStringLiteral("vFCPST"));
  tot.vFCPSTRet = C(t, QStringLiteral("vFCPSTRet"));
  tot.vProd = C(t, QStringLiteral("vProd"));
  tot.vFrete = C(t, QStringLiteral("vFrete"));
  tot.vSeg = C(t, QStringLiteral("vSeg"));
  tot.vDesc = C(t, QStringLiteral("vDesc"));
  tot.vII = C(t, QStringLiteral("vII"));
  tot.vIPI = C(t, QStringLiteral("vIPI"));
  tot.vIPIDevol = C(t, QStringLiteral("vIPIDevol"));
  tot.vPIS = C(t, QStringLiteral("vPIS"));
  tot.vCOFINS = C(t, QStringLiteral("vCOFINS"));
  tot.vOutro = C(t, QStringLiteral("vOutro"));
  tot.vNF = C(t, QStringLiteral("vNF"));
  tot.vTotTrib = OC(t, QStringLiteral("vTotTrib"));

  const QDomElement tr = Filho(inf, QStringLiteral("transp"));
  n.transp.modFrete = N(tr, QStringLiteral("modFrete"));
  const QDomElement ta = Filho(tr, QStringLiteral("transporta"));
  if (!ta.isNull()) {
    auto &r = n.transp.transporta;
    r.CNPJ = S(ta, QStringLiteral("CNPJ"));
    r.CPF = S(ta, QStringLiteral("CPF"));
    r.xNome = S(ta, QStringLiteral("xNome"));
    r.IE = S(ta, QStringLiteral("IE"));
    r.xEnder = S(ta, QStringLiteral("xEnder"));
    r.xMun = S(ta, QStringLiteral("xMun"));
    r.UF = S(ta, QStringLiteral("UF"));
  }
  const QDomElement vt = Filho(tr, QStringLiteral("veicTransp"));
  if (!vt.isNull())
    n.transp.veicTransp = TTransp::TVeiculo{S(vt, QStringLiteral("placa")), S(vt, QStringLiteral("UF")),
                                            S(vt, QStringLiteral("RNTC"))};
  for (const QDomElement &v : Filhos(tr, QStringLiteral("vol"))) {
    TVol vol;
    vol.qVol = ON(v, QStringLiteral("qVol"));
    vol.esp = S(v, QStringLiteral("esp"));
    vol.marca = S(v, QStringLiteral("marca"));
    vol.nVol = S(v, QStringLiteral("nVol"));
    vol.pesoL = OC(v, QStringLiteral("pesoL"));
    vol.pesoB = OC(v, QStringLiteral("pesoB"));
    n.transp.vol.append(vol);
  }

  const QDomElement cobr = Filho(inf, QStringLiteral("cobr"));
  const QDomElement fat = Filho(cobr, QStringLiteral("fat"));
  n.cobr.nFat = S(fat, QStringLiteral("nFat"));
  n.cobr.vOrig = OC(fat, QStringLiteral("vOrig"));
  n.cobr.vDescFat = OC(fat, QStringLiteral("vDesc"));
  n.cobr.vLiq = OC(fat, QStringLiteral("vLiq"));
  for (const QDomElement &d : Filhos(cobr, QStringLiteral("dup")))
    n.cobr.dup.append({S(d, QStringLiteral("nDup")), QDate::fromString(S(d, QStringLiteral("dVenc")), Qt::ISODate),
                       C(d, QStringLiteral("vDup"))});

  const QDomElement pag = Filho(inf, QStringLiteral("pag"));
  for (const QDomElement &d : Filhos(pag, QStringLiteral("detPag"))) {
    TDetPag p;
    p.indPag = ON(d, QStringLiteral("indPag"));
    p.tPag = S(d, QStringLiteral("tPag"));
    p.xPag = S(d, QStringLiteral("xPag"));
    p.vPag = C(d, QStringLiteral("vPag"));
    const QDomElement card = Filho(d, QStringLiteral("card"));
    if (!card.isNull()) {
      p.tpIntegra = N(card, QStringLiteral("tpIntegra"));
      p.CNPJ = S(card, QStringLiteral("CNPJ"));
      p.tBand = S(card, QStringLiteral("tBand"));
      p.cAut = S(card, QStringLiteral("cAut"));
    }
    n.pag.detPag.append(p);
  }
  n.pag.vTroco = OC(pag, QStringLiteral("vTroco"));

  const QDomElement adic = Filho(inf, QStringLiteral("infAdic"));
  n.infAdic.infAdFisco = S(adic, QStringLiteral("infAdFisco"));
  n.infAdic.infCpl = S(adic, QStringLiteral("infCpl"));
  for (const QDomElement &o : Filhos(adic, QStringLiteral("obsCont")))
    n.infAdic.obsCont.append({o.attribute(QStringLiteral("xCampo")), S(o, QStringLiteral("xTexto"))});
  const QDomElement exp = Filho(inf, QStringLiteral("exporta"));
  if (!exp.isNull())
    n.exporta = TExporta{S(exp, QStringLiteral("UFSaidaPais")), S(exp, QStringLiteral("xLocExporta")),
                         S(exp, QStringLiteral("xLocDespacho"))};
  const QDomElement resp = Filho(inf, QStringLiteral("infRespTec"));
  n.infRespTec = {S(resp, QStringLiteral("CNPJ")), S(resp, QStringLiteral("xContato")), S(resp, QStringLiteral("email")),
                  S(resp, QStringLiteral("fone"))};
  const QDomElement supl = Filho(raiz, QStringLiteral("infNFeSupl"));
  n.qrCode = S(supl, QStringLiteral("qrCode"));
  n.urlChave = S(supl, QStringLiteral("urlChave"));
  return n;
}

TEvento RetornoEvento(const QDomElement &ret)
{
  TEvento ev;
  const QDomElement i = Filho(ret, QStringLiteral("infEvento"));
  ev.retEvento.tpAmb = N(i, QStringLiteral("tpAmb"));
  ev.retEvento.verAplic = S(i, QStringLiteral("verAplic"));
  ev.cOrgao = N(i, QStringLiteral("cOrgao"));
  ev.retEvento.cStat = N(i, QStringLiteral("cStat"));
  ev.retEvento.xMotivo = S(i, QStringLiteral("xMotivo"));
  ev.chNFe = S(i, QStringLiteral("chNFe"));
  ev.retEvento.chNFe = ev.chNFe;
  if (const auto tp = ON(i, QStringLiteral("tpEvento")))
    ev.tpEvento = TTipoEvento(*tp);
  ev.nSeqEvento = N(i, QStringLiteral("nSeqEvento"));
  ev.retEvento.dhRecbto = DH(i, QStringLiteral("dhRegEvento"));
  ev.nProtEvento = S(i, QStringLiteral("nProt"));
  ev.retEvento.nProt = ev.nProtEvento;
  return ev;
}

void Evento(const QDomElement &evento, TEvento &ev)
{
  const QDomElement i = Filho(evento, QStringLiteral("infEvento"));
  ev.Id = i.attribute(QStringLiteral("Id"));
  ev.cOrgao = N(i, QStringLiteral("cOrgao"));
  ev.tpAmb = N(i, QStringLiteral("tpAmb"));
  ev.CNPJ = S(i, QStringLiteral("CNPJ"));
  ev.CPF = S(i, QStringLiteral("CPF"));
  ev.chNFe = S(i, QStringLiteral("chNFe"));
  ev.dhEvento = DH(i, QStringLiteral("dhEvento"));
  ev.tpEvento = TTipoEvento(N(i, QStringLiteral("tpEvento")));
  ev.nSeqEvento = N(i, QStringLiteral("nSeqEvento"));
  ev.verEvento = S(i, QStringLiteral("verEvento"));
  const QDomElement det = Filho(i, QStringLiteral("detEvento"));
  ev.nProt = S(det, QStringLiteral("nProt"));
  ev.xJust = S(det, QStringLiteral("xJust"));
  ev.xCorrecao = S(det, QStringLiteral("xCorrecao"));
  ev.xCondUso = S(det, QStringLiteral("xCondUso"));
}

} // namespace

namespace {

// Entity declarations could expand without bound or name outside files: a document never needs one.
void ConferirTexto(const QString &xml)
{
  if (xml.size() > kTamanhoMaximoNFe)
    throw EParamError(QStringLiteral("O arquivo excede o tamanho máximo de uma NF-e (%1 MB).").arg(kTamanhoMaximoNFe / (1024 * 1024)));
  static const QRegularExpression doctype(QStringLiteral("<!\\s*DOCTYPE"), QRegularExpression::CaseInsensitiveOption);
  if (xml.contains(doctype))
    throw EParamError(QStringLiteral("XML com declaração DOCTYPE não é aceito."));
}

} // namespace

TNFeLida LerNFe(const QString &xml)
{
  ConferirTexto(xml);
  const QDomDocument doc = Documento(xml);
  QDomElement raiz = doc.documentElement();
  TNFeLida r;
  r.xml = xml;
  if (raiz.tagName() == u"nfeProc") {
    const QDomElement prot = Filho(raiz, QStringLiteral("protNFe"));
    if (!prot.isNull())
      r.protocolo = Protocolo(prot);
    raiz = Filho(raiz, QStringLiteral("NFe"));
  }
  if (raiz.tagName() != u"NFe")
    throw EParamError(QStringLiteral("O XML não é de uma NF-e."));
  r.nfe = NFe(raiz);
  return r;
}

TNFeLida LerArquivoNFe(const QString &caminho)
{
  const QFileInfo info(caminho);
  if (!info.isFile())
    throw EParamError(QStringLiteral("O arquivo %1 não foi encontrado.").arg(caminho));
  if (info.size() > kTamanhoMaximoNFe)
    throw EParamError(QStringLiteral("O arquivo excede o tamanho máximo de uma NF-e (%1 MB).").arg(kTamanhoMaximoNFe / (1024 * 1024)));
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EParamError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
  return LerNFe(QString::fromUtf8(f.read(kTamanhoMaximoNFe + 1)));
}

namespace {

// A text element's content as the whole read gives it: a text of blanks only is no text.
QString TextoCabecalho(QXmlStreamReader &r)
{
  const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements);
  return t.trimmed().isEmpty() ? QString() : t;
}

// The tax number of an <emit> or <dest> the reader stands on: its first CNPJ, or its first CPF.
std::optional<QString> DocumentoCabecalho(QXmlStreamReader &r)
{
  QString cnpj, cpf;
  bool temCnpj = false, temCpf = false;
  while (r.readNextStartElement()) {
    if (!r.prefix().isEmpty())
      return std::nullopt;
    if (r.name() == u"CNPJ" && !temCnpj) {
      temCnpj = true;
      cnpj = TextoCabecalho(r);
    } else if (r.name() == u"CPF" && !temCpf) {
      temCpf = true;
      cpf = TextoCabecalho(r);
    } else {
      r.skipCurrentElement();
    }
  }
  if (r.hasError())
    return std::nullopt;
  return cnpj.isEmpty() ? cpf : cnpj;
}

// Whether the last bytes of the file close the root element of that name.
bool FechaRaiz(QFile &f, const QString &raiz)
{
  const QByteArray fecho = "</" + raiz.toUtf8();
  const qint64 cauda = std::min<qint64>(f.size(), 256 + fecho.size());
  if (!f.seek(f.size() - cauda))
    return false;
  const QByteArray fim = f.read(cauda).trimmed();
  if (!fim.endsWith('>'))
    return false;
  return fim.left(fim.size() - 1).trimmed().endsWith(fecho);
}

// The header by the streaming reader, or nothing when the file is out of the ordinary.
std::optional<TCabecalhoNFe> CabecalhoRapido(const QString &caminho)
{
  const QFileInfo info(caminho);
  if (!info.isFile() || info.size() > kTamanhoMaximoNFe)
    return std::nullopt;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  QXmlStreamReader r(&f);
  // Up to the root element; a DTD is refused by the whole read.
  while (!r.atEnd() && !r.isStartElement()) {
    r.readNext();
    if (r.isDTD())
      return std::nullopt;
  }
  if (!r.isStartElement() || !r.prefix().isEmpty())
    return std::nullopt;
  const QString raiz = r.name().toString();
  if (raiz == u"nfeProc") {
    // The note is the first <NFe> of the process.
    bool achou = false;
    while (r.readNextStartElement()) {
      if (r.name() == u"NFe") {
        achou = true;
        break;
      }
      r.skipCurrentElement();
    }
    if (!achou)
      return std::nullopt;
  } else if (raiz != u"NFe") {
    return std::nullopt;
  }
  if (!r.readNextStartElement() || r.name() != u"infNFe" || !r.prefix().isEmpty())
    return std::nullopt;
  TCabecalhoNFe c;
  c.Id = r.attributes().value(QStringLiteral("Id")).toString();
  bool temEmit = false, temDest = false;
  // The groups before the items come in the layout's order: ide, emit, avulsa, dest.
  while (r.readNextStartElement()) {
    if (!r.prefix().isEmpty())
      return std::nullopt;
    if (r.name() == u"emit" && !temEmit) {
      temEmit = true;
      const std::optional<QString> d = DocumentoCabecalho(r);
      if (!d)
        return std::nullopt;
      c.emitente = *d;
    } else if (r.name() == u"dest" && !temDest) {
      temDest = true;
      const std::optional<QString> d = DocumentoCabecalho(r);
      if (!d)
        return std::nullopt;
      c.destinatario = *d;
    } else if (r.name() == u"ide" || r.name() == u"avulsa") {
      r.skipCurrentElement();
    } else {
      break;
    }
  }
  // Without a recipient read here, one could still come later in a note out of the layout's order.
  if (r.hasError() || !temEmit || !temDest || !FechaRaiz(f, raiz))
    return std::nullopt;
  return c;
}

} // namespace

TCabecalhoNFe LerCabecalhoArquivoNFe(const QString &caminho)
{
  if (const std::optional<TCabecalhoNFe> c = CabecalhoRapido(caminho))
    return *c;
  const TNFeLida l = LerArquivoNFe(caminho);
  const TNFe &n = l.nfe;
  return {n.Id, n.emitente.CNPJ.isEmpty() ? n.emitente.CPF : n.emitente.CNPJ,
          !n.dest ? QString() : n.dest->CNPJ.isEmpty() ? n.dest->CPF : n.dest->CNPJ};
}

namespace {

// An event alone or with the reply SEFAZ registered it by (procEventoNFe).
TEvento EventoDoElemento(QDomElement raiz)
{
  TEvento ev;
  if (raiz.tagName() == u"procEventoNFe") {
    const TEvento ret = RetornoEvento(Filho(raiz, QStringLiteral("retEvento")));
    ev.retEvento = ret.retEvento;
    ev.nProtEvento = ret.nProtEvento;
    raiz = Filho(raiz, QStringLiteral("evento"));
  }
  if (raiz.tagName() != u"evento")
    throw EParamError(QStringLiteral("O XML não é de um evento."));
  Evento(raiz, ev);
  return ev;
}

} // namespace

TEvento LerEvento(const QString &xml) { return EventoDoElemento(Documento(xml).documentElement()); }

TRetorno LerRetorno(const QString &xml)
{
  const QDomDocument doc = Documento(xml);
  QDomElement raiz = doc.documentElement();
  // A whole SOAP reply is read through its result message; an older service's reply has none,
  // and reading it as zeros would pass for an answer.
  if (raiz.localName() == u"Envelope") {
    const QDomElement resultado = Descendente(raiz, QStringLiteral("nfeResultMsg"));
    if (resultado.isNull() || resultado.firstChildElement().isNull())
      throw EParamError(QStringLiteral("Resposta da SEFAZ sem o elemento nfeResultMsg: não é um retorno que o sistema leia."));
    raiz = resultado.firstChildElement();
  }
  TRetorno r;
  const QString nome = raiz.tagName();
  if (raiz.tagName() == u"retInutNFe")
    raiz = Filho(raiz, QStringLiteral("infInut"));
  if (raiz.firstChildElement(QStringLiteral("cStat")).isNull())
    throw EParamError(QStringLiteral("Retorno da SEFAZ sem o elemento cStat (%1).").arg(nome));
  r.tpAmb = N(raiz, QStringLiteral("tpAmb"));
  r.verAplic = S(raiz, QStringLiteral("verAplic"));
  r.cStat = N(raiz, QStringLiteral("cStat"));
  r.xMotivo = S(raiz, QStringLiteral("xMotivo"));
  r.cUF = raiz.firstChildElement(QStringLiteral("cUF")).isNull() ? N(raiz, QStringLiteral("cOrgao"))
                                                                  : N(raiz, QStringLiteral("cUF"));
  r.dhRecbto = DH(raiz, QStringLiteral("dhRecbto"));
  r.nRec = S(raiz, QStringLiteral("nRec"));
  if (r.nRec.isEmpty())
    r.nRec = S(Filho(raiz, QStringLiteral("infRec")), QStringLiteral("nRec"));
  r.nProt = S(raiz, QStringLiteral("nProt"));
  for (const QDomElement &p : Filhos(raiz, QStringLiteral("protNFe")))
    r.protNFe.append(Protocolo(p));
  for (const QDomElement &e : Filhos(raiz, QStringLiteral("retEvento")))
    r.retEvento.append(RetornoEvento(e));
  // The consultation of a note lists the events SEFAZ holds for it.
  for (const QDomElement &e : Filhos(raiz, QStringLiteral("procEventoNFe")))
    r.retEvento.append(EventoDoElemento(e));
  return r;
}

QString RaizXML(const QString &xml)
{
  QDomDocument doc;
  if (!doc.setContent(xml, true))
    return QString();
  return doc.documentElement().localName();
}

QString ValorXML(const QString &xml, const QString &tag)
{
  QDomDocument doc;
  if (!doc.setContent(xml, true))
    return QString();
  return Descendente(doc.documentElement(), tag).text();
}

QStringList ElementosXML(const QString &xml, const QString &tag)
{
  const QDomDocument doc = Documento(xml);
  QStringList r;
  for (const QDomElement &e : Filhos(doc.documentElement(), tag)) {
    QDomDocument um;
    um.appendChild(um.importNode(e, true));
    r.append(um.toString(-1));
  }
  return r;
}

} // namespace nfe

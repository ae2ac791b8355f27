#include "platform/fiscaldev/DocumentoCFe.h"

#include "core/Exceptions.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace cfe {

namespace {

void ElementoCFe(QXmlStreamWriter &w, const QString &nome, const QString &valor) { w.writeTextElement(nome, valor); }

void ElementoCFeOpcional(QXmlStreamWriter &w, const QString &nome, const QString &valor)
{
  if (!valor.isEmpty())
    w.writeTextElement(nome, valor);
}

QString GrupoIcmsCFe(const TDetCFe &d)
{
  if (!d.CSOSN.isEmpty())
    return d.CSOSN == QLatin1String("900") ? QStringLiteral("ICMSSN900") : QStringLiteral("ICMSSN102");
  static const QStringList isentos = {QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("45"),
                                      QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("60")};
  return isentos.contains(d.CST) ? QStringLiteral("ICMS40") : QStringLiteral("ICMS00");
}

// PIS and COFINS groups of the sale data by CST.
QString GrupoPisCofinsCFe(const QString &prefixo, const QString &cst)
{
  if (cst == QLatin1String("49"))
    return prefixo + QStringLiteral("SN");
  if (cst == QLatin1String("01") || cst == QLatin1String("02") || cst == QLatin1String("05"))
    return prefixo + QStringLiteral("Aliq");
  if (cst == QLatin1String("04") || cst == QLatin1String("06") || cst == QLatin1String("07") ||
      cst == QLatin1String("08") || cst == QLatin1String("09"))
    return prefixo + QStringLiteral("NT");
  return prefixo + QStringLiteral("Outr");
}

void EscreverPisCofinsCFe(QXmlStreamWriter &w, const QString &prefixo, const QString &cst, Currency vBC,
                          Currency p)
{
  w.writeStartElement(prefixo);
  const QString grupo = GrupoPisCofinsCFe(prefixo, cst);
  w.writeStartElement(grupo);
  ElementoCFe(w, QStringLiteral("CST"), cst);
  if (grupo.endsWith(QLatin1String("Aliq")) || grupo.endsWith(QLatin1String("Outr"))) {
    ElementoCFe(w, QStringLiteral("vBC"), vBC.ToFixed(2));
    ElementoCFe(w, u'p' + prefixo, p.ToFixed(4));
  }
  w.writeEndElement();
  w.writeEndElement();
}

Currency ValorCFe(const QString &t)
{
  Currency c;
  if (!Currency::TryParse(t, c))
    throw Exception(QStringLiteral("Valor inválido no CF-e: ") + t);
  return c;
}

} // namespace

QString DigitosChaveCFe(const QString &id) { return id.startsWith(QLatin1String("CFe")) ? id.mid(3) : id; }

QString EscreverDadosVenda(const TCFe &c)
{
  QString xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(3);
  w.writeStartElement(QStringLiteral("CFe"));
  w.writeStartElement(QStringLiteral("infCFe"));
  w.writeAttribute(QStringLiteral("versaoDadosEnt"), c.versaoDadosEnt);
  w.writeStartElement(QStringLiteral("ide"));
  ElementoCFe(w, QStringLiteral("CNPJ"), c.CNPJSH);
  ElementoCFe(w, QStringLiteral("signAC"), c.signAC);
  ElementoCFe(w, QStringLiteral("numeroCaixa"), QString::number(c.numeroCaixa).rightJustified(3, u'0'));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("emit"));
  ElementoCFe(w, QStringLiteral("CNPJ"), c.emitCNPJ);
  ElementoCFe(w, QStringLiteral("IE"), c.emitIE);
  ElementoCFeOpcional(w, QStringLiteral("IM"), c.emitIM);
  ElementoCFeOpcional(w, QStringLiteral("cRegTribISSQN"), c.cRegTribISSQN);
  ElementoCFe(w, QStringLiteral("indRatISSQN"), c.indRatISSQN);
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("dest"));
  if (c.destCNPJCPF.size() == 14)
    ElementoCFe(w, QStringLiteral("CNPJ"), c.destCNPJCPF);
  else
    ElementoCFeOpcional(w, QStringLiteral("CPF"), c.destCNPJCPF);
  ElementoCFeOpcional(w, QStringLiteral("xNome"), c.destNome);
  w.writeEndElement();
  if (!QString(c.entLgr + c.entNro + c.entCpl + c.entBairro + c.entMun + c.entUF).isEmpty()) {
    w.writeStartElement(QStringLiteral("entrega"));
    ElementoCFe(w, QStringLiteral("xLgr"), c.entLgr);
    ElementoCFe(w, QStringLiteral("nro"), c.entNro);
    ElementoCFeOpcional(w, QStringLiteral("xCpl"), c.entCpl);
    ElementoCFe(w, QStringLiteral("xBairro"), c.entBairro);
    ElementoCFe(w, QStringLiteral("xMun"), c.entMun);
    ElementoCFe(w, QStringLiteral("UF"), c.entUF);
    w.writeEndElement();
  }
  for (const TDetCFe &d : c.det) {
    w.writeStartElement(QStringLiteral("det"));
    w.writeAttribute(QStringLiteral("nItem"), QString::number(d.nItem));
    w.writeStartElement(QStringLiteral("prod"));
    ElementoCFe(w, QStringLiteral("cProd"), d.cProd);
    ElementoCFeOpcional(w, QStringLiteral("cEAN"), d.cEAN);
    ElementoCFe(w, QStringLiteral("xProd"), d.xProd);
    ElementoCFeOpcional(w, QStringLiteral("NCM"), d.NCM);
    ElementoCFeOpcional(w, QStringLiteral("CEST"), d.CEST);
    ElementoCFe(w, QStringLiteral("CFOP"), d.CFOP);
    ElementoCFe(w, QStringLiteral("uCom"), d.uCom);
    ElementoCFe(w, QStringLiteral("qCom"), d.qCom.ToFixed(4));
    ElementoCFe(w, QStringLiteral("vUnCom"), d.vUnCom.ToFixed(3));
    ElementoCFe(w, QStringLiteral("indRegra"), d.indRegra);
    if (!d.vDesc.IsZero())
      ElementoCFe(w, QStringLiteral("vDesc"), d.vDesc.ToFixed(2));
    if (!d.vOutro.IsZero())
      ElementoCFe(w, QStringLiteral("vOutro"), d.vOutro.ToFixed(2));
    for (const auto &obs : d.obsFiscoDet) {
      w.writeStartElement(QStringLiteral("obsFiscoDet"));
      w.writeAttribute(QStringLiteral("xCampoDet"), obs.first);
      ElementoCFe(w, QStringLiteral("xTextoDet"), obs.second);
      w.writeEndElement();
    }
    w.writeEndElement(); // prod
    w.writeStartElement(QStringLiteral("imposto"));
    ElementoCFe(w, QStringLiteral("vItem12741"), d.vItem12741.ToFixed(2));
    w.writeStartElement(QStringLiteral("ICMS"));
    const QString grupo = GrupoIcmsCFe(d);
    w.writeStartElement(grupo);
    ElementoCFe(w, QStringLiteral("Orig"), QString::number(d.Orig));
    if (!d.CSOSN.isEmpty()) {
      ElementoCFe(w, QStringLiteral("CSOSN"), d.CSOSN);
      if (grupo == QLatin1String("ICMSSN900"))
        ElementoCFe(w, QStringLiteral("pICMS"), d.pICMS.ToFixed(2));
    } else {
      ElementoCFe(w, QStringLiteral("CST"), d.CST);
      if (grupo == QLatin1String("ICMS00"))
        ElementoCFe(w, QStringLiteral("pICMS"), d.pICMS.ToFixed(2));
    }
    w.writeEndElement();
    w.writeEndElement(); // ICMS
    EscreverPisCofinsCFe(w, QStringLiteral("PIS"), d.cstPIS, d.vBCPIS, d.pPIS);
    EscreverPisCofinsCFe(w, QStringLiteral("COFINS"), d.cstCOFINS, d.vBCCOFINS, d.pCOFINS);
    w.writeEndElement(); // imposto
    w.writeEndElement(); // det
  }
  w.writeStartElement(QStringLiteral("total"));
  if (!c.vDescSubtot.IsZero() || !c.vAcresSubtot.IsZero()) {
    w.writeStartElement(QStringLiteral("DescAcrEntr"));
    if (!c.vDescSubtot.IsZero())
      ElementoCFe(w, QStringLiteral("vDescSubtot"), c.vDescSubtot.ToFixed(2));
    if (!c.vAcresSubtot.IsZero())
      ElementoCFe(w, QStringLiteral("vAcresSubtot"), c.vAcresSubtot.ToFixed(2));
    w.writeEndElement();
  }
  ElementoCFe(w, QStringLiteral("vCFeLei12741"), c.vCFeLei12741.ToFixed(2));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("pgto"));
  for (const TMPCFe &mp : c.pgto) {
    w.writeStartElement(QStringLiteral("MP"));
    ElementoCFe(w, QStringLiteral("cMP"), mp.cMP);
    ElementoCFe(w, QStringLiteral("vMP"), mp.vMP.ToFixed(2));
    ElementoCFeOpcional(w, QStringLiteral("cAdmC"), mp.cAdmC);
    w.writeEndElement();
  }
  w.writeEndElement();
  if (!c.infCpl.isEmpty()) {
    w.writeStartElement(QStringLiteral("infAdic"));
    ElementoCFe(w, QStringLiteral("infCpl"), c.infCpl);
    w.writeEndElement();
  }
  w.writeEndElement(); // infCFe
  w.writeEndElement(); // CFe
  return xml;
}

QString EscreverDadosCancelamento(const QString &chCanc, const QString &CNPJSH, const QString &signAC,
                                  int numeroCaixa)
{
  QString xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(3);
  w.writeStartElement(QStringLiteral("CFeCanc"));
  w.writeStartElement(QStringLiteral("infCFe"));
  w.writeAttribute(QStringLiteral("chCanc"), chCanc);
  w.writeStartElement(QStringLiteral("ide"));
  ElementoCFe(w, QStringLiteral("CNPJ"), CNPJSH);
  ElementoCFe(w, QStringLiteral("signAC"), signAC);
  ElementoCFe(w, QStringLiteral("numeroCaixa"), QString::number(numeroCaixa).rightJustified(3, u'0'));
  w.writeEndElement();
  w.writeEmptyElement(QStringLiteral("emit"));
  w.writeEmptyElement(QStringLiteral("dest"));
  w.writeEmptyElement(QStringLiteral("total"));
  w.writeEndElement();
  w.writeEndElement();
  return xml;
}

TCFe LerCFe(const QString &xml)
{
  TCFe c;
  c.XML = xml;
  QXmlStreamReader r(xml);
  QStringList pilha;
  bool achou = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      const QString nome = r.name().toString();
      pilha << nome;
      const auto atr = r.attributes();
      if (nome == QLatin1String("infCFe")) {
        achou = true;
        c.Id = atr.value(QLatin1String("Id")).toString();
        c.chCanc = atr.value(QLatin1String("chCanc")).toString();
        c.versaoDadosEnt = atr.value(QLatin1String("versaoDadosEnt")).toString();
      } else if (nome == QLatin1String("det")) {
        c.det.append(TDetCFe{});
        c.det.last().nItem = atr.value(QLatin1String("nItem")).toInt();
      } else if (nome == QLatin1String("MP")) {
        c.pgto.append(TMPCFe{});
      } else if (nome == QLatin1String("obsFiscoDet") && !c.det.isEmpty()) {
        c.det.last().obsFiscoDet.append({atr.value(QLatin1String("xCampoDet")).toString(), QString()});
      }
      continue;
    }
    if (r.isEndElement()) {
      if (!pilha.isEmpty())
        pilha.removeLast();
      continue;
    }
    if (!r.isCharacters() || r.isWhitespace() || pilha.size() < 2)
      continue;
    const QString t = r.text().toString();
    const QString nome = pilha.last();
    const QString pai = pilha.at(pilha.size() - 2);
    const QString avo = pilha.size() >= 3 ? pilha.at(pilha.size() - 3) : QString();
    if (pai == QLatin1String("infCFe")) {
      if (nome == QLatin1String("dEmi")) c.dEmiCancelado = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
      else if (nome == QLatin1String("hEmi")) c.hEmiCancelado = QTime::fromString(t, QStringLiteral("HHmmss"));
    } else if (pai == QLatin1String("ide")) {
      if (nome == QLatin1String("CNPJ")) c.CNPJSH = t;
      else if (nome == QLatin1String("signAC")) c.signAC = t;
      else if (nome == QLatin1String("numeroCaixa")) c.numeroCaixa = t.toInt();
      else if (nome == QLatin1String("nCFe")) c.nCFe = t.toInt();
      else if (nome == QLatin1String("dEmi")) c.dEmi = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
      else if (nome == QLatin1String("hEmi")) c.hEmi = QTime::fromString(t, QStringLiteral("HHmmss"));
      else if (nome == QLatin1String("nserieSAT")) c.nserieSAT = t.toLongLong();
    } else if (pai == QLatin1String("emit")) {
      if (nome == QLatin1String("CNPJ")) c.emitCNPJ = t;
      else if (nome == QLatin1String("IE")) c.emitIE = t;
      else if (nome == QLatin1String("IM")) c.emitIM = t;
      else if (nome == QLatin1String("cRegTribISSQN")) c.cRegTribISSQN = t;
      else if (nome == QLatin1String("indRatISSQN")) c.indRatISSQN = t;
    } else if (pai == QLatin1String("dest")) {
      if (nome == QLatin1String("CNPJ") || nome == QLatin1String("CPF")) c.destCNPJCPF = t;
      else if (nome == QLatin1String("xNome")) c.destNome = t;
    } else if (pai == QLatin1String("entrega")) {
      if (nome == QLatin1String("xLgr")) c.entLgr = t;
      else if (nome == QLatin1String("nro")) c.entNro = t;
      else if (nome == QLatin1String("xCpl")) c.entCpl = t;
      else if (nome == QLatin1String("xBairro")) c.entBairro = t;
      else if (nome == QLatin1String("xMun")) c.entMun = t;
      else if (nome == QLatin1String("UF")) c.entUF = t;
    } else if (pai == QLatin1String("prod") && !c.det.isEmpty()) {
      TDetCFe &d = c.det.last();
      if (nome == QLatin1String("cProd")) d.cProd = t;
      else if (nome == QLatin1String("cEAN")) d.cEAN = t;
      else if (nome == QLatin1String("xProd")) d.xProd = t;
      else if (nome == QLatin1String("NCM")) d.NCM = t;
      else if (nome == QLatin1String("CEST")) d.CEST = t;
      else if (nome == QLatin1String("CFOP")) d.CFOP = t;
      else if (nome == QLatin1String("uCom")) d.uCom = t;
      else if (nome == QLatin1String("qCom")) d.qCom = ValorCFe(t);
      else if (nome == QLatin1String("vUnCom")) d.vUnCom = ValorCFe(t);
      else if (nome == QLatin1String("indRegra")) d.indRegra = t;
      else if (nome == QLatin1String("vDesc")) d.vDesc = ValorCFe(t);
      else if (nome == QLatin1String("vOutro")) d.vOutro = ValorCFe(t);
    } else if (pai == QLatin1String("obsFiscoDet") && !c.det.isEmpty() && !c.det.last().obsFiscoDet.isEmpty()) {
      c.det.last().obsFiscoDet.last().second = t;
    } else if (pai == QLatin1String("imposto") && nome == QLatin1String("vItem12741") && !c.det.isEmpty()) {
      c.det.last().vItem12741 = ValorCFe(t);
    } else if (avo == QLatin1String("ICMS") && !c.det.isEmpty()) {
      TDetCFe &d = c.det.last();
      if (nome == QLatin1String("Orig")) d.Orig = t.toInt();
      else if (nome == QLatin1String("CST")) d.CST = t;
      else if (nome == QLatin1String("CSOSN")) d.CSOSN = t;
      else if (nome == QLatin1String("pICMS")) d.pICMS = ValorCFe(t);
    } else if (avo == QLatin1String("PIS") && !c.det.isEmpty()) {
      TDetCFe &d = c.det.last();
      if (nome == QLatin1String("CST")) d.cstPIS = t;
      else if (nome == QLatin1String("vBC")) d.vBCPIS = ValorCFe(t);
      else if (nome == QLatin1String("pPIS")) d.pPIS = ValorCFe(t);
    } else if (avo == QLatin1String("COFINS") && !c.det.isEmpty()) {
      TDetCFe &d = c.det.last();
      if (nome == QLatin1String("CST")) d.cstCOFINS = t;
      else if (nome == QLatin1String("vBC")) d.vBCCOFINS = ValorCFe(t);
      else if (nome == QLatin1String("pCOFINS")) d.pCOFINS = ValorCFe(t);
    } else if (pai == QLatin1String("DescAcrEntr")) {
      if (nome == QLatin1String("vDescSubtot")) c.vDescSubtot = ValorCFe(t);
      else if (nome == QLatin1String("vAcresSubtot")) c.vAcresSubtot = ValorCFe(t);
    } else if (pai == QLatin1String("total")) {
      if (nome == QLatin1String("vCFeLei12741")) c.vCFeLei12741 = ValorCFe(t);
      else if (nome == QLatin1String("vCFe")) c.vCFe = ValorCFe(t);
    } else if (pai == QLatin1String("MP") && !c.pgto.isEmpty()) {
      if (nome == QLatin1String("cMP")) c.pgto.last().cMP = t;
      else if (nome == QLatin1String("vMP")) c.pgto.last().vMP = ValorCFe(t);
      else if (nome == QLatin1String("cAdmC")) c.pgto.last().cAdmC = t;
    } else if (pai == QLatin1String("infAdic") && nome == QLatin1String("infCpl")) {
      c.infCpl = t;
    }
  }
  if (r.hasError())
    throw Exception(QStringLiteral("CF-e inválido: ") + r.errorString());
  if (!achou)
    throw Exception(QStringLiteral("CF-e inválido: sem infCFe."));
  return c;
}

} // namespace cfe

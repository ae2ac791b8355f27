#include "platform/nfe/EscritorNFe.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/nfe/ChaveNFe.h"

#include <QXmlStreamWriter>

namespace nfe {

namespace {

const QString kVersao400 = QStringLiteral("4.00");

// The signed text without its XML declaration, to be put inside another element.
QString SemDeclaracao(const QString &xml)
{
  QString s = xml.trimmed();
  if (s.startsWith(QStringLiteral("<?xml"))) {
    const qsizetype fim = s.indexOf(QStringLiteral("?>"));
    s = s.mid(fim + 2).trimmed();
  }
  return s;
}

QString Zeros(int valor, int largura)
{
  return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

class Escritor
{
public:
  explicit Escritor(const TOpcoesEscrita &opcoes = {}) : fOpcoes(opcoes), w(&fTexto) {}

  QString Texto() const { return fTexto; }

  void Abrir(const QString &tag) { w.writeStartElement(tag); }
  void AbrirRaiz(const QString &tag, const QString &versao)
  {
    w.writeStartElement(tag);
    w.writeDefaultNamespace(kNamespaceNFe);
    if (!versao.isEmpty())
      w.writeAttribute(QStringLiteral("versao"), versao);
  }
  void Atributo(const QString &nome, const QString &valor) { w.writeAttribute(nome, valor); }
  void Fechar() { w.writeEndElement(); }

  // Required: written even when empty.
  void R(const QString &tag, const QString &texto) { w.writeTextElement(tag, LimparTexto(texto, fOpcoes.retirarAcentos)); }
  void R(const QString &tag, int valor) { w.writeTextElement(tag, QString::number(valor)); }
  // Optional: left out when empty.
  void T(const QString &tag, const QString &texto)
  {
    const QString limpo = LimparTexto(texto, fOpcoes.retirarAcentos);
    if (!limpo.isEmpty())
      w.writeTextElement(tag, limpo);
  }
  void D(const QString &tag, const Currency &valor, int casas) { w.writeTextElement(tag, Decimal(valor, casas)); }
  void D(const QString &tag, const std::optional<Currency> &valor, int casas)
  {
    if (valor)
      D(tag, *valor, casas);
  }
  void I(const QString &tag, const std::optional<int> &valor)
  {
    if (valor)
      R(tag, *valor);
  }
  void DH(const QString &tag, const QDateTime &momento)
  {
    if (momento.isValid())
      w.writeTextElement(tag, DataHoraUTC(momento));
  }
  void Campos(const QList<TCampo> &campos)
  {
    for (const TCampo &c : campos)
      R(c.tag, c.valor);
  }

  bool retirarAcentos() const { return fOpcoes.retirarAcentos; }

private:
  TOpcoesEscrita fOpcoes;
  QString fTexto;

public:
  QXmlStreamWriter w;
};

void Endereco(Escritor &e, const QString &tag, const TEndereco &end, bool emitente)
{
  e.Abrir(tag);
  e.R(QStringLiteral("xLgr"), end.xLgr);
  e.R(QStringLiteral("nro"), end.nro);
  e.T(QStringLiteral("xCpl"), end.xCpl);
  e.R(QStringLiteral("xBairro"), end.xBairro);
  e.R(QStringLiteral("cMun"), end.cMun);
  e.R(QStringLiteral("xMun"), end.xMun);
  e.R(QStringLiteral("UF"), end.UF);
  if (emitente)
    e.R(QStringLiteral("CEP"), end.CEP);
  else
    e.T(QStringLiteral("CEP"), end.CEP);
  e.T(QStringLiteral("cPais"), end.cPais);
  e.T(QStringLiteral("xPais"), end.xPais);
  e.T(QStringLiteral("fone"), end.fone);
  e.Fechar();
}

void Ide(Escritor &e, const TNFe &nfe)
{
  const TIde &i = nfe.ide;
  e.Abrir(QStringLiteral("ide"));
  e.R(QStringLiteral("cUF"), i.cUF);
  e.R(QStringLiteral("cNF"), i.cNF);
  e.R(QStringLiteral("natOp"), i.natOp);
  if (nfe.versao == TVersaoDF::v310)
    e.I(QStringLiteral("indPag"), i.indPag);
  e.R(QStringLiteral("mod"), int(i.mod));
  e.R(QStringLiteral("serie"), i.serie);
  e.R(QStringLiteral("nNF"), i.nNF);
  e.DH(QStringLiteral("dhEmi"), i.dhEmi);
  e.DH(QStringLiteral("dhSaiEnt"), i.dhSaiEnt);
  e.R(QStringLiteral("tpNF"), i.tpNF);
  e.R(QStringLiteral("idDest"), i.idDest);
  e.R(QStringLiteral("cMunFG"), i.cMunFG);
  e.R(QStringLiteral("tpImp"), i.tpImp);
  e.R(QStringLiteral("tpEmis"), i.tpEmis);
  e.R(QStringLiteral("cDV"), i.cDV);
  e.R(QStringLiteral("tpAmb"), i.tpAmb);
  e.R(QStringLiteral("finNFe"), i.finNFe);
  e.R(QStringLiteral("indFinal"), i.indFinal);
  e.R(QStringLiteral("indPres"), i.indPres);
  e.I(QStringLiteral("indIntermed"), i.indIntermed);
  e.R(QStringLiteral("procEmi"), i.procEmi);
  e.R(QStringLiteral("verProc"), i.verProc);
  if (i.dhCont.isValid()) {
    e.DH(QStringLiteral("dhCont"), i.dhCont);
    e.R(QStringLiteral("xJust"), i.xJust);
  }
  for (const TNFRef &r : i.NFref) {
    e.Abrir(QStringLiteral("NFref"));
    if (!r.refNFe.isEmpty()) {
      e.R(QStringLiteral("refNFe"), r.refNFe);
    } else if (!r.refNF.mod.isEmpty()) {
      const TNFRef::TRefNF &n = r.refNF;
      e.Abrir(n.produtor ? QStringLiteral("refNFP") : QStringLiteral("refNF"));
      e.R(QStringLiteral("cUF"), n.cUF);
      e.R(QStringLiteral("AAMM"), n.AAMM);
      if (!n.CPF.isEmpty())
        e.R(QStringLiteral("CPF"), n.CPF);
      else
        e.R(QStringLiteral("CNPJ"), n.CNPJ);
      if (n.produtor)
        e.R(QStringLiteral("IE"), n.IE);
      e.R(QStringLiteral("mod"), n.mod);
      e.R(QStringLiteral("serie"), n.serie);
      e.R(QStringLiteral("nNF"), n.nNF);
      e.Fechar();
    } else {
      e.Abrir(QStringLiteral("refECF"));
      e.R(QStringLiteral("mod"), r.refECF.mod);
      e.R(QStringLiteral("nECF"), r.refECF.nECF);
      e.R(QStringLiteral("nCOO"), r.refECF.nCOO);
      e.Fechar();
    }
    e.Fechar();
  }
  e.Fechar();
}

void Imposto(Escritor &e, const TGrupoImposto &g, const QString &tag)
{
  if (g.Vazio())
    return;
  e.Abrir(tag);
  e.Campos(g.cabecalho);
  if (g.grupo == tag) {
    // A group without a situation level (II, ICMSUFDest).
    e.Campos(g.campos);
  } else {
    e.Abrir(g.grupo);
    e.Campos(g.campos);
    e.Fechar();
  }
  e.Fechar();
}

void DeclaracaoImportacao(Escritor &e, const TDI &di)
{
  const QString data = QStringLiteral("yyyy-MM-dd");
  e.Abrir(QStringLiteral("DI"));
  e.R(QStringLiteral("nDI"), di.nDI);
  e.R(QStringLiteral("dDI"), di.dDI.toString(data));
  e.R(QStringLiteral("xLocDesemb"), di.xLocDesemb);
  e.R(QStringLiteral("UFDesemb"), di.UFDesemb);
  e.R(QStringLiteral("dDesemb"), di.dDesemb.toString(data));
  e.R(QStringLiteral("tpViaTransp"), di.tpViaTransp);
  e.D(QStringLiteral("vAFRMM"), di.vAFRMM, 2);
  e.R(QStringLiteral("tpIntermedio"), di.tpIntermedio);
  e.T(QStringLiteral("CNPJ"), di.CNPJ);
  e.T(QStringLiteral("UFTerceiro"), di.UFTerceiro);
  e.R(QStringLiteral("cExportador"), di.cExportador);
  for (const TAdicao &a : di.adi) {
    e.Abrir(QStringLiteral("adi"));
    e.T(QStringLiteral("nAdicao"), a.nAdicao);
    e.R(QStringLiteral("nSeqAdic"), a.nSeqAdic);
    e.R(QStringLiteral("cFabricante"), a.cFabricante);
    if (a.vDescDI && !a.vDescDI->IsZero())
      e.D(QStringLiteral("vDescDI"), *a.vDescDI, 2);
    e.Fechar();
  }
  e.Fechar();
}

void Veiculo(Escritor &e, const TVeicProd &v)
{
  e.Abrir(QStringLiteral("veicProd"));
  const QList<std::pair<const char *, const QString *>> campos = {
      {"tpOp", &v.tpOp}, {"chassi", &v.chassi}, {"cCor", &v.cCor}, {"xCor", &v.xCor}, {"pot", &v.pot},
      {"cilin", &v.cilin}, {"pesoL", &v.pesoL}, {"pesoB", &v.pesoB}, {"nSerie", &v.nSerie}, {"tpComb", &v.tpComb},
      {"nMotor", &v.nMotor}, {"CMT", &v.CMT}, {"dist", &v.dist}, {"anoMod", &v.anoMod}, {"anoFab", &v.anoFab},
      {"tpPint", &v.tpPint}, {"tpVeic", &v.tpVeic}, {"espVeic", &v.espVeic}, {"VIN", &v.VIN},
      {"condVeic", &v.condVeic}, {"cMod", &v.cMod}, {"cCorDENATRAN", &v.cCorDENATRAN}, {"lota", &v.lota},
      {"tpRest", &v.tpRest}};
  for (const auto &[tag, valor] : campos)
    e.R(QLatin1String(tag), *valor);
  e.Fechar();
}

void Combustivel(Escritor &e, const TComb &c)
{
  e.Abrir(QStringLiteral("comb"));
  e.R(QStringLiteral("cProdANP"), c.cProdANP);
  e.R(QStringLiteral("descANP"), c.descANP);
  e.D(QStringLiteral("pGLP"), c.pGLP, 4);
  e.D(QStringLiteral("pGNn"), c.pGNn, 4);
  e.D(QStringLiteral("pGNi"), c.pGNi, 4);
  e.D(QStringLiteral("vPart"), c.vPart, 2);
  e.T(QStringLiteral("CODIF"), c.CODIF);
  e.D(QStringLiteral("qTemp"), c.qTemp, 4);
  e.R(QStringLiteral("UFCons"), c.UFCons);
  if (c.CIDE) {
    e.Abrir(QStringLiteral("CIDE"));
    e.D(QStringLiteral("qBCProd"), c.CIDE->qBCProd, 4);
    e.D(QStringLiteral("vAliqProd"), c.CIDE->vAliqProd, 4);
    e.D(QStringLiteral("vCIDE"), c.CIDE->vCIDE, 2);
    e.Fechar();
  }
  e.Fechar();
}

void Det(Escritor &e, const TNFe &nfe, const TDet &d)
{
  e.Abrir(QStringLiteral("det"));
  e.Atributo(QStringLiteral("nItem"), QString::number(d.nItem));
  const TProd &p = d.prod;
  e.Abrir(QStringLiteral("prod"));
  e.R(QStringLiteral("cProd"), p.cProd);
  e.R(QStringLiteral("cEAN"), p.cEAN);
  e.R(QStringLiteral("xProd"), p.xProd);
  e.R(QStringLiteral("NCM"), p.NCM);
  e.T(QStringLiteral("CEST"), p.CEST);
  e.R(QStringLiteral("CFOP"), p.CFOP);
  e.R(QStringLiteral("uCom"), p.uCom);
  e.D(QStringLiteral("qCom"), p.qCom, 4);
  e.D(QStringLiteral("vUnCom"), p.vUnCom, 4);
  e.D(QStringLiteral("vProd"), p.vProd, 2);
  e.R(QStringLiteral("cEANTrib"), p.cEANTrib);
  e.R(QStringLiteral("uTrib"), p.uTrib);
  e.D(QStringLiteral("qTrib"), p.qTrib, 4);
  if (!p.vUnTribTexto.isEmpty())
    e.R(QStringLiteral("vUnTrib"), p.vUnTribTexto);
  else
    e.D(QStringLiteral("vUnTrib"), p.vUnTrib, 4);
  e.D(QStringLiteral("vFrete"), p.vFrete, 2);
  e.D(QStringLiteral("vSeg"), p.vSeg, 2);
  e.D(QStringLiteral("vDesc"), p.vDesc, 2);
  e.D(QStringLiteral("vOutro"), p.vOutro, 2);
  e.R(QStringLiteral("indTot"), p.indTot);
  for (const TDI &di : p.DI)
    DeclaracaoImportacao(e, di);
  e.T(QStringLiteral("xPed"), p.xPed);
  e.T(QStringLiteral("nItemPed"), p.nItemPed);
  if (p.veicProd)
    Veiculo(e, *p.veicProd);
  else if (p.comb)
    Combustivel(e, *p.comb);
  e.Fechar();

  const TImposto &i = d.imposto;
  e.Abrir(QStringLiteral("imposto"));
  e.D(QStringLiteral("vTotTrib"), i.vTotTrib, 2);
  Imposto(e, i.ICMS, QStringLiteral("ICMS"));
  Imposto(e, i.IPI, QStringLiteral("IPI"));
  Imposto(e, i.II, QStringLiteral("II"));
  Imposto(e, i.PIS, QStringLiteral("PIS"));
  Imposto(e, i.COFINS, QStringLiteral("COFINS"));
  Imposto(e, i.ICMSUFDest, QStringLiteral("ICMSUFDest"));
  e.Fechar();
  e.T(QStringLiteral("infAdProd"), d.infAdProd);
  e.Fechar();
  Q_UNUSED(nfe);
}

void Total(Escritor &e, const TICMSTot &t)
{
  e.Abrir(QStringLiteral("total"));
  e.Abrir(QStringLiteral("ICMSTot"));
  e.D(QStringLiteral("vBC"), t.vBC, 2);
  e.D(QStringLiteral("vICMS"), t.vICMS, 2);
  e.D(QStringLiteral("vICMSDeson"), t.vICMSDeson, 2);
  e.D(QStringLiteral("vFCPUFDest"), t.vFCPUFDest, 2);
  e.D(QStringLiteral("vICMSUFDest"), t.vICMSUFDest, 2);
  e.D(QStringLiteral("vICMSUFRemet"), t.vICMSUFRemet, 2);
  e.D(QStringLiteral("vFCP"), t.vFCP, 2);
  e.D(QStringLiteral("vBCST"), t.vBCST, 2);
  e.D(QStringLiteral("vST"), t.vST, 2);
  e.D(QStringLiteral("vFCPST"), t.vFCPST, 2);
  e.D(QStringLiteral("vFCPSTRet"), t.vFCPSTRet, 2);
  e.D(QStringLiteral("vProd"), t.vProd, 2);
  e.D(QStringLiteral("vFrete"), t.vFrete, 2);
  e.D(QStringLiteral("vSeg"), t.vSeg, 2);
  e.D(QStringLiteral("vDesc"), t.vDesc, 2);
  e.D(QStringLiteral("vII"), t.vII, 2);
  e.D(QStringLiteral("vIPI"), t.vIPI, 2);
  e.D(QStringLiteral("vIPIDevol"), t.vIPIDevol, 2);
  e.D(QStringLiteral("vPIS"), t.vPIS, 2);
  e.D(QStringLiteral("vCOFINS"), t.vCOFINS, 2);
  e.D(QStringLiteral("vOutro"), t.vOutro, 2);
  e.D(QStringLiteral("vNF"), t.vNF, 2);
  e.D(QStringLiteral("vTotTrib"), t.vTotTrib, 2);
  e.Fechar();
  e.Fechar();
}

void Transp(Escritor &e, const TTransp &t)
{
  e.Abrir(QStringLiteral("transp"));
  e.R(QStringLiteral("modFrete"), t.modFrete);
  if (!t.transporta.Vazio()) {
    const auto &r = t.transporta;
    e.Abrir(QStringLiteral("transporta"));
    e.T(QStringLiteral("CNPJ"), r.CNPJ);
    if (r.CNPJ.isEmpty())
      e.T(QStringLiteral("CPF"), r.CPF);
    e.T(QStringLiteral("xNome"), r.xNome);
    e.T(QStringLiteral("IE"), r.IE);
    e.T(QStringLiteral("xEnder"), r.xEnder);
    e.T(QStringLiteral("xMun"), r.xMun);
    e.T(QStringLiteral("UF"), r.UF);
    e.Fechar();
  }
  if (t.veicTransp) {
    e.Abrir(QStringLiteral("veicTransp"));
    e.R(QStringLiteral("placa"), t.veicTransp->placa);
    e.T(QStringLiteral("UF"), t.veicTransp->UF);
    e.T(QStringLiteral("RNTC"), t.veicTransp->RNTC);
    e.Fechar();
  }
  for (const TVol &v : t.vol) {
    e.Abrir(QStringLiteral("vol"));
    e.I(QStringLiteral("qVol"), v.qVol);
    e.T(QStringLiteral("esp"), v.esp);
    e.T(QStringLiteral("marca"), v.marca);
    e.T(QStringLiteral("nVol"), v.nVol);
    e.D(QStringLiteral("pesoL"), v.pesoL, 3);
    e.D(QStringLiteral("pesoB"), v.pesoB, 3);
    e.Fechar();
  }
  e.Fechar();
}

void Cobr(Escritor &e, const TCobr &c)
{
  if (c.Vazio())
    return;
  e.Abrir(QStringLiteral("cobr"));
  if (!c.nFat.isEmpty() || c.vOrig || c.vDescFat || c.vLiq) {
    e.Abrir(QStringLiteral("fat"));
    e.T(QStringLiteral("nFat"), c.nFat);
    e.D(QStringLiteral("vOrig"), c.vOrig, 2);
    e.D(QStringLiteral("vDesc"), c.vDescFat, 2);
    e.D(QStringLiteral("vLiq"), c.vLiq, 2);
    e.Fechar();
  }
  for (const TDup &d : c.dup) {
    e.Abrir(QStringLiteral("dup"));
    e.T(QStringLiteral("nDup"), d.nDup);
    if (d.dVenc.isValid())
      e.R(QStringLiteral("dVenc"), d.dVenc.toString(QStringLiteral("yyyy-MM-dd")));
    e.D(QStringLiteral("vDup"), d.vDup, 2);
    e.Fechar();
  }
  e.Fechar();
}

void Pag(Escritor &e, const TNFe &nfe)
{
  const TPag &p = nfe.pag;
  if (nfe.versao == TVersaoDF::v310 && p.detPag.isEmpty())
    return;
  e.Abrir(QStringLiteral("pag"));
  for (const TDetPag &d : p.detPag) {
    e.Abrir(QStringLiteral("detPag"));
    e.I(QStringLiteral("indPag"), d.indPag);
    e.R(QStringLiteral("tPag"), d.tPag);
    e.T(QStringLiteral("xPag"), d.xPag);
    e.D(QStringLiteral("vPag"), d.vPag, 2);
    if (d.tpIntegra) {
      e.Abrir(QStringLiteral("card"));
      e.R(QStringLiteral("tpIntegra"), *d.tpIntegra);
      e.T(QStringLiteral("CNPJ"), d.CNPJ);
      e.T(QStringLiteral("tBand"), d.tBand);
      e.T(QStringLiteral("cAut"), d.cAut);
      e.Fechar();
    }
    e.Fechar();
  }
  e.D(QStringLiteral("vTroco"), p.vTroco, 2);
  e.Fechar();
}

void InfAdic(Escritor &e, const TInfAdic &a)
{
  if (a.infAdFisco.isEmpty() && a.infCpl.isEmpty() && a.obsCont.isEmpty())
    return;
  e.Abrir(QStringLiteral("infAdic"));
  e.T(QStringLiteral("infAdFisco"), a.infAdFisco);
  e.T(QStringLiteral("infCpl"), a.infCpl);
  for (const TObs &o : a.obsCont) {
    e.Abrir(QStringLiteral("obsCont"));
    e.Atributo(QStringLiteral("xCampo"), LimparTexto(o.xCampo, e.retirarAcentos()));
    e.R(QStringLiteral("xTexto"), o.xTexto);
    e.Fechar();
  }
  e.Fechar();
}

void Cabecalho(QXmlStreamWriter &w)
{
  w.setAutoFormatting(false);
}

} // namespace

QString LimparTexto(const QString &texto, bool retirarAcentos)
{
  QString s = texto;
  s.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  s.replace(u'\n', u';');
  s.replace(u'\r', u';');
  if (retirarAcentos) {
    // Decomposed, an accented letter is its base letter and a combining mark, which is dropped.
    const QString decomposto = s.normalized(QString::NormalizationForm_D);
    s.clear();
    for (QChar c : decomposto)
      if (c.category() != QChar::Mark_NonSpacing)
        s += c;
  }
  QString r;
  r.reserve(s.size());
  for (QChar c : s) {
    if (c == u'\t')
      r += u' ';
    else if (c.unicode() >= 0x20 && c.unicode() <= 0xFF && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0))
      r += c;
  }
  return r.trimmed();
}

QString Decimal(const Currency &valor, int casas)
{
  return valor.ToFixed(casas);
}

QString DataHoraUTC(const QDateTime &momento)
{
  const int desvio = momento.offsetFromUtc();
  const int minutos = std::abs(desvio) / 60;
  return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (desvio < 0 ? u'-' : u'+') +
         QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QDateTime LerDataHoraUTC(const QString &texto)
{
  return QDateTime::fromString(texto.trimmed(), Qt::ISODate);
}

QString CondicaoUsoCCe()
{
  return QStringLiteral(
      "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
      "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
      "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
      "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
      "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");
}

void PreencherChave(TNFe &nfe)
{
  const TIde &i = nfe.ide;
  QString doc = nfe.emitente.CNPJ.isEmpty() ? nfe.emitente.CPF : nfe.emitente.CNPJ;
  doc = doc.toUpper().rightJustified(14, u'0');
  const QString base = QString::number(i.cUF) + i.dhEmi.toString(QStringLiteral("yyMM")) + doc + Zeros(int(i.mod), 2) +
                       Zeros(i.serie, 3) + Zeros(i.nNF, 9) + QString::number(i.tpEmis) + i.cNF.rightJustified(8, u'0');
  const QString dv = TValidaChaveNFe::DigitoVerificador(base);
  nfe.ide.cDV = dv.toInt();
  nfe.Id = QStringLiteral("NFe") + base + dv;
}

Currency SomaIcmsItens(const TNFe &nfe, QStringView campo)
{
  Currency soma;
  for (const TDet &d : nfe.det)
    for (const TCampo &c : d.imposto.ICMS.campos)
      if (c.tag == campo)
        soma += Currency::Parse(c.valor);
  return soma;
}

QString EscreverNFe(const TNFe &nfe, const TOpcoesEscrita &opcoes)
{
  if (nfe.Id.isEmpty())
    throw EParamError(QStringLiteral("A NF-e não tem chave de acesso."));
  Escritor e(opcoes);
  Cabecalho(e.w);
  e.AbrirRaiz(QStringLiteral("NFe"), QString());
  e.Abrir(QStringLiteral("infNFe"));
  e.Atributo(QStringLiteral("versao"), nfe.versao == TVersaoDF::v310 ? QStringLiteral("3.10") : kVersao400);
  e.Atributo(QStringLiteral("Id"), nfe.Id);
  Ide(e, nfe);

  const TEmit &m = nfe.emitente;
  e.Abrir(QStringLiteral("emit"));
  if (!m.CNPJ.isEmpty())
    e.R(QStringLiteral("CNPJ"), m.CNPJ);
  else
    e.R(QStringLiteral("CPF"), m.CPF);
  e.R(QStringLiteral("xNome"), m.xNome);
  e.T(QStringLiteral("xFant"), m.xFant);
  Endereco(e, QStringLiteral("enderEmit"), m.enderEmit, true);
  e.R(QStringLiteral("IE"), m.IE);
  e.T(QStringLiteral("IEST"), m.IEST);
  if (!m.IM.isEmpty()) {
    e.R(QStringLiteral("IM"), m.IM);
    e.T(QStringLiteral("CNAE"), m.CNAE);
  }
  e.R(QStringLiteral("CRT"), m.CRT);
  e.Fechar();

  if (nfe.dest) {
    const TDest &d = *nfe.dest;
    e.Abrir(QStringLiteral("dest"));
    if (!d.CNPJ.isEmpty())
      e.R(QStringLiteral("CNPJ"), d.CNPJ);
    else if (!d.CPF.isEmpty())
      e.R(QStringLiteral("CPF"), d.CPF);
    else
      e.R(QStringLiteral("idEstrangeiro"), d.idEstrangeiro);
    e.T(QStringLiteral("xNome"), d.xNome);
    if (d.enderDest)
      Endereco(e, QStringLiteral("enderDest"), *d.enderDest, false);
    e.R(QStringLiteral("indIEDest"), d.indIEDest);
    e.T(QStringLiteral("IE"), d.IE);
    e.T(QStringLiteral("ISUF"), d.ISUF);
    e.T(QStringLiteral("IM"), d.IM);
    e.T(QStringLiteral("email"), d.email);
    e.Fechar();
  }
  for (const TAutXML &a : nfe.autXML) {
    e.Abrir(QStringLiteral("autXML"));
    if (!a.CNPJ.isEmpty())
      e.R(QStringLiteral("CNPJ"), a.CNPJ);
    else
      e.R(QStringLiteral("CPF"), a.CPF);
    e.Fechar();
  }
  for (const TDet &d : nfe.det)
    Det(e, nfe, d);
  Total(e, nfe.total);
  Transp(e, nfe.transp);
  Cobr(e, nfe.cobr);
  Pag(e, nfe);
  InfAdic(e, nfe.infAdic);
  if (nfe.exporta) {
    e.Abrir(QStringLiteral("exporta"));
    e.R(QStringLiteral("UFSaidaPais"), nfe.exporta->UFSaidaPais);
    e.R(QStringLiteral("xLocExporta"), nfe.exporta->xLocExporta);
    e.T(QStringLiteral("xLocDespacho"), nfe.exporta->xLocDespacho);
    e.Fechar();
  }
  if (!nfe.infRespTec.Vazio()) {
    const TInfRespTec &r = nfe.infRespTec;
    e.Abrir(QStringLiteral("infRespTec"));
    e.R(QStringLiteral("CNPJ"), r.CNPJ);
    e.R(QStringLiteral("xContato"), r.xContato);
    e.R(QStringLiteral("email"), r.email);
    e.R(QStringLiteral("fone"), r.fone);
    e.Fechar();
  }
  e.Fechar(); // infNFe
  if (!nfe.qrCode.isEmpty()) {
    e.Abrir(QStringLiteral("infNFeSupl"));
    // The query address holds no character the escaping would change but "&", which it escapes.
    e.w.writeTextElement(QStringLiteral("qrCode"), nfe.qrCode);
    e.w.writeTextElement(QStringLiteral("urlChave"), nfe.urlChave);
    e.Fechar();
  }
  e.Fechar(); // NFe
  return e.Texto();
}

QString EscreverEnviNFe(qint64 idLote, bool sincrono, const QStringList &nfesAssinadas)
{
  QString r = QStringLiteral("<enviNFe xmlns=\"") + kNamespaceNFe + QStringLiteral("\" versao=\"4.00\"><idLote>") +
              QString::number(idLote) + QStringLiteral("</idLote><indSinc>") + (sincrono ? u'1' : u'0') +
              QStringLiteral("</indSinc>");
  for (const QString &n : nfesAssinadas)
    r += SemDeclaracao(n);
  return r + QStringLiteral("</enviNFe>");
}

namespace {

void Protocolo(Escritor &e, const TProtocolo &p, const QString &raiz, const QString &versao)
{
  e.Abrir(raiz);
  e.Atributo(QStringLiteral("versao"), versao);
  e.Abrir(QStringLiteral("infProt"));
  e.R(QStringLiteral("tpAmb"), p.tpAmb);
  e.R(QStringLiteral("verAplic"), p.verAplic);
  e.R(QStringLiteral("chNFe"), p.chNFe);
  e.DH(QStringLiteral("dhRecbto"), p.dhRecbto);
  e.T(QStringLiteral("nProt"), p.nProt);
  e.T(QStringLiteral("digVal"), p.digVal);
  e.R(QStringLiteral("cStat"), p.cStat);
  e.R(QStringLiteral("xMotivo"), p.xMotivo);
  e.Fechar();
  e.Fechar();
}

} // namespace

QString EscreverNFeProc(const QString &nfeAssinada, const TProtocolo &protocolo)
{
  Escritor e;
  Protocolo(e, protocolo, QStringLiteral("protNFe"), kVersao400);
  return QStringLiteral("<nfeProc xmlns=\"") + kNamespaceNFe + QStringLiteral("\" versao=\"4.00\">") +
         SemDeclaracao(nfeAssinada) + e.Texto() + QStringLiteral("</nfeProc>");
}

QString InserirInfNFeSupl(const QString &nfeAssinada, const QString &qrCode, const QString &urlChave)
{
  Escritor e;
  e.Abrir(QStringLiteral("infNFeSupl"));
  e.w.writeTextElement(QStringLiteral("qrCode"), qrCode);
  e.w.writeTextElement(QStringLiteral("urlChave"), urlChave);
  e.Fechar();
  QString s = nfeAssinada;
  const qsizetype pos = s.indexOf(QStringLiteral("</infNFe>"));
  if (pos < 0)
    throw EParamError(QStringLiteral("XML da NF-e sem o grupo infNFe."));
  s.insert(pos + 9, e.Texto());
  return s;
}

QString IdEvento(const TEvento &evento)
{
  return QStringLiteral("ID") + QString::number(int(evento.tpEvento)) + evento.chNFe + Zeros(evento.nSeqEvento, 2);
}

QString EscreverEvento(const TEvento &ev, const TOpcoesEscrita &opcoes)
{
  Escritor e(opcoes);
  e.AbrirRaiz(QStringLiteral("evento"), QStringLiteral("1.00"));
  e.Abrir(QStringLiteral("infEvento"));
  e.Atributo(QStringLiteral("Id"), IdEvento(ev));
  e.R(QStringLiteral("cOrgao"), ev.cOrgao);
  e.R(QStringLiteral("tpAmb"), ev.tpAmb);
  if (!ev.CNPJ.isEmpty())
    e.R(QStringLiteral("CNPJ"), ev.CNPJ);
  else
    e.R(QStringLiteral("CPF"), ev.CPF);
  e.R(QStringLiteral("chNFe"), ev.chNFe);
  e.DH(QStringLiteral("dhEvento"), ev.dhEvento);
  e.R(QStringLiteral("tpEvento"), int(ev.tpEvento));
  e.R(QStringLiteral("nSeqEvento"), ev.nSeqEvento);
  e.R(QStringLiteral("verEvento"), ev.verEvento);
  e.Abrir(QStringLiteral("detEvento"));
  e.Atributo(QStringLiteral("versao"), QStringLiteral("1.00"));
  if (ev.tpEvento == TTipoEvento::Cancelamento) {
    e.R(QStringLiteral("descEvento"), QStringLiteral("Cancelamento"));
    e.R(QStringLiteral("nProt"), ev.nProt);
    e.R(QStringLiteral("xJust"), ev.xJust);
  } else if (ev.tpEvento != TTipoEvento::CCe) {
    e.R(QStringLiteral("descEvento"), ev.tpEvento == TTipoEvento::ConfirmacaoOperacao       ? QStringLiteral("Confirmacao da Operacao")
                                      : ev.tpEvento == TTipoEvento::CienciaOperacao         ? QStringLiteral("Ciencia da Operacao")
                                      : ev.tpEvento == TTipoEvento::DesconhecimentoOperacao ? QStringLiteral("Desconhecimento da Operacao")
                                                                                            : QStringLiteral("Operacao nao Realizada"));
    if (ev.tpEvento == TTipoEvento::OperacaoNaoRealizada)
      e.R(QStringLiteral("xJust"), ev.xJust);
  } else {
    e.R(QStringLiteral("descEvento"), QStringLiteral("Carta de Correcao"));
    e.R(QStringLiteral("xCorrecao"), ev.xCorrecao);
    e.R(QStringLiteral("xCondUso"), ev.xCondUso.isEmpty() ? CondicaoUsoCCe() : ev.xCondUso);
  }
  e.Fechar();
  e.Fechar();
  e.Fechar();
  return e.Texto();
}

QString EscreverEnvEvento(qint64 idLote, const QStringList &eventosAssinados)
{
  QString r = QStringLiteral("<envEvento xmlns=\"") + kNamespaceNFe + QStringLiteral("\" versao=\"1.00\"><idLote>") +
              QString::number(idLote) + QStringLiteral("</idLote>");
  for (const QString &ev : eventosAssinados)
    r += SemDeclaracao(ev);
  return r + QStringLiteral("</envEvento>");
}

namespace {

void RetEvento(Escritor &e, const TEvento &ev)
{
  e.Abrir(QStringLiteral("retEvento"));
  e.Atributo(QStringLiteral("versao"), QStringLiteral("1.00"));
  e.Abrir(QStringLiteral("infEvento"));
  e.R(QStringLiteral("tpAmb"), ev.retEvento.tpAmb);
  e.R(QStringLiteral("verAplic"), ev.retEvento.verAplic);
  e.R(QStringLiteral("cOrgao"), ev.cOrgao);
  e.R(QStringLiteral("cStat"), ev.retEvento.cStat);
  e.R(QStringLiteral("xMotivo"), ev.retEvento.xMotivo);
  e.T(QStringLiteral("chNFe"), ev.chNFe);
  if (!ev.chNFe.isEmpty()) {
    e.R(QStringLiteral("tpEvento"), int(ev.tpEvento));
    e.T(QStringLiteral("xEvento"), ev.tpEvento == TTipoEvento::Cancelamento ? QStringLiteral("Cancelamento registrado")
                                                                             : QStringLiteral("Carta de Correcao registrada"));
    e.R(QStringLiteral("nSeqEvento"), ev.nSeqEvento);
  }
  e.DH(QStringLiteral("dhRegEvento"), ev.retEvento.dhRecbto);
  e.T(QStringLiteral("nProt"), ev.nProtEvento);
  e.Fechar();
  e.Fechar();
}

} // namespace

QString EscreverProcEvento(const QString &eventoAssinado, const TEvento &retorno)
{
  Escritor e;
  RetEvento(e, retorno);
  return QStringLiteral("<procEventoNFe xmlns=\"") + kNamespaceNFe + QStringLiteral("\" versao=\"1.00\">") +
         SemDeclaracao(eventoAssinado) + e.Texto() + QStringLiteral("</procEventoNFe>");
}

QString IdInutilizacao(const TInutilizacao &i)
{
  return QStringLiteral("ID") + Zeros(i.cUF, 2) + Zeros(i.ano, 2) + i.CNPJ.rightJustified(14, u'0') + Zeros(i.mod, 2) +
         Zeros(i.serie, 3) + Zeros(i.nNFIni, 9) + Zeros(i.nNFFin, 9);
}

QString EscreverInutilizacao(const TInutilizacao &i, const TOpcoesEscrita &opcoes)
{
  Escritor e(opcoes);
  e.AbrirRaiz(QStringLiteral("inutNFe"), kVersao400);
  e.Abrir(QStringLiteral("infInut"));
  e.Atributo(QStringLiteral("Id"), IdInutilizacao(i));
  e.R(QStringLiteral("tpAmb"), i.tpAmb);
  e.R(QStringLiteral("xServ"), QStringLiteral("INUTILIZAR"));
  e.R(QStringLiteral("cUF"), i.cUF);
  e.R(QStringLiteral("ano"), Zeros(i.ano, 2));
  e.R(QStringLiteral("CNPJ"), i.CNPJ);
  e.R(QStringLiteral("mod"), i.mod);
  e.R(QStringLiteral("serie"), i.serie);
  e.R(QStringLiteral("nNFIni"), i.nNFIni);
  e.R(QStringLiteral("nNFFin"), i.nNFFin);
  e.R(QStringLiteral("xJust"), i.xJust);
  e.Fechar();
  e.Fechar();
  return e.Texto();
}

QString EscreverConsSitNFe(int tpAmb, const QString &chave)
{
  Escritor e;
  e.AbrirRaiz(QStringLiteral("consSitNFe"), kVersao400);
  e.R(QStringLiteral("tpAmb"), tpAmb);
  e.R(QStringLiteral("xServ"), QStringLiteral("CONSULTAR"));
  e.R(QStringLiteral("chNFe"), chave);
  e.Fechar();
  return e.Texto();
}

QString EscreverConsStatServ(int tpAmb, int cUF)
{
  Escritor e;
  e.AbrirRaiz(QStringLiteral("consStatServ"), kVersao400);
  e.R(QStringLiteral("tpAmb"), tpAmb);
  e.R(QStringLiteral("cUF"), cUF);
  e.R(QStringLiteral("xServ"), QStringLiteral("STATUS"));
  e.Fechar();
  return e.Texto();
}

QString EscreverConsReciNFe(int tpAmb, const QString &nRec)
{
  Escritor e;
  e.AbrirRaiz(QStringLiteral("consReciNFe"), kVersao400);
  e.R(QStringLiteral("tpAmb"), tpAmb);
  e.R(QStringLiteral("nRec"), nRec);
  e.Fechar();
  return e.Texto();
}

QString EscreverDistDFeInt(int tpAmb, int cUFAutor, const QString &cnpjCpf, const QString &nsu, bool consNSU,
                           const QString &chNFe)
{
  Escritor e;
  e.AbrirRaiz(QStringLiteral("distDFeInt"), QStringLiteral("1.01"));
  e.R(QStringLiteral("tpAmb"), tpAmb);
  e.R(QStringLiteral("cUFAutor"), cUFAutor);
  e.R(cnpjCpf.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), cnpjCpf);
  if (!chNFe.isEmpty()) {
    e.Abrir(QStringLiteral("consChNFe"));
    e.R(QStringLiteral("chNFe"), chNFe);
  } else if (consNSU) {
    e.Abrir(QStringLiteral("consNSU"));
    e.R(QStringLiteral("NSU"), nsu.rightJustified(15, u'0'));
  } else {
    e.Abrir(QStringLiteral("distNSU"));
    e.R(QStringLiteral("ultNSU"), nsu.rightJustified(15, u'0'));
  }
  e.Fechar();
  e.Fechar();
  return e.Texto();
}

QString EscreverRetorno(const QString &raiz, const TRetorno &r)
{
  Escritor e;
  const bool evento = raiz == u"retEnvEvento";
  e.AbrirRaiz(raiz, evento ? QStringLiteral("1.00") : kVersao400);
  if (raiz == u"retInutNFe") {
    e.Abrir(QStringLiteral("infInut"));
    e.R(QStringLiteral("tpAmb"), r.tpAmb);
    e.R(QStringLiteral("verAplic"), r.verAplic);
    e.R(QStringLiteral("cStat"), r.cStat);
    e.R(QStringLiteral("xMotivo"), r.xMotivo);
    e.R(QStringLiteral("cUF"), r.cUF);
    e.DH(QStringLiteral("dhRecbto"), r.dhRecbto);
    e.T(QStringLiteral("nProt"), r.nProt);
    e.Fechar();
    e.Fechar();
    return e.Texto();
  }
  if (evento) {
    e.R(QStringLiteral("idLote"), 1);
    e.R(QStringLiteral("tpAmb"), r.tpAmb);
    e.R(QStringLiteral("verAplic"), r.verAplic);
    e.R(QStringLiteral("cOrgao"), r.cUF);
    e.R(QStringLiteral("cStat"), r.cStat);
    e.R(QStringLiteral("xMotivo"), r.xMotivo);
    for (const TEvento &ev : r.retEvento)
      RetEvento(e, ev);
    e.Fechar();
    return e.Texto();
  }
  e.R(QStringLiteral("tpAmb"), r.tpAmb);
  e.R(QStringLiteral("verAplic"), r.verAplic);
  if (raiz == u"retConsReciNFe")
    e.R(QStringLiteral("nRec"), r.nRec);
  e.R(QStringLiteral("cStat"), r.cStat);
  e.R(QStringLiteral("xMotivo"), r.xMotivo);
  e.R(QStringLiteral("cUF"), r.cUF);
  e.DH(QStringLiteral("dhRecbto"), r.dhRecbto);
  if (raiz == u"retConsSitNFe") {
    e.T(QStringLiteral("chNFe"), r.protNFe.isEmpty() ? QString() : r.protNFe.first().chNFe);
    for (const TProtocolo &p : r.protNFe)
      if (!p.nProt.isEmpty())
        Protocolo(e, p, QStringLiteral("protNFe"), kVersao400);
  } else if (raiz == u"retEnviNFe" && !r.nRec.isEmpty()) {
    e.Abrir(QStringLiteral("infRec"));
    e.R(QStringLiteral("nRec"), r.nRec);
    e.R(QStringLiteral("tMed"), 1);
    e.Fechar();
  } else {
    for (const TProtocolo &p : r.protNFe)
      Protocolo(e, p, QStringLiteral("protNFe"), kVersao400);
  }
  e.Fechar();
  return e.Texto();
}

} // namespace nfe

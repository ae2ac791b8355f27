/*
 * Turns each stored row of a movement into one numbered item of the note, with its product data,
 * import declaration, vehicle or fuel details and tax groups. Gerar drives the work row by row: it
 * validates the codes, gathers the ICMS values in TValoresICMS and hands them to GrupoICMS, which
 * has TMontadorICMS write the fields the chosen code calls for. The note's version, its ide flags
 * and its recipient must be filled before Gerar runs, since they decide several groups. Beside
 * each written item Gerar keeps a TValoresItem for the totals, and for an NFC-e it also adds to
 * the sums of approximate taxes. A missing CFOP or an invalid code raises and ends the build.
 */
#include "fiscal/nfe/RaizXMLItens.h"

#include "data/EmpresaAtual.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Texto.h"
#include "core/Validadores.h"

#include <QSet>

namespace emissaonfe {

namespace {

// ANP codes whose CST 60 goes out as ICMS repassed by ST on an NF-e (ranges inclusive).
bool AnpRepasse(qint64 c)
{
  // A single code is written as a range with equal ends. The code 0, which stands for an item
  // without an ANP code, falls in no range, so such an item is not treated as repassed.
  static const std::pair<qint64, qint64> faixas[] = {
      {210203001, 210203001}, {220102001, 220102001}, {320101001, 320101002}, {320102001, 320102003},
      {320102005, 320102005}, {320103001, 320103002}, {320201001, 320201001}, {320301001, 320301001},
      {410101001, 410101001}, {410102001, 410102001}, {410103001, 410103001}, {420101004, 420101005},
      {420102004, 420102005}, {420104001, 420104001}, {420105001, 420105001}, {420106001, 420106002},
      {420202001, 420202001}, {420301001, 420301002}, {420301004, 420301004}, {430101004, 430101004},
      {510101001, 510101002}, {510102001, 510102002}, {510103001, 510103001}, {510201001, 510201001},
      {510201003, 510201003}, {510301001, 510301001}, {510301003, 510301003}, {820101003, 820101006},
      {820101011, 820101022}, {820101025, 820101027}, {820101030, 820101034}, {830101001, 830101001}};
  for (const auto &[de, ate] : faixas)
    if (c >= de && c <= ate)
      return true;
  return false;
}

// ANP codes that keep the interstate share for a final consumer.
bool AnpComPartilha(qint64 c)
{
  // Codes outside these ranges make an item lose the interstate share. The caller tests for 0
  // first, because an item without an ANP code must keep it.
  static const std::pair<qint64, qint64> faixas[] = {{220101001, 220101006}, {560101001, 560101001},
                                                     {810101001, 810101003}, {810102001, 810102004},
                                                     {820101001, 820101001}, {820101010, 820101010}};
  for (const auto &[de, ate] : faixas)
    if (c >= de && c <= ate)
      return true;
  return false;
}

// Compares after trimming and upper-casing, so " sp" matches "SP". The list itself must therefore
// be written in capitals.
bool UFDaListaItens(const QString &uf, std::initializer_list<const char *> lista)
{
  const QString u = uf.trimmed().toUpper();
  for (const char *s : lista)
    if (u == QLatin1String(s))
      return true;
  return false;
}

// Compares exactly, without trimming or changing case. Callers pass text already trimmed, or a
// blank around a valid code would make it fail.
bool NaListaRaiz(const QString &codigo, std::initializer_list<const char *> lista)
{
  for (const char *s : lista)
    if (codigo == QLatin1String(s))
      return true;
  return false;
}

// The interstate ICMS rate: 4 for imported goods or goods of imported content (origins 1, 2, 3 and
// 8); 7 from the South and Southeast, Espírito Santo excepted, to the North, Northeast, Centre-West
// and Espírito Santo; 12 otherwise.
int AliquotaInterestadual(const QString &ufOrigem, const QString &ufDestino, const QString &origem)
{
  // The origin is tested before the states, so imported goods from SP to BA give 4, not 7.
  if (NaListaRaiz(origem.trimmed(), {"1", "2", "3", "8"}))
    return 4;
  // The direction matters: SP to BA gives 7, while BA to SP gives 12, and so does SP to RJ because
  // the destination is not in the second list.
  const bool sete = UFDaListaItens(ufOrigem, {"MG", "RJ", "SP", "PR", "RS", "SC"}) &&
                    UFDaListaItens(ufDestino, {"AC", "AM", "AP", "PA", "RO", "RR", "TO", "AL", "BA", "CE", "MA", "PB",
                                               "PE", "PI", "RN", "SE", "GO", "MS", "MT", "DF", "ES"});
  return sete ? 7 : 12;
}

// The stored ICMS values of an item.
struct TValoresICMS
{
  QString orig;
  // pICMS and pCredSN are filled from the same column, and so are vICMS and vCredSN. The group
  // that is written decides whether the figures go out as the item's own tax or as the Simples
  // credit.
  Currency pRedBC, vBC, pICMS, vICMS, pCredSN, vCredSN;
  Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
  Currency vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet;
  // Computed in Gerar rather than stored, and left at zero unless the item has CST 60 or CSOSN
  // 500.
  Currency pST;
};

// Writes the runs of fields that several ICMS groups share, so that each group is a short sequence
// of calls. The layout fixes the order of the tags, so both the order of the calls and the order
// of the lines inside each method matter. It holds references to the group and the values, which
// must outlive it.
class TMontadorICMS
{
public:
  TMontadorICMS(nfe::TGrupoImposto &g, const TValoresICMS &v) : g(g), v(v) {}

  void Cabecalho(const QString &grupo, const char *codigo, const QString &valor)
  {
    g.grupo = grupo;
    g.Add(QStringLiteral("orig"), v.orig);
    g.Add(QLatin1String(codigo), valor);
  }
  // The reduction has two places in the layout. A compulsory one (CST 20 and 70) goes before vBC
  // even when zero; an optional one (ICMS90 and CSOSN 900) goes after vBC and only when it is not
  // zero. When reducaoOpcional is set, comReducao has no effect.
  void Proprio(bool comReducao, bool reducaoOpcional)
  {
    g.Add(QStringLiteral("modBC"), QStringLiteral("0"));
    if (comReducao && !reducaoOpcional)
      g.Add(QStringLiteral("pRedBC"), raiz::Dec(v.pRedBC, 4));
    g.Add(QStringLiteral("vBC"), raiz::Dec(v.vBC, 2));
    if (reducaoOpcional && !v.pRedBC.IsZero())
      g.Add(QStringLiteral("pRedBC"), raiz::Dec(v.pRedBC, 4));
    g.Add(QStringLiteral("pICMS"), raiz::Dec(v.pICMS, 4));
    g.Add(QStringLiteral("vICMS"), raiz::Dec(v.vICMS, 2));
  }
  void FCP(bool comBase)
  {
    // The fields are left out only when rate and value are both zero; a rate with a zero value
    // still goes out. ICMS00 has no place for the base, hence comBase.
    if (v.vFCP.IsZero() && v.pFCP.IsZero())
      return;
    if (comBase)
      g.Add(QStringLiteral("vBCFCP"), raiz::Dec(v.vBCFCP, 2));
    g.Add(QStringLiteral("pFCP"), raiz::Dec(v.pFCP, 4));
    g.Add(QStringLiteral("vFCP"), raiz::Dec(v.vFCP, 2));
  }
  void ST()
  {
    g.Add(QStringLiteral("modBCST"), QStringLiteral("0"));
    if (!v.pMVAST.IsZero())
      g.Add(QStringLiteral("pMVAST"), raiz::Dec(v.pMVAST, 4));
    if (!v.pRedBCST.IsZero())
      g.Add(QStringLiteral("pRedBCST"), raiz::Dec(v.pRedBCST, 4));
    g.Add(QStringLiteral("vBCST"), raiz::Dec(v.vBCST, 2));
    g.Add(QStringLiteral("pICMSST"), raiz::Dec(v.pICMSST, 4));
    g.Add(QStringLiteral("vICMSST"), raiz::Dec(v.vICMSST, 2));
    // The poverty-fund fields of the ST go out as a set of three or not at all, and the base alone
    // does not bring them in.
    if (!v.vFCPST.IsZero() || !v.pFCPST.IsZero()) {
      g.Add(QStringLiteral("vBCFCPST"), raiz::Dec(v.vBCFCPST, 2));
      g.Add(QStringLiteral("pFCPST"), raiz::Dec(v.pFCPST, 4));
      g.Add(QStringLiteral("vFCPST"), raiz::Dec(v.vFCPST, 2));
    }
  }
  // ST retained before: the retained values are zero here; the rate is what the consumer bore.
  void Retido(bool pSTOpcional)
  {
    g.Add(QStringLiteral("vBCSTRet"), QStringLiteral("0.00"));
    // ICMS60 and CSOSN 500 send the rate even when it is zero, while the repassed group drops a
    // zero rate.
    if (!pSTOpcional || !v.pST.IsZero())
      g.Add(QStringLiteral("pST"), raiz::Dec(v.pST, 4));
    g.Add(QStringLiteral("vICMSSTRet"), QStringLiteral("0.00"));
  }
  void FCPRetido()
  {
    // Unlike FCP and ST, the base counts here too: any one of the three values brings in the whole
    // set.
    if (v.vBCFCPSTRet.IsZero() && v.pFCPSTRet.IsZero() && v.vFCPSTRet.IsZero())
      return;
    g.Add(QStringLiteral("vBCFCPSTRet"), raiz::Dec(v.vBCFCPSTRet, 2));
    g.Add(QStringLiteral("pFCPSTRet"), raiz::Dec(v.pFCPSTRet, 4));
    g.Add(QStringLiteral("vFCPSTRet"), raiz::Dec(v.vFCPSTRet, 2));
  }
  void Credito()
  {
    g.Add(QStringLiteral("pCredSN"), raiz::Dec(v.pCredSN, 4));
    g.Add(QStringLiteral("vCredICMSSN"), raiz::Dec(v.vCredSN, 2));
  }

private:
  nfe::TGrupoImposto &g;
  const TValoresICMS &v;
};

// The ICMS group of a CST (normal regime) or of a CSOSN (Simples Nacional). The exemption motive
// goes out only with an exempted value, which the builder never fills, so no group carries it.
void GrupoICMS(nfe::TGrupoImposto &g, const QString &cst, const QString &csosn, bool repasse, const TValoresICMS &v)
{
  TMontadorICMS m(g, v);
  // This must be tested before the CST, because a repassed item also has CST 60 and would
  // otherwise go out as ICMS60.
  if (repasse) {
    m.Cabecalho(QStringLiteral("ICMSST"), "CST", QStringLiteral("60"));
    m.Retido(true);
    m.FCPRetido();
    g.Add(QStringLiteral("vBCSTDest"), QStringLiteral("0.00"));
    g.Add(QStringLiteral("vICMSSTDest"), QStringLiteral("0.00"));
    return;
  }
  // Gerar fills either cst or csosn, so a non-empty cst selects the normal regime and everything
  // after this block is Simples Nacional.
  if (!cst.isEmpty()) {
    if (cst == u"00") {
      m.Cabecalho(QStringLiteral("ICMS00"), "CST", cst);
      m.Proprio(false, false);
      m.FCP(false);
    } else if (cst == u"10") {
      m.Cabecalho(QStringLiteral("ICMS10"), "CST", cst);
      m.Proprio(false, false);
      m.FCP(true);
      m.ST();
    } else if (cst == u"20") {
      m.Cabecalho(QStringLiteral("ICMS20"), "CST", cst);
      m.Proprio(true, false);
      m.FCP(true);
    } else if (cst == u"30") {
      m.Cabecalho(QStringLiteral("ICMS30"), "CST", cst);
      m.ST();
    } else if (cst == u"40" || cst == u"41" || cst == u"45" || cst == u"50") {
      m.Cabecalho(QStringLiteral("ICMS40"), "CST", cst);
    } else if (cst == u"51") {
      // The fields are written by hand because here the optional reduction goes before vBC, a
      // combination Proprio does not offer.
      m.Cabecalho(QStringLiteral("ICMS51"), "CST", cst);
      g.Add(QStringLiteral("modBC"), QStringLiteral("0"));
      if (!v.pRedBC.IsZero())
        g.Add(QStringLiteral("pRedBC"), raiz::Dec(v.pRedBC, 4));
      g.Add(QStringLiteral("vBC"), raiz::Dec(v.vBC, 2));
      g.Add(QStringLiteral("pICMS"), raiz::Dec(v.pICMS, 4));
      g.Add(QStringLiteral("vICMS"), raiz::Dec(v.vICMS, 2));
      m.FCP(true);
    } else if (cst == u"60") {
      m.Cabecalho(QStringLiteral("ICMS60"), "CST", cst);
      m.Retido(false);
      m.FCPRetido();
    } else if (cst == u"70") {
      m.Cabecalho(QStringLiteral("ICMS70"), "CST", cst);
      m.Proprio(true, false);
      m.FCP(true);
      m.ST();
    } else { // 80, 81, 90
      // This branch takes whatever the ones above did not, and relies on Gerar having refused
      // unknown codes. A CST added to the list in Gerar needs its own branch here, or it will be
      // written as ICMS90.
      m.Cabecalho(QStringLiteral("ICMS90"), "CST", cst);
      m.Proprio(false, true);
      m.FCP(true);
      m.ST();
    }
    return;
  }
  if (csosn == u"101") {
    m.Cabecalho(QStringLiteral("ICMSSN101"), "CSOSN", csosn);
    m.Credito();
  } else if (csosn == u"102" || csosn == u"103" || csosn == u"300" || csosn == u"400") {
    m.Cabecalho(QStringLiteral("ICMSSN102"), "CSOSN", csosn);
  } else if (csosn == u"201") {
    m.Cabecalho(QStringLiteral("ICMSSN201"), "CSOSN", csosn);
    m.ST();
    m.Credito();
  } else if (csosn == u"202" || csosn == u"203") {
    m.Cabecalho(QStringLiteral("ICMSSN202"), "CSOSN", csosn);
    m.ST();
  } else if (csosn == u"500") {
    m.Cabecalho(QStringLiteral("ICMSSN500"), "CSOSN", csosn);
    m.Retido(false);
    m.FCPRetido();
  } else { // 900
    // As with ICMS90, this is the fallback, so a CSOSN newly accepted in Gerar lands here unless
    // it gets a branch of its own.
    m.Cabecalho(QStringLiteral("ICMSSN900"), "CSOSN", csosn);
    m.Proprio(false, true);
    m.ST();
    m.Credito();
  }
}

// PIS or COFINS of a CST text; a code outside the layout's list raises with the label.
void GrupoContribuicao(nfe::TGrupoImposto &g, const char *tributo, const QString &cst, const Currency &bc,
                       const Currency &p, const Currency &v, const QString &rotulo)
{
  static const QSet<QString> lista = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                      "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                      "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
  const QString t = cst.trimmed();
  // An empty code is not in the list either, so an item saved without a PIS or COFINS code stops
  // the build.
  if (!lista.contains(t))
    throw EConvertError(u' ' + rotulo + QStringLiteral(" inválido"));
  const QString nome = QLatin1String(tributo);
  // The tags are composed from the tax's name: "PIS" gives pPIS, vPIS and the group PISAliq, and
  // "COFINS" gives pCOFINS, vCOFINS and COFINSAliq.
  const QString tagP = u'p' + nome, tagV = u'v' + nome;
  if (t == u"01" || t == u"02") {
    g.grupo = nome + QStringLiteral("Aliq");
    g.Add(QStringLiteral("CST"), t);
    g.Add(QStringLiteral("vBC"), raiz::Dec(bc, 2));
    g.Add(tagP, raiz::Dec(p, 4));
    g.Add(tagV, raiz::Dec(v, 2));
  } else if (t == u"03") {
    // Code 03 is taxed by quantity, so bc goes out as a quantity with four decimals and p as an
    // amount per unit instead of a percentage.
    g.grupo = nome + QStringLiteral("Qtde");
    g.Add(QStringLiteral("CST"), t);
    g.Add(QStringLiteral("qBCProd"), raiz::Dec(bc, 4));
    g.Add(QStringLiteral("vAliqProd"), raiz::Dec(p, 4));
    g.Add(tagV, raiz::Dec(v, 2));
  } else if (NaListaRaiz(t, {"04", "05", "06", "07", "08", "09"})) {
    g.grupo = nome + QStringLiteral("NT");
    g.Add(QStringLiteral("CST"), t);
  } else {
    // Takes 49 and every listed code from 50 up, with base, rate and value written even when they
    // are zero.
    g.grupo = nome + QStringLiteral("Outr");
    g.Add(QStringLiteral("CST"), t);
    g.Add(QStringLiteral("vBC"), raiz::Dec(bc, 2));
    g.Add(tagP, raiz::Dec(p, 4));
    g.Add(tagV, raiz::Dec(v, 2));
  }
}

// a ÷ b written with up to the layout's 10 decimals, without rounding to an amount's 4.
QString QuocienteDezCasas(const Currency &a, const Currency &b)
{
  // Both raw values carry the same scale, which cancels in the division, so only the ten decimals
  // need to be multiplied in. The 128-bit type leaves room for that product. The divisor must be
  // positive; the caller raises on a weight of zero or less before coming here.
  const __int128 escala = 10000000000LL;
  __int128 n = static_cast<__int128>(a.Raw()) * escala;
  const __int128 d = b.Raw();
  __int128 q = n / d;
  // Rounds half up on the remainder, which is right for the non-negative dividend and positive
  // divisor used here. For 100 ÷ 13 the result is 7.6923076923.
  if ((n % d) * 2 >= d)
    ++q;
  const qint64 inteiro = static_cast<qint64>(q / escala);
  const qint64 fracao = static_cast<qint64>(q % escala);
  // The fraction needs its leading zeros: 1 ÷ 16 leaves 625000000, which must be written as
  // 0.0625000000 and not 0.625000000.
  return QString::number(inteiro) + u'.' + QString::number(fracao).rightJustified(10, u'0');
}

// Percentage of the rate difference that belongs to the destination state. It grew by 20 points a
// year up to 2018, and any year not listed gives the full 100.
int PartilhaDoAno(int ano)
{
  switch (ano) {
  case 2015: return 20;
  case 2016: return 40;
  case 2017: return 60;
  case 2018: return 80;
  default: return 100;
  }
}

} // namespace

TItensRaizXML::TItensRaizXML(raiz::TDadosRaiz &dados) : fDados(dados) {}

// Appends to n.det and fDados.ValoresItens and adds to somas without clearing them, so all three
// must start empty for each build. If a row raises, the rows before it stay appended.
void TItensRaizXML::Gerar(nfe::TNFe &n, raiz::TSomasTributos &somas)
{
  const TEmpresa &emp = Empresa();
  const bool v400 = n.versao == nfe::TVersaoDF::v400;
  const QString ufDest = raiz::Texto(fDados.Cab, "uf").trimmed().toUpper();
  // Counts only the items that go out, so a skipped row leaves no gap in the numbering.
  int nItem = 0;
  for (const QSqlRecord &r : std::as_const(fDados.Itens)) {
    const QString cfop = raiz::Texto(r, "codCfop").trimmed();
    // Checked before the unit value, so a row without a CFOP raises even if it would have been
    // skipped for having no value.
    if (cfop.isEmpty())
      throw Exception(QStringLiteral("Informe CFOP do item ") + raiz::Texto(r, "idItem"));
    if (raiz::Moeda(r, "valUn") <= Currency())
      continue;

    nfe::TDet d;
    d.nItem = ++nItem;
    nfe::TProd &p = d.prod;
    p.cProd = raiz::Texto(r, "idProduto");
    const QString barras = raiz::Texto(r, "prodCodBarras").trimmed();
    // Layout 4.00 wants the literal "SEM GTIN" where there is no valid barcode; in other versions
    // the field stays empty. cEANTrib below repeats the result.
    p.cEAN = GTINValido(barras, false) ? barras : (v400 ? QStringLiteral("SEM GTIN") : QString());
    p.xProd = raiz::Texto(r, "prodNome");
    p.NCM = raiz::Texto(r, "prodNcm");
    p.CEST = raiz::Texto(r, "prodCest");
    p.CFOP = cfop;
    p.uCom = p.uTrib = raiz::Texto(r, "prodUn");
    p.qCom = p.qTrib = raiz::Moeda(r, "qtde").Arredondado(3);
    p.vUnCom = p.vUnTrib = raiz::Moeda(r, "valUn").Arredondado(3);
    // The stored subtotal goes out as it is and is not recalculated from the rounded quantity and
    // unit value.
    p.vProd = raiz::Moeda(r, "subTotal");
    p.cEANTrib = p.cEAN;
    p.vFrete = raiz::Moeda(r, "valFrete");
    p.vSeg = raiz::Moeda(r, "valSeguro");
    p.vDesc = raiz::Moeda(r, "valDesconto");
    p.vOutro = raiz::Moeda(r, "valOutrasDespesas");
    for (std::optional<Currency> *o : {&p.vFrete, &p.vSeg, &p.vDesc, &p.vOutro})
      if (*o && (*o)->IsZero())
        o->reset(); // the layout refuses a zero in these
    p.indTot = 1;
    d.infAdProd = raiz::Texto(r, "infAdicionais");

    // The declaration belongs to the movement, so every item repeats it, while the addition and
    // sequence numbers come from the item's own row. Once nDI is filled, a blank or non-numeric
    // tpViaTransp, tpIntermedio, nAdicao or nSeqAdic raises.
    if (!raiz::Texto(fDados.Cab, "nDI").trimmed().isEmpty()) {
      nfe::TDI di;
      di.nDI = raiz::Texto(fDados.Cab, "nDI");
      di.dDI = fDados.Cab.value(QStringLiteral("dDI")).toDate();
      di.xLocDesemb = raiz::Texto(fDados.Cab, "xLocDesemb");
      di.UFDesemb = raiz::Texto(fDados.Cab, "UFDesemb");
      di.dDesemb = fDados.Cab.value(QStringLiteral("dDesemb")).toDate();
      di.tpViaTransp = raiz::InteiroRotulado(fDados.Cab, "tpViaTransp", QStringLiteral("tpViaTransp"));
      di.vAFRMM = raiz::Moeda(fDados.Cab, "vAFRMM");
      di.tpIntermedio = raiz::InteiroRotulado(fDados.Cab, "tpIntermedio", QStringLiteral("tpIntermedio"));
      di.CNPJ = RemoverCaracteresEspeciais(emp.CNPJ);
      di.UFTerceiro = RemoverCaracteresEspeciais(emp.UF);
      di.cExportador = QStringLiteral("sem codigo");
      nfe::TAdicao a;
      a.nAdicao = QString::number(raiz::InteiroRotulado(r, "nAdicao", QStringLiteral("nAdicao")));
      a.nSeqAdic = QString::number(raiz::InteiroRotulado(r, "nSeqAdic", QStringLiteral("nSeqAdic")));
      a.cFabricante = raiz::Texto(r, "cFabricante");
      a.vDescDI = Currency();
      di.adi.append(a);
      p.DI.append(di);
    }

    const QString tipo = raiz::Texto(r, "tipo").trimmed().toUpper();
    if (tipo == u"V") {
      // Fills fixed-width fields with zeros on the left, so "123" at width 6 becomes "000123".
      auto pad = [&](const char *campo, int largura) {
        return PreencherEsquerda(raiz::Texto(r, campo).trimmed(), QStringLiteral("0"), largura);
      };
      nfe::TVeicProd v;
      const QString tpOp = raiz::Texto(r, "veic_tpOperacao").trimmed().toUpper();
      // An operation type outside the list is replaced by "0" instead of raising.
      v.tpOp = NaListaRaiz(tpOp, {"0", "1", "2", "3"}) ? tpOp : QStringLiteral("0");
      v.chassi = pad("veic_chassi", 17);
      v.cCor = pad("veic_codCor", 4);
      v.xCor = raiz::Texto(r, "veic_descCor");
      v.pot = raiz::Texto(r, "veic_potencia");
      v.cilin = raiz::Texto(r, "veic_cilindrada");
      v.pesoL = raiz::Moeda(r, "pesoLiquido").ToString();
      v.pesoB = raiz::Moeda(r, "pesoBruto").ToString();
      v.nSerie = pad("veic_numSerie", 9);
      v.tpComb = pad("veic_tpCombustivel", 2);
      v.nMotor = pad("veic_numMotor", 21);
      v.CMT = raiz::Moeda(r, "veic_cmt").ToString();
      v.dist = raiz::Moeda(r, "veic_distEntreEixos").ToString();
      v.anoMod = QString::number(raiz::InteiroRotulado(r, "veic_anoModelo", QStringLiteral("veic_anoModelo")));
      v.anoFab = QString::number(raiz::InteiroRotulado(r, "veic_anoFabricacao", QStringLiteral("veic_anoFabricacao")));
      v.tpPint = raiz::Texto(r, "veic_tpPintura");
      // The round trip through a number drops the leading zero, so "06" goes out as "6". Text that
      // is not a number becomes 0, whereas the fields read with InteiroRotulado raise.
      v.tpVeic = QString::number(pad("veic_tpVeiculo", 2).toInt());
      v.espVeic = QString::number(raiz::InteiroRotulado(r, "veic_especieVeiculo", QStringLiteral("veic_especieVeiculo")));
      v.VIN = QStringLiteral("N");
      v.condVeic = QStringLiteral("1");
      v.cMod = pad("veic_codMarcaModelo", 6);
      v.cCorDENATRAN = pad("veic_corDENETRAN", 2);
      v.lota = QString::number(raiz::InteiroRotulado(r, "veic_lotacao", QStringLiteral("veic_lotacao")));
      v.tpRest = QStringLiteral("0");
      p.veicProd = v;
    }

    // Kept outside the fuel block because the code also decides the repassed ICMS group and the
    // interstate share further down.
    qint64 anp = 0;
    if (tipo == u"C" || tipo == u"G") {
      if (raiz::Texto(r, "produtoANP").trimmed().isEmpty())
        throw Exception(QStringLiteral("Informe o nome do produto ANP do código ") + raiz::Texto(r, "comb_cProdANP"));
      nfe::TComb c;
      if (raiz::Texto(r, "comb_cProdANP") == u"210203001") {
        const Currency peso = raiz::Moeda(r, "pesoLiquido");
        // The weight is a divisor below, so it has to be checked first.
        if (peso <= Currency())
          throw Exception(QStringLiteral("Informe o peso líquido do produto ") + p.cProd + QStringLiteral(" - ") + p.xProd);
        // Gas is taxed by the kilogram: the unit value per kilogram goes out unrounded.
        p.uTrib = QStringLiteral("KG");
        // The weight is that of one commercial unit. Two units at 100.00 weighing 13 kg each give
        // qTrib 26, vUnTrib 7.6923, the text 7.6923076923 and vPart 7.69.
        p.qTrib = p.qCom * peso;
        p.vUnTrib = p.vUnCom / peso;
        p.vUnTribTexto = QuocienteDezCasas(p.vUnCom, peso);
        c.vPart = p.vUnTrib.Arredondado(2);
        const char *glp = fDados.NFCe() ? "prodpGLP" : "comb_pGLP";
        const char *gnn = fDados.NFCe() ? "prodpGNn" : "comb_pGNn";
        const char *gni = fDados.NFCe() ? "prodpGNi" : "comb_pGNi";
        c.pGLP = raiz::Moeda(r, glp);
        c.pGNn = raiz::Moeda(r, gnn);
        c.pGNi = raiz::Moeda(r, gni);
      }
      // For types C and G the code is compulsory and a bad one raises. Nine-digit codes fit in the
      // int that InteiroRotulado returns.
      anp = raiz::InteiroRotulado(r, "comb_cProdANP", QStringLiteral("comb_cProdANP"));
      c.cProdANP = QString::number(anp);
      c.descANP = raiz::Texto(r, "produtoANP");
      c.CODIF = raiz::Texto(r, "comb_CODIF").trimmed();
      const Currency qTemp = raiz::Moeda(r, "comb_qTemp");
      if (!qTemp.IsZero())
        c.qTemp = qTemp;
      c.UFCons = fDados.NFCe() ? emp.UF : raiz::Texto(fDados.Cab, "uf");
      const Currency qBC = raiz::Moeda(r, "comb_qBCprod"), aliq = raiz::Moeda(r, "comb_vAliqProd"), cide = raiz::Moeda(r, "comb_vCIDE");
      if (!qBC.IsZero() || !aliq.IsZero() || !cide.IsZero())
        c.CIDE = nfe::TComb::TCIDE{qBC, aliq, cide};
      p.comb = c;
    } else {
      // For other types the code is optional: blank or non-numeric text gives 0, which is read
      // below as no ANP code.
      anp = raiz::Texto(r, "comb_cProdANP").trimmed().toLongLong();
    }

    // Approximate taxes, shown to final consumers of exits only.
    const Currency pNac = raiz::Moeda(r, "pNacional"), pEst = raiz::Moeda(r, "pEstadual"), pMun = raiz::Moeda(r, "pMunicipal");
    if (n.ide.indFinal == 1 && raiz::Texto(fDados.Cab, "modoMov") == u"S") {
      // The three parts are added at four decimals and rounded once. With 1% each on 0.40, the
      // parts of 0.0040 sum to 0.0120 and give 0.01; rounding each part first would give zero.
      const Currency trib =
          (raiz::Percentual(pNac, p.vProd) + raiz::Percentual(pEst, p.vProd) + raiz::Percentual(pMun, p.vProd))
              .Arredondado(2);
      if (!trib.IsZero())
        d.imposto.vTotTrib = trib;
    }

    // ICMS.
    const QString cstTexto = raiz::Texto(r, "cstICMS").trimmed();
    const int cstNumero = raiz::InteiroRotulado(cstTexto, QStringLiteral("CstICMS"));
    QString cst, csosn;
    // The column holds either a three-digit CST, whose first digit is dropped, or a CSOSN: "060"
    // reads as 60 and becomes CST 60, while "101" is kept whole. A two-digit "60" would be cut to
    // "0" and raise.
    if (cstNumero < 100) {
      cst = cstTexto.mid(1);
      if (!NaListaRaiz(cst, {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90"}))
        throw EConvertError(QStringLiteral(" CstICMS inválido"));
    } else {
      csosn = cstTexto;
      if (!NaListaRaiz(csosn, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}))
        throw EConvertError(QStringLiteral(" CstICMS inválido"));
    }
    // Applies to the NF-e alone; in an NFC-e the same product goes out as ICMS60.
    const bool repasse = !fDados.NFCe() && cst == u"60" && AnpRepasse(anp);
    TValoresICMS v;
    v.orig = QString::number(raiz::InteiroRotulado(r, "orig", QStringLiteral("Orig")));
    v.pRedBC = raiz::Moeda(r, "pRedICMS");
    v.vBC = raiz::Moeda(r, "bcICMS");
    // CSOSN 101 only passes on a credit, which GrupoICMS writes from pCredSN and vCredSN. Zeroing
    // the item's own rate and value keeps that credit out of the ICMS total.
    const bool sn101 = cstTexto == u"101";
    v.pICMS = sn101 ? Currency() : raiz::Moeda(r, "pICMS");
    v.vICMS = sn101 ? Currency() : raiz::Moeda(r, "vICMS");
    v.pCredSN = raiz::Moeda(r, "pICMS");
    v.vCredSN = raiz::Moeda(r, "vICMS");
    v.pMVAST = raiz::Moeda(r, "pAgrICMSST");
    v.pRedBCST = raiz::Moeda(r, "pRedICMSST");
    v.vBCST = raiz::Moeda(r, "bcICMSST");
    v.pICMSST = raiz::Moeda(r, "pICMSST");
    v.vICMSST = raiz::Moeda(r, "vICMSST");
    v.vBCFCP = raiz::Moeda(r, "bcFCP");
    v.pFCP = raiz::Moeda(r, "pFCP");
    v.vFCP = raiz::Moeda(r, "vFCP");
    v.vBCFCPST = raiz::Moeda(r, "bcFCPST");
    v.pFCPST = raiz::Moeda(r, "pFCPST");
    v.vFCPST = raiz::Moeda(r, "vFCPST");
    v.vBCFCPSTRet = raiz::Moeda(r, "bcFCPSTRet");
    v.pFCPSTRet = raiz::Moeda(r, "pFCPSTRet");
    v.vFCPSTRet = raiz::Moeda(r, "vFCPSTRet");
    // The rate borne by the consumer includes the poverty fund: 18 of ST plus 2 of FCP gives 20.
    if (cst == u"60" || repasse || csosn == u"500")
      v.pST = v.pICMSST + v.pFCPSTRet;
    GrupoICMS(d.imposto.ICMS, cst, csosn, repasse, v);

    // Interstate share for a non-contributor final consumer.
    const bool anpExclui = anp != 0 && !AnpComPartilha(anp);
    // All the conditions must hold: an interstate operation, a final consumer, and a recipient
    // that exists and is not an ICMS contributor. Fuels outside AnpComPartilha, the listed CFOPs
    // and the exempt or untaxed codes are left out. An item with no ANP code is not excluded on
    // that account.
    const bool partilha = n.ide.idDest == 2 && n.ide.indFinal == 1 && n.dest && n.dest->indIEDest != 1 && !anpExclui &&
                          !NaListaRaiz(cfop, {"6552", "6922", "6929"}) && cst != u"40" && cst != u"41" &&
                          !NaListaRaiz(csosn, {"103", "300", "400"});
    if (partilha) {
      const Currency base = raiz::Moeda(r, "bcICMS");
      const Currency pFCPDest = raiz::Moeda(r, "pFCPUFDest");
      const Currency pDest = raiz::Moeda(r, "pICMSUFDest");
      const Currency pInter = Currency::FromInt(AliquotaInterestadual(emp.UF, ufDest, v.orig));
      // The year is that of the clock at the moment of building, not a date read from the
      // movement.
      const Currency pPart = Currency::FromInt(PartilhaDoAno(vz::Now().date().year()));
      const Currency vFCPDest = raiz::Percentual(pFCPDest, base);
      Currency vDest, vRemet;
      // Without a destination rate both shares stay at zero, but the group still goes out. With a
      // base of 1000, 19 at the destination and 7 interstate, the difference is 120; a share of
      // 100 gives 120 to the destination and 0 to the origin, and a share of 40 would give 48 and
      // 72.
      if (pDest > Currency()) {
        const Currency diferenca = raiz::Percentual(pDest - pInter, base);
        vDest = raiz::Percentual(pPart, diferenca);
        vRemet = raiz::Percentual(Currency::FromInt(100) - pPart, diferenca);
      }
      nfe::TGrupoImposto &g = d.imposto.ICMSUFDest;
      g.grupo = QStringLiteral("ICMSUFDest");
      g.Add(QStringLiteral("vBCUFDest"), raiz::Dec(base, 2));
      g.Add(QStringLiteral("vBCFCPUFDest"), raiz::Dec(base, 2));
      g.Add(QStringLiteral("pFCPUFDest"), raiz::Dec(pFCPDest, 4));
      g.Add(QStringLiteral("pICMSUFDest"), raiz::Dec(pDest, 4));
      // The layout accepts only 4.00, 7.00 or 12.00 here, hence two decimals where the other rates
      // have four.
      g.Add(QStringLiteral("pICMSInter"), raiz::Dec(pInter, 2));
      g.Add(QStringLiteral("pICMSInterPart"), raiz::Dec(pPart, 4));
      g.Add(QStringLiteral("vFCPUFDest"), raiz::Dec(vFCPDest, 2));
      g.Add(QStringLiteral("vICMSUFDest"), raiz::Dec(vDest, 2));
      g.Add(QStringLiteral("vICMSUFRemet"), raiz::Dec(vRemet, 2));
    }

    // IPI.
    // A product saved without an IPI code (allowed while the company is not bound to the fiscal
    // books) gives an item without IPI, as one marked -1.
    const QString textoIPI = raiz::Texto(r, "cstIPI").trimmed();
    const int cstIPI = textoIPI.isEmpty() ? -1 : raiz::InteiroRotulado(textoIPI, QStringLiteral("CstIPI"));
    // A Simples company's NFC-e needs no IPI group for an item without IPI.
    const bool semIpi = fDados.NFCe() && (emp.CRT == 1 || emp.CRT == 4) && raiz::Moeda(r, "vIPI").IsZero();
    if (cstIPI != -1 && !semIpi) {
      // Restores the leading zero a stored code may lack, so "1" becomes "01" and matches the
      // lists below.
      const QString c = raiz::Texto(r, "cstIPI").trimmed().rightJustified(2, u'0');
      nfe::TGrupoImposto &g = d.imposto.IPI;
      // cEnq belongs directly under IPI, outside IPITrib and IPINT, so it goes in the group's
      // header and not among its fields.
      g.cabecalho = {{QStringLiteral("cEnq"), QStringLiteral("999")}};
      if (NaListaRaiz(c, {"00", "49", "50", "99"})) {
        g.grupo = QStringLiteral("IPITrib");
        g.Add(QStringLiteral("CST"), c);
        g.Add(QStringLiteral("vBC"), raiz::Dec(raiz::Moeda(r, "bcIPI"), 2));
        g.Add(QStringLiteral("pIPI"), raiz::Dec(raiz::Moeda(r, "pIPI"), 4));
        g.Add(QStringLiteral("vIPI"), raiz::Dec(raiz::Moeda(r, "vIPI"), 2));
      } else if (NaListaRaiz(c, {"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"})) {
        g.grupo = QStringLiteral("IPINT");
        g.Add(QStringLiteral("CST"), c);
      } else {
        throw EConvertError(QStringLiteral(" CstIPI inválido"));
      }
    }

    // Import tax.
    if (cfop.startsWith(u'3')) {
      // Depends on the CFOP alone, whose first digit 3 marks an entry from abroad. The group goes
      // out even when its values are zero or no import declaration was filled in.
      nfe::TGrupoImposto &g = d.imposto.II;
      g.grupo = QStringLiteral("II");
      g.Add(QStringLiteral("vBC"), raiz::Dec(raiz::Moeda(r, "bcII"), 2));
      g.Add(QStringLiteral("vDespAdu"), raiz::Dec(raiz::Moeda(r, "vDespAdu"), 2));
      g.Add(QStringLiteral("vII"), raiz::Dec(raiz::Moeda(r, "vII"), 2));
      g.Add(QStringLiteral("vIOF"), raiz::Dec(raiz::Moeda(r, "vIOF"), 2));
    }

    GrupoContribuicao(d.imposto.PIS, "PIS", raiz::Texto(r, "cstPIS"), raiz::Moeda(r, "bcPIS"), raiz::Moeda(r, "pPIS"), raiz::Moeda(r, "vPIS"),
                      QStringLiteral("CstPIS"));
    GrupoContribuicao(d.imposto.COFINS, "COFINS", raiz::Texto(r, "cstCOFINS"), raiz::Moeda(r, "bcCOFINS"), raiz::Moeda(r, "pCOFINS"),
                      raiz::Moeda(r, "vCOFINS"), QStringLiteral("CstCOFINS"));

    if (fDados.NFCe()) {
      // These sums keep four decimals and are not tied to the conditions for vTotTrib, so they may
      // differ by cents from the sum of the items' rounded figures.
      somas.federal += raiz::Percentual(pNac, p.vProd);
      somas.estadual += raiz::Percentual(pEst, p.vProd);
      somas.municipal += raiz::Percentual(pMun, p.vProd);
    }

    // What the totals sum, kept beside the written groups.
    raiz::TValoresItem t;
    t.vBC = v.vBC;
    t.vICMS = v.vICMS;
    t.vBCST = v.vBCST;
    t.vST = v.vICMSST;
    t.vFCP = v.vFCP;
    t.vFCPST = v.vFCPST;
    t.vFCPSTRet = v.vFCPSTRet;
    if (partilha) {
      // Read back from the written fields so that the totals add the two-decimal figures shown in
      // the items: a share of 10.0049 counts as 10.00.
      for (const nfe::TCampo &c : d.imposto.ICMSUFDest.campos) {
        if (c.tag == u"vFCPUFDest")
          t.vFCPUFDest = Currency::Parse(c.valor);
        else if (c.tag == u"vICMSUFDest")
          t.vICMSUFDest = Currency::Parse(c.valor);
        else if (c.tag == u"vICMSUFRemet")
          t.vICMSUFRemet = Currency::Parse(c.valor);
      }
      t.partilha = true;
    }
    // An item whose IPI group was dropped for a Simples company's NFC-e may pass this test, but
    // its vIPI is zero, so the total still matches the groups.
    if (cstIPI != -1)
      t.vIPI = raiz::Moeda(r, "vIPI");
    if (cfop.startsWith(u'3'))
      t.vII = raiz::Moeda(r, "vII");
    t.vPIS = raiz::Moeda(r, "vPIS");
    t.vCOFINS = raiz::Moeda(r, "vCOFINS");
    // Both lists grow together at the very end, so entry i of one matches entry i of the other,
    // and a row that raises or is skipped adds to neither.
    fDados.ValoresItens.append(t);
    n.det.append(d);
  }
}

} // namespace emissaonfe

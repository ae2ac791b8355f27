/*
 * Fills the closing groups of a note whose items are already written: totals, carriage and export,
 * bill and payments, and additional information. Totais has to run before Pagamentos, which takes
 * the discount and the note's total from n.total. The sources are the header row, the account rows
 * and the per-item values, all held in the shared fDados, plus the settings and the current
 * company. A consumer note (NFCe) takes its own branch for freight, bill, change and tax text.
 */
#include "fiscal/nfe/RaizXMLTotais.h"

#include "data/EmpresaAtual.h"
#include "data/dto/TipoPg.h"
#include "fiscal/nfe/ContasNFe.h"
#include "foundation/Configuracoes.h"
#include "platform/nfe/EscritorNFe.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "core/Validadores.h"

#include <QHash>

namespace emissaonfe {

namespace {

// Single digits are padded, so 1 gives "01" and 15 stays "15".
QString CodigoPagamento(int tPag)
{
  if (NaturezaPagamento(tPag).NoLeiaute)
    return QString::number(tPag).rightJustified(2, u'0');
  return QStringLiteral("99"); // a code the layout does not list goes as "other"
}

QString CodigoBandeira(int b)
{
  // Only 1 to 9 and 99 pass through: 3 gives "03", while 0 or 12 falls to "99".
  if ((b >= 1 && b <= 9) || b == 99)
    return QString::number(b).rightJustified(2, u'0');
  return QStringLiteral("99");
}

// Only uf is trimmed and upper-cased, so the entries of the list must be written in capitals: " sc
// " matches "SC".
bool UFDaListaTotais(const QString &uf, std::initializer_list<const char *> lista)
{
  const QString u = uf.trimmed().toUpper();
  for (const char *s : lista)
    if (u == QLatin1String(s))
      return true;
  return false;
}

} // namespace

// dados is kept by reference and must outlive this object.
TTotaisRaizXML::TTotaisRaizXML(const raiz::TDadosRaiz &dados, qint64 movimentacao, const QSqlDatabase &conector)
    : fDados(dados), fMov(movimentacao), fConector(conector)
{
}

void TTotaisRaizXML::Totais(nfe::TNFe &n)
{
  nfe::TICMSTot t;
  bool partilha = false;
  Currency fcpDest, icmsDest, icmsRemet, tributos;
  for (qsizetype i = 0; i < n.det.size(); ++i) {
    const nfe::TProd &p = n.det[i].prod;
    // ValoresItens is read by the position of the det, so it needs one entry per item written, in
    // the same order.
    const raiz::TValoresItem &v = fDados.ValoresItens[i];
    t.vBCST += v.vBCST;
    t.vST += v.vST;
    t.vFCP += v.vFCP;
    t.vFCPST += v.vFCPST;
    t.vFCPSTRet += v.vFCPSTRet;
    fcpDest += v.vFCPUFDest;
    icmsDest += v.vICMSUFDest;
    icmsRemet += v.vICMSUFRemet;
    // One item with the split is enough for the note to carry the three interstate totals.
    partilha = partilha || v.partilha;
    const Currency frete = p.vFrete.value_or(Currency()), seg = p.vSeg.value_or(Currency());
    const Currency desc = p.vDesc.value_or(Currency()), outro = p.vOutro.value_or(Currency());
    t.vProd += p.vProd;
    t.vFrete += frete;
    t.vSeg += seg;
    t.vDesc += desc;
    t.vOutro += outro;
    t.vII += v.vII;
    t.vIPI += v.vIPI;
    t.vPIS += v.vPIS;
    t.vCOFINS += v.vCOFINS;
    // Product 100, ST 5, discount 10, freight 8 and IPI 3 add 106 to the note. PIS and COFINS are
    // summed only into their own totals, not on top of the price.
    t.vNF += p.vProd + v.vST - desc + frete + seg + outro + v.vIPI + v.vII;
    tributos += n.det[i].imposto.vTotTrib.value_or(Currency());
  }
  // Base and ICMS are summed from the note itself, not from ValoresItens.
  t.vBC = nfe::SomaIcmsItens(n, u"vBC");
  t.vICMS = nfe::SomaIcmsItens(n, u"vICMS");
  t.vICMSDeson = Currency();
  // The layout asks for the returned IPI as well: none is returned here.
  t.vIPIDevol = Currency();
  // Without a split the three fields are left untouched rather than set to zero.
  if (partilha) {
    t.vFCPUFDest = fcpDest;
    t.vICMSUFDest = icmsDest;
    t.vICMSUFRemet = icmsRemet;
  }
  if (!tributos.IsZero())
    t.vTotTrib = tributos;
  n.total = t;
}

void TTotaisRaizXML::Transporte(nfe::TNFe &n)
{
  nfe::TTransp &tr = n.transp;
  if (fDados.NFCe()) {
    tr.modFrete = 9;
  } else {
    // The fallback 5 lies outside 0 to 4, so a movement without a usable mode ends as 9, no
    // carriage.
    const int mod = raiz::InteiroOu(raiz::Texto(fDados.Cab, "modFrete"), 5);
    tr.modFrete = mod >= 0 && mod <= 4 ? mod : 9;
  }
  // Modes 0 to 2 need a carrier's document; 3 and 4 go on without this check.
  if (tr.modFrete >= 0 && tr.modFrete <= 2 && raiz::Texto(fDados.Cab, "cpfCnpjTransp").trimmed().isEmpty())
    throw Exception(QStringLiteral("Informe os dados do Transportador"));
  if (tr.modFrete == 9)
    return;
  const QString doc = RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "cpfCnpjTransp"), true);
  // Eleven characters mean a person's CPF; any other length goes to the CNPJ field.
  if (doc.size() == 11)
    tr.transporta.CPF = doc;
  else
    tr.transporta.CNPJ = doc;
  tr.transporta.IE = RemoverCaracteresEspeciais(raiz::Texto(fDados.Cab, "rgIeTransp"), true);
  tr.transporta.xNome = raiz::Texto(fDados.Cab, "transportador");
  tr.transporta.xEnder = raiz::Texto(fDados.Cab, "enderecoTransp");
  tr.transporta.xMun = raiz::Texto(fDados.Cab, "cidadeTransp");
  tr.transporta.UF = raiz::Texto(fDados.Cab, "UfTransp").trimmed();
  nfe::TVol vol;
  // A movement without a volume count (NULL) sends no count; only a text that is no number is refused.
  const QString qtde = raiz::Texto(fDados.Cab, "qtdeVolumes").trimmed();
  const int qVol = qtde.isEmpty() ? 0 : raiz::InteiroRotulado(qtde, QStringLiteral("qtdeVolumes"));
  if (qVol > 0)
    vol.qVol = qVol;
  vol.esp = raiz::Texto(fDados.Cab, "especieVolumes");
  vol.marca = raiz::Texto(fDados.Cab, "marcaVolumes");
  vol.nVol = raiz::Texto(fDados.Cab, "numeracaoVolumes");
  const Currency pesoL = raiz::Moeda(fDados.Cab, "pesoL"), pesoB = raiz::Moeda(fDados.Cab, "pesoB");
  if (!pesoL.IsZero())
    vol.pesoL = pesoL;
  if (!pesoB.IsZero())
    vol.pesoB = pesoB;
  // A volume still equal to a default one carries no data, so no empty group is added.
  if (!(vol == nfe::TVol()))
    tr.vol.append(vol);

  const QString ufSaida = raiz::Texto(fDados.Cab, "UFSaidaPais").trimmed(), local = raiz::Texto(fDados.Cab, "xLocExporta").trimmed();
  // The export group needs both the state and the place of exit; the place of dispatch may be
  // empty.
  if (!ufSaida.isEmpty() && !local.isEmpty())
    n.exporta = nfe::TExporta{raiz::Texto(fDados.Cab, "UFSaidaPais"), raiz::Texto(fDados.Cab, "xLocExporta"), raiz::Texto(fDados.Cab, "xLocDespacho")};
}

void TTotaisRaizXML::Pagamentos(nfe::TNFe &n, TLstContas &contas)
{
  // An NF-e reads one line per account: the instalments of a payment are counted over its lines.
  const auto transacao = [](const QSqlRecord &r) -> QString {
    // The separator keeps different pairs apart: without it, type 1 with control 23 and type 12
    // with control 3 would share one key.
    return raiz::Texto(r, "codTipoPg") + u'|' + raiz::Texto(r, "NumeroControle");
  };
  QHash<QString, int> parcelas;
  // Three rows of the same type and control number, each with parcelas 1, count as 3, and every
  // one of their accounts later receives that 3.
  for (const QSqlRecord &r : std::as_const(fDados.Contas))
    parcelas[transacao(r)] += raiz::InteiroOu(raiz::Texto(r, "parcelas"), 1);
  for (const QSqlRecord &r : std::as_const(fDados.Contas)) {
    TConta *c = contas.Add();
    c->SetDtVencimento(r.value(QStringLiteral("dtVencimento")).toDateTime());
    c->SetValor(raiz::Moeda(r, "valor"));
    // The column is inverted: 0 means paid at sight, and the fallback 1 means on term.
    c->SetAVista(raiz::InteiroOu(raiz::Texto(r, "AVista"), 1) == 0);
    c->SetTipoPagamento(raiz::InteiroOu(raiz::Texto(r, "tPag"), 1));
    c->SetTipoIntegracao(raiz::InteiroOu(raiz::Texto(r, "TipoIntegracao"), 0));
    c->SetCNPJAdquirente(raiz::Texto(r, "CNPJRedeAdquirente"));
    c->SetCodigoBandeira(raiz::InteiroOu(raiz::Texto(r, "CodigoBandeira"), 1));
    c->SetNumeroAutorizacao(raiz::Texto(r, "NumeroAutorizacaoRede"));
    c->SetParcelas(parcelas.value(transacao(r), 1));
  }
  if (!contas.IsEmpty()) {
    contas.SetTotalDesconto(n.total.vDesc);
    contas.SetTotalNota(n.total.vNF);
    // Accounts that already add up to the net amount keep their values. The sharing out must come
    // before the bill and the payments are written, since both read Valor().
    if (contas.GetTotalConta() != contas.GetLiquidoNota())
      contas.RatiarContas();
    if (!fDados.NFCe()) {
      nfe::TCobr &cobr = n.cobr;
      cobr.nFat = QString::number(fMov);
      cobr.vOrig = contas.GetBrutoNota();
      cobr.vDescFat = contas.TotalDesconto();
      cobr.vLiq = contas.GetLiquidoNota();
      // Instalments are numbered by the account's position: "001", "002" and so on.
      for (int i = 0; i < contas.Count(); ++i)
        cobr.dup.append({QString::number(i + 1).rightJustified(3, u'0'), contas[i].DtVencimento().date(), contas[i].Valor()});
    }
    const Currency troco = raiz::Moeda(fDados.Cab, "troco");
    for (int i = 0; i < contas.Count(); ++i) {
      const TConta &c = contas[i];
      nfe::TDetPag d;
      d.tPag = CodigoPagamento(c.TipoPagamento());
      const TNaturezaPagamento &natureza = NaturezaPagamento(c.TipoPagamento());
      // A card paid in one instalment is paid in cash: its open account is owed by the card
      // company, not by the customer.
      const bool cartao = natureza.Cartao != TCartaoPg::Nenhum;
      // 0 is at sight and 1 on term. A card in three instalments gives 1, and so does a single
      // account that is not a card unless it is marked at sight.
      d.indPag = c.AVista() || (cartao && c.Parcelas() == 1) ? 0 : 1;
      d.vPag = c.Valor();
      // The change goes back into the first payment, because the accounts hold only what the note
      // is owed. With an account of 90 and change of 10, the payment says 100, and on a consumer
      // note of 90 the step at the end finds the 10 again.
      if (i == 0 && troco > Currency())
        d.vPag += troco;
      // Card details go out only with integration type 1 or 2; the fallback 0 leaves them all
      // unset.
      if (natureza.GrupoCartaoNFe && (c.TipoIntegracao() == 1 || c.TipoIntegracao() == 2)) {
        d.tpIntegra = c.TipoIntegracao();
        d.CNPJ = SomenteCnpjCpf(c.CNPJAdquirente());
        d.tBand = CodigoBandeira(c.CodigoBandeira());
        d.cAut = c.NumeroAutorizacao();
      }
      n.pag.detPag.append(d);
    }
  }
  // The note still gets one payment line when there are no accounts: purposes 3 (adjustment) and 4
  // (return) send "90", no payment, with zero, and the others send "01", cash, for the whole
  // total.
  if (n.pag.detPag.isEmpty()) {
    nfe::TDetPag d;
    if (n.ide.finNFe == 3 || n.ide.finNFe == 4) {
      d.tPag = QStringLiteral("90");
      d.vPag = Currency();
    } else {
      d.tPag = QStringLiteral("01");
      d.vPag = n.total.vNF;
    }
    n.pag.detPag.append(d);
  }
  if (fDados.NFCe()) {
    Currency pago;
    for (const nfe::TDetPag &d : std::as_const(n.pag.detPag))
      pago += d.vPag;
    // Change is derived from the payments written above, so an exact payment leaves vTroco unset.
    if (pago > n.total.vNF)
      n.pag.vTroco = pago - n.total.vNF;
  }
}

void TTotaisRaizXML::Adicionais(nfe::TNFe &n, const raiz::TSomasTributos &somas)
{
  n.infAdic.infAdFisco = raiz::Texto(fDados.Cab, "infAdFisco");
  QString cpl = raiz::Texto(fDados.Cab, "infCpl");
  // somas must already hold the sums of all items, so this runs after they are generated. The
  // lines follow the stored text instead of replacing it.
  if (fDados.NFCe()) {
    // A carriage return is the layout's line break: the writer turns it into its mark.
    cpl += QStringLiteral("\r Tributos Federais ") + MoedaTributoAproximado(somas.federal) + QStringLiteral("\r Tributos Estaduais ") +
           MoedaTributoAproximado(somas.estadual) + QStringLiteral("\r Tributos Municipais ") + MoedaTributoAproximado(somas.municipal);
  }
  n.infAdic.infCpl = cpl;

  const TEmpresa &emp = Empresa();
  // For a company in another state the technical responsible is not filled in.
  if (UFDaListaTotais(emp.UF, {"PE", "TO", "SC", "PR", "MS", "AM"})) {
    auto cfg = [&](const char *chave) {
      return GetConfig(QStringLiteral("NFe"), QLatin1String(chave), QString(), fConector).toString().trimmed();
    };
    n.infRespTec.CNPJ = SomenteCnpjCpf(cfg("RespTecCNPJ"));
    n.infRespTec.xContato = cfg("RespTecContato");
    n.infRespTec.email = cfg("RespTecEmail");
    n.infRespTec.fone = SomenteNumeros(cfg("RespTecFone"));
  }

  // At most one reader is authorised: the accountant's CNPJ if valid, otherwise a valid CPF,
  // otherwise nobody.
  n.autXML.clear();
  const QString cnpj = SomenteCnpjCpf(emp.Contador.CNPJ), cpf = SomenteNumeros(emp.Contador.CPF);
  if (CNPJValido(cnpj))
    n.autXML.append({cnpj, QString()});
  else if (CPFValido(cpf))
    n.autXML.append({QString(), cpf});
}

} // namespace emissaonfe

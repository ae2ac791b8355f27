/*
 * Exports the goods invoices of a period and one direction, page by page, each with its item lines
 * and its totals by CFOP. GerarDocumentos reads a page's documents, PrepararItens opens the item
 * and group queries into fPNM and fINM, and the loop then writes a document followed by that
 * document's rows. Only documents in state "E" get those rows; others keep a reduced line. The
 * document, item and group queries share the page's order, and the parameters have to be set
 * before the run. ConverterCstIcms and TributacaoIcms are plain code conversions, the latter used
 * by the consumer notes as well.
 */
#include "books/accounting/NotasMercadorias.h"

#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "platform/nfe/ChaveNFe.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// A cancelled entry issued by the company itself counts as an exit. The filter and the document
// line share this expression, so a document is chosen and labelled by the same rule. State "E" is
// not touched by it, which is why the item query can read the stored direction directly.
const QString kDirecaoNFM = u"CASE WHEN m.stMov = 'C' AND m.modoMov = 'E' AND m.docProprio = 'S' THEN 'S' ELSE m.modoMov END"_s;

// True only when all conditions meet: an entry, not the company's own document, from CE, of type
// "NFe", with a listed situation. Two lists are needed because the two-digit value loses the
// Simples code: "102" has 2 in cst2 and is found through cst, whereas "060" gives 60 in both and
// is in neither list.
bool FcpAplica(bool entrada, const QString &docProprio, const QString &uf, const QString &tpNota, qint64 cst, qint64 cst2)
{
  static const QList<qint64> cst2Fcp{0, 10, 20, 40, 41, 50, 51, 70, 90};
  static const QList<qint64> cstFcp{101, 102, 103, 300, 400};
  return entrada && docProprio != u"S"_s && uf == u"CE"_s && tpNota == u"NFe"_s &&
         (cst2Fcp.contains(cst2) || cstFcp.contains(cst));
}

} // namespace

// Brings a situation down to two digits. Going through a number drops leading zeros, so "060" and
// "60" are the same key. Simples codes come from the table, 102 giving "00" and 500 giving "60";
// other values keep their last two digits, so 110 gives "10". Zero needs its own entry, since its
// last two characters would be a single "0".
QString TNFM::ConverterCstIcms(const QString &cst)
{
  const QString n = QString::number(InteiroDe(cst));
  static const QHash<QString, QString> mapa{{u"101"_s, u"00"_s}, {u"102"_s, u"00"_s}, {u"201"_s, u"10"_s},
                                            {u"202"_s, u"10"_s}, {u"203"_s, u"30"_s}, {u"300"_s, u"41"_s},
                                            {u"400"_s, u"40"_s}, {u"500"_s, u"60"_s}, {u"900"_s, u"90"_s},
                                            {u"0"_s, u"00"_s}};
  return mapa.value(n, n.right(2));
}

// Expects the two-digit situation without the origin digit: 0 gives "1", 40 and 41 give "2", and
// everything else, 60 or 90 for instance, gives "3".
QString TNFM::TributacaoIcms(qint64 cst2)
{
  if (cst2 == 0)
    return u"1"_s;
  if (cst2 == 40 || cst2 == 41)
    return u"2"_s;
  return u"3"_s;
}

// Besides filling the filter, ModoMovimentacao decides in PrepararItens whether the product's exit
// or entry columns are read, so it must be set before the run.
void TNFM::DefinirParametros(const TParametrosFortes &p)
{
  ModoMovimentacao = p.ModoMovimentacao;
  DtInicio = p.DtInicio;
  DtFim = p.DtFim;
  Estabelecimento = p.Estabelecimento;
}

// Leaves out the NFC-e, which the consumer note generator picks up. The alias m is fixed, and the
// text brings three placeholders: start, end and direction. The direction is compared after the
// cancelled-entry rule, not as stored.
QString TNFM::FiltroDocumentos() const
{
  return u"m.tpNota IN ('NF1', 'NFe') AND UPPER(m.especie) <> 'NFCE' AND m.stMov <> 'M' "
         "AND m.dtMovimentacao BETWEEN ? AND ? AND "_s +
         kDirecaoNFM + u" = ?"_s;
}

// In the order of the placeholders in FiltroDocumentos; the direction comes last.
QVariantList TNFM::ValoresFiltro() const { return {DtInicio, DtFim, ModoMovimentacao}; }

void TNFM::Executar()
{
  const QString origem = GetConfig(u"fortes"_s, u"OrigemCSTs"_s, u"0"_s, Conexao()).toString();
  // The callback runs once per page, and everything a page opens is let go before the next one.
  PorPaginas(u"m"_s, {u"modoMov"_s, u"idMovimentacao"_s}, u"WHERE "_s + FiltroDocumentos(), ValoresFiltro(),
             [&](const TPaginaFortes &pagina) { GerarDocumentos(pagina, origem); });
}

void TNFM::GerarDocumentos(const TPaginaFortes &pagina, const QString &origem)
{
  // The item sums are read for the page's documents only, not for every item of the table.
  QVariantList valores;
  // The subquery on n carries the page condition alone, so the page's values come first, then the
  // filter's three, then the page's again for m. Swapping these statements would bind dates to the
  // wrong placeholders.
  const QString itensDaPagina = pagina.Condicao(u"n"_s, valores);
  valores << ValoresFiltro();
  const QString documentosDaPagina = pagina.Condicao(u"m"_s, valores);
  // The left joins keep documents that have no AIDF or no items; the item sums then read as zero.
  QSqlQuery q = Consultar(
      u"SELECT m.idMovimentacao, m.tpNota, m.stMov, "_s + kDirecaoNFM +
          u" AS modoMov, m.finNFe, m.especie, m.docProprio, m.serie, m.uf, m.numNF, m.dtEmissao, m.dtMovimentacao, "
          "m.idPessoa, m.totalBruto, m.valDesconto, m.valFrete, m.valSeguro, m.valOutrasDespesas, m.valICMSST, "
          "m.totalLiquido, m.bcICMSST, m.modFrete, m.chaveNFe, m.motivoCancelamento, m.idNatOp, m.hrMovimentacao, "
          "m.infAdFisco, m.infCpl, a.aidf, "
          "(SELECT COUNT(*) FROM contas c WHERE c.idOrigem = m.idMovimentacao) AS qtdeContas, "
          "COALESCE(it.qtdeItens, 0) AS qtdeItens, COALESCE(it.bcCOFINS, 0) AS bcCOFINS, "
          "COALESCE(it.bcPIS, 0) AS bcPIS, COALESCE(it.valIPI, 0) AS valIPI, COALESCE(it.vFCPST, 0) AS vFCPST "
          "FROM movimentacao m LEFT JOIN aidfs a ON a.idAidf = m.idAidf "
          "LEFT JOIN (SELECT i.idMovimentacao, COUNT(*) AS qtdeItens, SUM(i.bcCOFINS) AS bcCOFINS, "
          "SUM(i.bcPIS) AS bcPIS, SUM(i.vIPI) AS valIPI, SUM(i.vFCPST) AS vFCPST FROM movimentacao n "
          "STRAIGHT_JOIN itens i ON i.idMovimentacao = n.idMovimentacao WHERE "_s +
          itensDaPagina + u" GROUP BY i.idMovimentacao) it ON it.idMovimentacao = m.idMovimentacao WHERE "_s +
          FiltroDocumentos() + u" AND "_s + documentosDaPagina + u" ORDER BY "_s + pagina.Ordem(u"m"_s),
      valores);
  // Opens the rows that GerarPNM and GerarINM draw on, so it has to precede the loop.
  PrepararItens(pagina, origem);
  // One validator serves the whole page and is given a new key for each electronic invoice.
  TValidaChaveNFe validador{QString()};
  const QString vazio = GetStrFortes(QString(), false);
  while (q.next()) {
    const QSqlRecord r = q.record();
    const QString dir = Texto(r, "modoMov");
    const QString id = Texto(r, "idMovimentacao");
    const QString stMov = Texto(r, "stMov");
    const QString tpNota = Texto(r, "tpNota");
    const QString especie = Texto(r, "especie");
    const QString docProprio = Texto(r, "docProprio");
    const QString chave = Texto(r, "chaveNFe");
    const QString idPessoa = Texto(r, "idPessoa");
    const QDateTime dtMov = DataHora(r, "dtMovimentacao");
    const QDateTime dtEmissao = DataHora(r, "dtEmissao");
    // Prefixes the message with direction and id so the document can be found. None of these
    // checks stops the line from being written.
    const auto msg = [&](const QString &texto) { Erros() << u"NFM "_s + dir + id + texto; };
    if (especie.isEmpty())
      msg(u" Campo especie em branco"_s);
    if (Texto(r, "serie").isEmpty())
      msg(u" Campo serie em branco"_s);
    if (Texto(r, "numNF").isEmpty())
      msg(u" Campo número em branco"_s);
    if (especie == u"NFe"_s && chave.isEmpty())
      msg(u" Falta a Chave da NFe"_s);
    if (idPessoa.isEmpty())
      msg(u" Sem Emitente\\Destinatario"_s);
    // Compares the dates without the time of day, so a movement earlier on the day of issue is
    // accepted.
    if (dtMov.date() < dtEmissao.date())
      msg(u" Data da emissão posterior a data de movimentação"_s);
    const bool nfe = tpNota.toUpper() == u"NFE"_s;
    if (nfe) {
      validador.SetChaveNFe(chave);
      const TReturnBoolean res = validador.GetResultado();
      if (!res.Value)
        Erros() << u"NFM"_s + dir + id + res.Mensage;
    }

    // Most values are present only in this state. The key, the number and the participants'
    // documents keep their positions either way, because absent fields are still written as empty
    // ones.
    const bool e = stMov == u"E"_s;
    const bool saida = dir == u"S"_s;
    const auto m = [&](const char *coluna, bool presente) { return GetStrFortes(Moeda(r, coluna), 2, presente); };
    const auto zero = [&](bool presente) { return GetStrFortes(Currency(), 2, presente); };
    const auto zeros = [&](int n, bool presente) { return zero(presente).repeated(n); };
    // An "N" flag that disappears together with the values when the document is not in state "E".
    const QString n = GetStrFortes(u"N"_s, e);
    QString infAd = Texto(r, "infAdFisco") + u' ' + Texto(r, "infCpl");
    // Taken out because a line break in the notes would cut the record in two.
    infAd.remove(u'\r').remove(u'\n');
    QString l = u"NFM"_s;
    l += GetStrFortes(Estabelecimento, true) + GetStrFortes(dir, true) + GetStrFortes(especie.toUpper(), true) +
         GetStrFortes(docProprio, true) + GetStrFortes(Texto(r, "aidf"), !nfe) + GetStrFortes(Texto(r, "serie"), true) +
         vazio + GetStrFortes(Texto(r, "numNF"), true) + vazio.repeated(2);                          // 1-10
    // The situation is filled for exits only, "0" in state "E" and "1" otherwise; an entry leaves
    // it empty. The participant needs an id of 1 or more.
    l += GetStrFortes(u"yyyymmdd"_s, dtEmissao, true) +
         GetStrFortes(saida ? (e ? u"0"_s : u"1"_s) : QString(), true) + GetStrFortes(u"yyyymmdd"_s, dtMov, e) +
         GetStrFortes(idPessoa, e && InteiroDe(idPessoa) >= 1) + n + vazio.repeated(9);              // 11-24
    l += m("totalBruto", e) + m("valFrete", e) + m("valSeguro", e) + m("valOutrasDespesas", e) + zero(e) +
         GetStrFortes(Currency::FromRaw(9900), 2, e) + m("valIPI", e) + m("valICMSST", e) + zero(e) +
         m("valDesconto", e) + m("totalLiquido", e) + GetStrFortes(Inteiro(r, "qtdeItens"), e) +
         n.repeated(3) + zero(e);                                                                   // 25-40
    // An entry in state "E" always shows the ST base, even when it is zero; an exit shows it only
    // above zero.
    const bool bcSt = saida ? e && Moeda(r, "bcICMSST") > Currency() : e;
    // Freight mode 0 gives "R" and any other "D"; no linked accounts gives "V" and one or more
    // "P".
    l += m("bcICMSST", bcSt) + zero(e) + n + vazio.repeated(3) +
         GetStrFortes(Inteiro(r, "modFrete") == 0 ? u"R"_s : u"D"_s, e) +
         GetStrFortes(Inteiro(r, "qtdeContas") == 0 ? u"V"_s : u"P"_s, e) + vazio.repeated(2);       // 41-50
    // The key follows the document type rather than its state, so a cancelled electronic invoice
    // still carries it. The cancellation reason is the reverse of the values: present only when
    // the state is not "E".
    l += m("bcCOFINS", e) + m("bcPIS", e) + zeros(9, e) + zero(e && saida) + n + GetStrFortes(infAd, e) +
         zero(e && saida) + GetStrFortes(chave, nfe) + zeros(2, e) +
         GetStrFortes(Texto(r, "motivoCancelamento"), !e) +
         GetStrFortes(Texto(r, "idNatOp"), e && docProprio == u"S"_s) + vazio.repeated(2);         // 51-72
    // The movement date appears a second time here, only for documents in state "E" whose finNFe
    // is 1.
    l += GetStrFortes(u"hh:nn:ss"_s, DataHora(r, "hrMovimentacao"), e) + vazio.repeated(5) +
         GetStrFortes(saida ? u"S"_s : u"N"_s, true) + GetStrFortes(u"2"_s, true) + vazio.repeated(5) +
         GetStrFortes(u"0"_s, true) + vazio + GetStrFortes(u"yyyymmdd"_s, dtMov, e && Inteiro(r, "finNFe") == 1) +
         m("vFCPST", e) + vazio;                                                                    // 73-90
    Emitir(l);
    if (e) {
      GerarPNM(InteiroDe(id));
      // The group rows lack the type, state and issuer of the document, so these are handed over
      // for the FCP test.
      GerarINM(InteiroDe(id), docProprio, tpNota, Texto(r, "uf"), dir == u"E"_s);
    }
    ItemConcluido();
  }
  // The page's rows let go before the next page runs the same statements.
  fPNM.reset();
  fINM.reset();
}

// Opens the two row sets of a page: the items and their sums by CFOP. Both start from the same
// tables and filter, so an item counted in a group also has its own line.
void TNFM::PrepararItens(const TPaginaFortes &pagina, const QString &origem)
{
  // origem, cstICMS, cstCOFINS, cstPIS, from the items or from the product's exit or entry columns.
  QStringList fontes;
  // Any setting but "0" takes the situations as recorded on the item. With "0" they come from the
  // product, and there the run's direction chooses between the exit columns and the entry columns.
  if (origem != u"0"_s)
    fontes = {u"i.orig"_s, u"i.cstICMS"_s, u"i.cstCOFINS"_s, u"i.cstPIS"_s};
  else if (ModoMovimentacao == u"S"_s)
    fontes = {u"p.origem"_s, u"p.cstICMS"_s, u"p.cstCOFINS"_s, u"p.cstPIS"_s};
  else
    fontes = {u"p.origemEnt"_s, u"p.cstICMSEnt"_s, u"p.cstCOFINSEnt"_s, u"p.cstPISEnt"_s};
  // Position by position the names for fontes; the line methods know only these names, and the
  // grouping below picks entries 2 and 3.
  const QStringList nomes{u"origem"_s, u"cstICMS"_s, u"cstCOFINS"_s, u"cstPIS"_s};
  QStringList colunasItem, colunasGrupo;
  for (qsizetype i = 0; i < fontes.size(); ++i) {
    colunasItem << fontes[i] + u" AS "_s + nomes[i];
    // Under regime normal the groups are formed by CFOP alone, so one group can hold several
    // situations; MIN settles on the lowest.
    colunasGrupo << u"MIN("_s + fontes[i] + u") AS "_s + nomes[i];
  }
  // The page's documents lead, then their items (the server would rather walk every item of each product).
  const QString origens = u"FROM movimentacao m STRAIGHT_JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
                          "STRAIGHT_JOIN produtos p ON p.idProduto = i.idProduto "_s;
  // Filled in two steps, the filter's values here and the page's by Condicao in the next
  // statement, which matches the order of the text.
  QVariantList daPagina = ValoresFiltro();
  const QString filtro = FiltroDocumentos() + u" AND "_s + pagina.Condicao(u"m"_s, daPagina);
  const QString ordem = pagina.Ordem(u"m"_s);
  // The LIKE pattern stands in the select list, ahead of the filter, so its value must lead. The
  // group query has no such placeholder and binds daPagina as it is.
  QVariantList valores{u"%Devolução%"_s};
  valores << daPagina;
  // An item whose CFOP is not in the table stays in the result through the left join, with
  // Devolucao "N". The total rounds the discount first: 100 subtotal, 10 freight, 2 insurance, 3
  // other and 5.554 discount give 115 - 5.55 = 109.45.
  QSqlQuery q = Consultar(
      u"SELECT i.idMovimentacao, m.modoMov, m.uf, m.docProprio, m.tpNota, p.un, p.idNatReceitaPIS, "
      "p.idNatReceitaCOFINS, p.natComtribuicaoEstPIS, p.natCreditoEstPIS, p.natComtribuicaoEstCOFINS, "
      "p.natCreditoEstCOFINS, CASE WHEN cf.descricao LIKE ? THEN 'S' ELSE 'N' END AS Devolucao, i.idItem, "
      "i.idProduto, i.codCfop, i.qtde, i.subTotal, i.bcICMS, i.pICMS, i.bcICMSST, i.vICMSST, i.pICMSST, "
      "i.valFrete, i.valSeguro, i.vIPI, ROUND(i.valDesconto, 2) AS valDesconto, i.valOutrasDespesas, "_s +
          colunasItem.join(u", "_s) +
          u", i.bcFCP, i.pFCP, i.vFCP, i.bcFCPST, i.pFCPST, i.vFCPST, (COALESCE(i.subTotal, 0) + "
          "COALESCE(i.valFrete, 0) + COALESCE(i.valSeguro, 0) + COALESCE(i.valOutrasDespesas, 0) - "
          "ROUND(COALESCE(i.valDesconto, 0), 2)) AS total "_s +
          origens + u"LEFT JOIN cfops cf ON cf.codCfop = i.codCfop WHERE "_s + filtro + u" ORDER BY "_s + ordem +
          u", i.idItem"_s,
      valores);
  fPNM = std::make_unique<TLinhasFortes>(std::move(q), pagina);

  // Regime normal sums by CFOP; Simples also by the PIS and COFINS situation and the ICMS rate.
  const bool normal = Empresa().CRT == 3;
  // The documents in the page's order: the order's columns follow from the document.
  const QString grupo = normal ? QString(ordem + u", i.codCfop"_s)
                               : ordem + u", i.codCfop, "_s + fontes[2] + u", "_s + fontes[3] + u", i.pICMS"_s;
  QString somas;
  // Each sum keeps the column's own name, so GerarINM can read the groups with the same six names
  // GerarPNM uses for items.
  for (const QString &c : {u"bcFCP"_s, u"pFCP"_s, u"vFCP"_s, u"bcFCPST"_s, u"pFCPST"_s, u"vFCPST"_s})
    somas += u", COALESCE(SUM(i."_s + c + u"), 0) AS "_s + c;
  // The operation value includes ST and IPI, unlike the item total above. The base counts only
  // where the group has ICMS to show; a sum of zero or null gives a base of 0, which GerarINM
  // relies on.
  QSqlQuery g = Consultar(
      u"SELECT i.idMovimentacao, i.codCfop, MIN(i.pICMS) AS pICMS, "_s + colunasGrupo.join(u", "_s) +
          u", MIN(p.decreto29560) AS decreto29560"_s + somas +
          u", COALESCE(SUM(i.vICMSST), 0) + COALESCE(SUM(i.subTotal), 0) + COALESCE(SUM(i.valFrete), 0) + "
          "COALESCE(SUM(i.vIPI), 0) + COALESCE(SUM(i.valSeguro), 0) + COALESCE(SUM(i.valOutrasDespesas), 0) - "
          "COALESCE(SUM(i.valDesconto), 0) AS valOperacao, COALESCE(SUM(i.vICMS), 0) AS valor, "
          "CASE WHEN SUM(i.vICMS) > 0 THEN COALESCE(SUM(i.bcICMS), 0) ELSE 0 END AS bcICMS "_s +
          origens + u"WHERE "_s + filtro + u" GROUP BY "_s + grupo + u" ORDER BY "_s + grupo,
      daPagina);
  fINM = std::make_unique<TLinhasFortes>(std::move(g), pagina);
}

// Writes one line per item of the document. The flags computed first decide which groups of fields
// are present; blank situations are reported and the line is written all the same.
void TNFM::GerarPNM(qint64 idMovimentacao)
{
  const TEmpresa &empresa = Empresa();
  const bool normal = empresa.CRT == 3;
  static const QList<qint64> cfopsConsumo{1651, 1652, 1653, 1658, 1659, 1660, 1661, 1662, 1663, 1664, 2651, 2652,
                                          2653, 2658, 2659, 2660, 2661, 2662, 2663, 2664, 3651, 3652, 3653};
  const QString vazio = GetStrFortes(QString(), false);
  try {
    for (const QSqlRecord &r : fPNM->De(idMovimentacao)) {
      const QString modo = Texto(r, "modoMov");
      const QString cstIcms = Texto(r, "cstICMS");
      const QString cstPis = Texto(r, "cstPIS");
      const QString cstCofins = Texto(r, "cstCOFINS");
      const QString chaveItem = u"PNM "_s + modo + u" Id. Mov "_s + QString::number(idMovimentacao) + u" Item "_s +
                                Texto(r, "idItem") + u" Produto "_s + Texto(r, "idProduto");
      if (cstIcms.isEmpty())
        Erros() << chaveItem + u" CST do ICMS em branco"_s;
      if (cstPis.isEmpty())
        Erros() << chaveItem + u" CST do PIS em branco"_s;
      if (cstCofins.isEmpty())
        Erros() << chaveItem + u" CST do COFINS em branco"_s;

      const bool entrada = modo == u"E"_s;
      const qint64 cst = InteiroDe(cstIcms);
      // Drops the first digit of the stored code: "060" leaves 60, "102" leaves 2. The full number
      // is kept in cst for the Simples codes.
      const qint64 cst2 = InteiroDe(cstIcms.mid(1, 2));
      const qint64 cofins = InteiroDe(cstCofins);
      const qint64 pis = InteiroDe(cstPis);
      // Read again with -1 as fallback, so a blank situation cannot be taken for a real code in
      // the revenue nature test.
      const qint64 cofinsNat = InteiroDe(cstCofins, -1);
      const qint64 pisNat = InteiroDe(cstPis, -1);
      const bool devolucao = Texto(r, "Devolucao") == u"S"_s;
      // Entries always show the ICMS fields. An exit needs both a base and a rate above zero, and
      // its ST fields also need an ST base, so an exit without ICMS shows no ST either.
      const bool icms = entrada || (Moeda(r, "bcICMS") > Currency() && Moeda(r, "pICMS") > Currency());
      const bool icmsSt = entrada || (icms && Moeda(r, "bcICMSST") > Currency());
      const bool origem = entrada || normal;
      // Exits always carry the PIS and COFINS situations; entries only under regime normal with
      // Lucro "R".
      const bool pisCofins = !entrada || (normal && empresa.Lucro == u"R"_s);
      const bool fcp = FcpAplica(entrada, Texto(r, "docProprio"), Texto(r, "uf"), Texto(r, "tpNota"), cst, cst2);
      const auto m = [&](const char *coluna, bool presente) { return GetStrFortes(Moeda(r, coluna), 2, presente); };
      const auto zeros = [&](int n, bool presente) { return GetStrFortes(Currency(), 2, presente).repeated(n); };
      const auto t = [&](const QString &valor, bool presente) { return GetStrFortes(valor, presente); };
      const QList<qint64> semBase{7, 8, 49};

      // IPI is taken from the item on entries, while an exit writes a zero in the same position.
      // The situation is converted to two digits first, so 102 appears as "00".
      QString l = u"PNM"_s + t(Texto(r, "idProduto"), true) + t(Texto(r, "codCfop"), true) + vazio +
                  GetStrFortes(Inteiro(r, "origem"), origem) + t(ConverterCstIcms(QString::number(cst)), origem) +
                  t(Texto(r, "un"), true) + m("qtde", true) + m("subTotal", true) +
                  (entrada ? m("vIPI", true) : zeros(1, true)) + t(TributacaoIcms(cst2), true);   // 1-10
      // The total serves as base for COFINS and PIS, each left out on its own when its situation
      // is 7, 8 or 49.
      l += m("bcICMS", icms) + m("pICMS", icms) + m("bcICMSST", icmsSt) + m("vICMSST", icmsSt) + t(u"0"_s, true) +
           t(u"1"_s, true) + zeros(4, true) + zeros(10, entrada) + t(u"3"_s, true) + zeros(3, true) +
           t(entrada ? u"49"_s : u"99"_s, true) + t(cstCofins, pisCofins) + t(cstPis, pisCofins) +
           m("total", !semBase.contains(cofins)) + m("total", !semBase.contains(pis)) + m("valFrete", true) +
           m("valSeguro", true) + m("valDesconto", true) + m("total", true);                            // 11-43
      // Here origin and the full code go out when the last two digits are under 10: 102 gives 2
      // and 500 gives 0, but 000 also qualifies, while 060 does not. Revenue natures need an exit
      // under regime normal and a situation from 2 to 9.
      l += t(Texto(r, "idNatReceitaCOFINS"), !entrada && normal && cofinsNat >= 2 && cofinsNat <= 9) +
           t(Texto(r, "idNatReceitaPIS"), !entrada && normal && pisNat >= 2 && pisNat <= 9) + vazio.repeated(2) +
           GetStrFortes(Inteiro(r, "origem"), cst2 < 10) + GetStrFortes(cst, cst2 < 10) + t(u"1"_s, true) +
           vazio.repeated(3) + t(u"1"_s, true) + vazio.repeated(6) + m("valOutrasDespesas", true) + vazio +
           t(u"0"_s, true);                                                                          // 44-63
      // Filled for returns under regime normal only, recognised by the CFOP's description. An
      // entry uses the contribution natures with situation 98 or 99, an exit the credit natures
      // with 49; COFINS and PIS are tested separately.
      l += t(Texto(r, "natComtribuicaoEstCOFINS"), normal && entrada && (cofins == 98 || cofins == 99) && devolucao) +
           t(Texto(r, "natComtribuicaoEstPIS"), normal && entrada && (pis == 98 || pis == 99) && devolucao) +
           t(Texto(r, "natCreditoEstCOFINS"), normal && !entrada && cofins == 49 && devolucao) +
           t(Texto(r, "natCreditoEstPIS"), normal && !entrada && pis == 49 && devolucao) + vazio +
           t(cfopsConsumo.contains(Inteiro(r, "codCfop")) ? u"S"_s : u"N"_s, entrada) + vazio +
           zeros(1, true) + vazio.repeated(8) + GetStrFortes(empresa.Decreto29560, true) +
           vazio.repeated(3);                                                                        // 64-83
      // The six fields appear or vanish together, and their order here is their order in the line.
      for (const char *c : {"bcFCP", "pFCP", "vFCP", "bcFCPST", "pFCPST", "vFCPST"})
        l += m(c, fcp);                                                                             // 84-89
      l += GetStrFortes(false, true) + vazio.repeated(32);                                          // 90-122
      Emitir(l);
    }
  } catch (const std::exception &e) {
    // Ends the item lines of this document only; what was written stays, and the group lines still
    // follow.
    Erros() << u"PNM: "_s + ExceptionMessage(e);
  }
}

// Writes the document's totals, one line per group. State, type and issuer come from the caller,
// because the group query selects none of them.
void TNFM::GerarINM(qint64 idMovimentacao, const QString &docProprio, const QString &tpNota, const QString &uf,
                    bool entrada)
{
  const bool simples = Empresa().CRT != 3;
  static const QList<qint64> cfopsSt{5401, 5403, 5405, 5656, 5652, 6401, 6403, 6405, 6656, 6652};
  const QString vazio = GetStrFortes(QString(), false);
  try {
    for (const QSqlRecord &r : fINM->De(idMovimentacao)) {
      const QString cstIcms = Texto(r, "cstICMS");
      const qint64 cst = InteiroDe(cstIcms);
      const qint64 cst2 = InteiroDe(cstIcms.mid(1, 2));
      const bool fcp = FcpAplica(entrada, docProprio, uf, tpNota, cst, cst2);
      const Currency valOperacao = Moeda(r, "valOperacao");
      const Currency bc = Moeda(r, "bcICMS");
      // The part of the operation outside the ICMS base, never below zero. For an operation of
      // 100, a base of 0 gives 100, a base of 70 gives 30, and a base of 100 or 120 gives 0.
      const Currency fora = bc.IsZero() ? valOperacao : (bc >= valOperacao ? Currency() : valOperacao - bc);
      // One flag from both situations: monophase (CST 4) in COFINS or PIS.
      const bool monofasico = InteiroDe(Texto(r, "cstCOFINS"), -1) == 4 || InteiroDe(Texto(r, "cstPIS"), -1) == 4;
      const auto m = [&](const char *coluna, bool presente) { return GetStrFortes(Moeda(r, coluna), 2, presente); };
      const QString zero = GetStrFortes(Currency(), 2, true);
      // The converted two-digit situation is always written; origin and the full code are repeated
      // for Simples. The decree flag comes from a MIN over the products, so a single "N" in the
      // group is enough to turn it off.
      QString l = u"INM"_s + GetStrFortes(valOperacao, 2, true) + GetStrFortes(uf, true) +
                  GetStrFortes(Texto(r, "codCfop"), true) + vazio + GetStrFortes(bc, 2, true) + m("pICMS", true) +
                  m("valor", true) + GetStrFortes(qint64(0), 2, true) + GetStrFortes(fora, 2, true) +
                  zero.repeated(4) +
                  GetStrFortes(cfopsSt.contains(InteiroDe(Texto(r, "codCfop"))) ? u"S"_s : u"N"_s, simples) +
                  vazio.repeated(3) + GetStrFortes(Inteiro(r, "origem"), true) +
                  GetStrFortes(ConverterCstIcms(QString::number(cst)), true) +
                  GetStrFortes(Inteiro(r, "origem"), simples) + GetStrFortes(cst, simples) + vazio +
                  GetStrFortes(monofasico ? u"S"_s : u"N"_s, simples) + GetStrFortes(QString(), simples) +
                  GetStrFortes(Texto(r, "decreto29560") == u"S"_s, true) + vazio;
      // Same six names and the same test as on the item lines, but with the group's situation,
      // which is the lowest one where items differ.
      for (const char *c : {"bcFCP", "pFCP", "vFCP", "bcFCPST", "pFCPST", "vFCPST"})
        l += m(c, fcp);
      l += GetStrFortes(qint64(0), 2, true);
      Emitir(l);
    }
  } catch (const std::exception &e) {
    Erros() << u"INM: "_s + ExceptionMessage(e);
  }
}

} // namespace fortes

/*
 * Exports the consumer notes of a period page by page, with their item lines and their totals by
 * CFOP. For a page, GerarNotas reads the notes, and PrepararItens opens two more queries whose
 * rows wait in fPNC and fIVC. The loop then writes a note and, if its state is "E", pulls that
 * note's rows through GerarPNC and GerarIVC. The three queries sort by the same page order, so
 * notes and rows advance together. Parameters must be set before the run, because the filter
 * values are read from the fields.
 */
#include "books/accounting/NotasConsumidor.h"

#include "books/accounting/Correcao.h"
#include "books/accounting/NotasMercadorias.h"
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"

using namespace Qt::StringLiterals;

namespace fortes {

// Copies the run's direction, period and establishment; ValoresFiltro reads the first two on every
// query, so they must not change during a run.
void TNVC::DefinirParametros(const TParametrosFortes &p)
{
  ModoMovimentacao = p.ModoMovimentacao;
  DtInicio = p.DtInicio;
  DtFim = p.DtFim;
  Estabelecimento = p.Estabelecimento;
}

// The alias lets the same condition serve the outer query on m and the item subquery on n. The OR
// stands in brackets so that the state, period and direction apply to both kinds of note. Each use
// of the text brings three placeholders.
QString TNVC::FiltroNotas(const QString &alias) const
{
  const QString a = alias + u'.';
  return u"("_s + a + u"tpNota = 'NVC' OR UPPER("_s + a + u"especie) = 'NFCE') AND "_s + a + u"stMov <> 'M' AND "_s +
         a + u"dtMovimentacao BETWEEN ? AND ? AND "_s + a + u"modoMov = ?"_s;
}

// Same order as the placeholders in FiltroNotas: start, end, direction. Add these values once for
// every time that text appears in a statement.
QVariantList TNVC::ValoresFiltro() const { return {DtInicio, DtFim, ModoMovimentacao}; }

void TNVC::Executar()
{
  // Read once for the whole run, so that all pages take their tax situations from the same source.
  const QString origem = GetConfig(u"fortes"_s, u"OrigemCSTs"_s, u"0"_s, Conexao()).toString();
  PorPaginas(u"m"_s, {u"modoMov"_s, u"idMovimentacao"_s}, u"WHERE "_s + FiltroNotas(u"m"_s), ValoresFiltro(),
             [&](const TPaginaFortes &pagina) { GerarNotas(pagina, origem); });
}

void TNVC::GerarNotas(const TPaginaFortes &pagina, const QString &origem)
{
  // The item sums are read for the page's notes only, not for every item of the table.
  QVariantList valores = ValoresFiltro();
  // Condicao is given the value list along with the alias, so the calls are made in the order
  // their texts stand in the SQL: filter and page for the subquery on n, then filter and page for
  // m. Calling them inside the long concatenation would make the binding order harder to keep.
  const QString itensDaPagina = pagina.Condicao(u"n"_s, valores);
  valores << ValoresFiltro();
  const QString notasDaPagina = pagina.Condicao(u"m"_s, valores);
  // The left join on the item sums keeps a note without items, with zeros from COALESCE. Spaces
  // are taken out of the series here, so a series of blanks counts as empty in the check below.
  QSqlQuery q = Consultar(
      u"SELECT m.idMovimentacao, m.stMov, m.modoMov, m.docProprio, REPLACE(m.serie, ' ', '') AS serie, m.numNF, "
      "m.dtEmissao, m.dtMovimentacao, m.totalBruto, m.valDesconto, m.chaveNFe, m.especie, m.infAdFisco, m.infCpl, "
      "m.valFrete, m.valSeguro, m.valOutrasDespesas, m.totalLiquido, a.aidf, "
      "COALESCE(it.qtdeItens, 0) AS qtdeItens, "
      "(SELECT COUNT(*) FROM contas c WHERE c.idOrigem = m.idMovimentacao) AS qtdeContas, "
      "COALESCE(it.bcCOFINS, 0) AS bcCOFINS, COALESCE(it.bcPIS, 0) AS bcPIS "
      "FROM movimentacao m LEFT JOIN aidfs a ON a.idAidf = m.idAidf "
      "LEFT JOIN (SELECT i.idMovimentacao, COUNT(*) AS qtdeItens, SUM(i.bcCOFINS) AS bcCOFINS, "
      "SUM(i.bcPIS) AS bcPIS FROM itens i JOIN movimentacao n ON n.idMovimentacao = i.idMovimentacao WHERE "_s +
          FiltroNotas(u"n"_s) + u" AND "_s + itensDaPagina +
          u" GROUP BY i.idMovimentacao) it ON it.idMovimentacao = m.idMovimentacao WHERE "_s + FiltroNotas(u"m"_s) +
          u" AND "_s + notasDaPagina + u" ORDER BY "_s + pagina.Ordem(u"m"_s),
      valores);
  // Must come before the loop, since GerarPNC and GerarIVC read the rows this call leaves in the
  // two members.
  PrepararItens(pagina, origem);
  // An absent field still takes its place in the line; repeated() skips several positions without
  // shifting the ones after them.
  const QString vazio = GetStrFortes(QString(), false);
  while (q.next()) {
    const QSqlRecord r = q.record();
    const QString id = Texto(r, "idMovimentacao");
    const QString serie = Texto(r, "serie");
    const QString especie = Texto(r, "especie").toUpper();
    if (serie.isEmpty())
      Erros() << TCorrecao::GetMsg(u"NVC"_s, u"Campo série em branco"_s, TTelas::movimentacao, TCampos::serie, id, {});
    if (Texto(r, "numNF").isEmpty())
      Erros() << TCorrecao::GetMsg(u"NVC"_s, u"Campo número em branco"_s, TTelas::movimentacao, TCampos::numNF, id, {});

    // Decides how much of the line is filled: a note in another state keeps its identification but
    // loses most values, and gets no item or CFOP lines.
    const bool e = Texto(r, "stMov") == u"E"_s;
    const auto m = [&](const char *coluna, bool presente) { return GetStrFortes(Moeda(r, coluna), 2, presente); };
    const auto t = [](const QString &valor, bool presente) { return GetStrFortes(valor, presente); };
    QString infAd = Texto(r, "infAdFisco") + u' ' + Texto(r, "infCpl");
    // Line breaks inside the free text would split the record, which has to stay on one line.
    infAd.remove(u'\r').remove(u'\n');
    QString l = u"NVC"_s;
    // The series is split into its first character and up to nine more, so "D12" goes out as "D"
    // and "12". The last field of this block is "0" for state "E" and "1" for any other.
    l += t(Estabelecimento, true) + t(Texto(r, "aidf"), true) + t(serie.left(1), true) + t(serie.mid(1, 9), true) +
         t(Texto(r, "numNF"), true) + vazio.repeated(3) + GetStrFortes(u"yyyymmdd"_s, DataHora(r, "dtEmissao"), true) +
         t(e ? u"0"_s : u"1"_s, true);                                                                   // 1-10
    // "P" when accounts are linked to the note and "V" when there are none.
    l += GetStrFortes(u"yyyymmdd"_s, DataHora(r, "dtMovimentacao"), e) + m("totalBruto", e) + m("valDesconto", e) +
         GetStrFortes(Inteiro(r, "qtdeItens"), e) + t(Inteiro(r, "qtdeContas") != 0 ? u"P"_s : u"V"_s, e) +
         vazio.repeated(2) + m("bcCOFINS", e) + m("bcPIS", e) +
         GetStrFortes(Currency(), 2, e).repeated(6);                                                    // 11-25
    l += t(infAd, e) + vazio + t(especie, true) + m("valFrete", e) + m("valSeguro", e) +
         m("valOutrasDespesas", true) + m("totalLiquido", e) + t(Texto(r, "chaveNFe"), especie == u"NFCE"_s) +
         vazio.repeated(2) + t(u"1"_s, true) + vazio.repeated(8) + t(u"0"_s, true) + vazio.repeated(2); // 26-47
    Emitir(l);
    if (e) {
      GerarPNC(InteiroDe(id));
      GerarIVC(InteiroDe(id));
    }
    ItemConcluido();
  }
  // The page's rows let go before the next page runs the same statements.
  fPNC.reset();
  fIVC.reset();
}

void TNVC::PrepararItens(const TPaginaFortes &pagina, const QString &origem)
{
  // origem, cstICMS, cstCOFINS, cstPIS from the items or from the product's exit columns, whatever
  // the direction.
  const QStringList fontes = origem != u"0"_s
                                 ? QStringList{u"i.orig"_s, u"i.cstICMS"_s, u"i.cstCOFINS"_s, u"i.cstPIS"_s}
                                 : QStringList{u"p.origem"_s, u"p.cstICMS"_s, u"p.cstCOFINS"_s, u"p.cstPIS"_s};
  // Matches fontes by position. The aliases let the line methods read the same column names
  // whichever source was chosen; fontes[2] and fontes[3] below rely on this order too.
  const QStringList nomes{u"origem"_s, u"cstICMS"_s, u"cstCOFINS"_s, u"cstPIS"_s};
  QStringList colunasItem, colunasGrupo;
  for (qsizetype i = 0; i < fontes.size(); ++i) {
    colunasItem << fontes[i] + u" AS "_s + nomes[i];
    // MIN yields one value per group for columns the grouping may not contain. Where a CFOP mixes
    // situations, the lowest one stands for the group.
    colunasGrupo << u"MIN("_s + fontes[i] + u") AS "_s + nomes[i];
  }
  QVariantList valores = ValoresFiltro();
  // The page's notes lead, then their items (the server would rather walk every item of each product).
  const QString origens = u"FROM movimentacao m STRAIGHT_JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
                          "STRAIGHT_JOIN produtos p ON p.idProduto = i.idProduto WHERE "_s +
                          FiltroNotas(u"m"_s) + u" AND "_s + pagina.Condicao(u"m"_s, valores);
  const QString ordem = pagina.Ordem(u"m"_s);
  // Sorting by product and then by item inside a note matters beyond appearance: GerarPNC takes
  // its decision from the first row. The net total is subtotal less discount plus other expenses,
  // so 100, 10 and 5 give 95.
  QSqlQuery q = Consultar(
      u"SELECT i.idMovimentacao, m.modoMov, p.un, p.idNatReceitaPIS, p.idNatReceitaCOFINS, i.bcCOFINS, i.bcICMS, "
      "i.bcPIS, i.codCfop, i.idItem, i.idProduto, i.pCOFINS, i.pICMS, i.pPIS, i.qtde, i.subTotal, i.valDesconto, "
      "i.valFrete, i.valOutrasDespesas, i.valSeguro, i.vCOFINS, i.vPIS, "_s +
          colunasItem.join(u", "_s) +
          u", COALESCE(i.subTotal, 0) - COALESCE(i.valDesconto, 0) + COALESCE(i.valOutrasDespesas, 0) AS totalLiquido "_s +
          origens + u" ORDER BY "_s + ordem + u", p.idProduto, i.idItem"_s,
      valores);
  fPNC = std::make_unique<TLinhasFortes>(std::move(q), pagina);

  // Regime normal sums by CFOP; Simples also by the PIS and COFINS situation and the ICMS rate.
  // The notes in the page's order: the order's columns follow from the note.
  const QString grupo = Empresa().CRT == 3
                            ? QString(ordem + u", i.codCfop"_s)
                            : ordem + u", i.codCfop, "_s + fontes[2] + u", "_s + fontes[3] + u", i.pICMS"_s;
  const QString operacao = u"COALESCE(i.subTotal, 0) + COALESCE(i.valAcrecimo, 0) - COALESCE(i.valDesconto, 0)"_s;
  // The operation value falls on one side only. With an ICMS sum of zero and an operation of 50,
  // the base is 0 and outros 50; with any ICMS, the base is summed and outros is 0. The source
  // text is the same as for the items, so the same values are bound again.
  QSqlQuery g = Consultar(
      u"SELECT i.idMovimentacao, MIN(m.uf) AS uf, i.codCfop, MIN(i.pICMS) AS pICMS, "_s + colunasGrupo.join(u", "_s) +
          u", COALESCE(SUM("_s + operacao + u"), 0) AS valOperacao, COALESCE(SUM(i.vICMS), 0) AS valorICMS, "
          "CASE WHEN COALESCE(SUM(i.vICMS), 0) > 0 THEN COALESCE(SUM(i.bcICMS), 0) ELSE 0 END AS bcICMS, "
          "CASE WHEN COALESCE(SUM(i.vICMS), 0) = 0 THEN COALESCE(SUM("_s +
          operacao + u"), 0) ELSE 0 END AS outros "_s + origens + u" GROUP BY "_s + grupo + u" ORDER BY "_s + grupo,
      valores);
  fIVC = std::make_unique<TLinhasFortes>(std::move(g), pagina);
}

// Writes the item lines of one note from the rows PrepararItens opened. Blank tax situations are
// reported with the note and item ids, but the line still goes out.
void TNVC::GerarPNC(qint64 idMovimentacao)
{
  const bool normal = Empresa().CRT == 3;
  const QString vazio = GetStrFortes(QString(), false);
  const QString id = QString::number(idMovimentacao);
  try {
    const QList<QSqlRecord> itens = fPNC->De(idMovimentacao);
    // The first item in product order decides for the whole note.
    const bool positivo = !itens.isEmpty() && Moeda(itens.first(), "totalLiquido") > Currency();
    for (const QSqlRecord &r : itens) {
      const QString idItem = Texto(r, "idItem");
      const auto aviso = [&](const QString &msg, TCampos campo) {
        Erros() << TCorrecao::GetMsg(u"PNC"_s, msg, TTelas::movimentacaoItens, campo, id, idItem);
      };
      const QString cstIcms = Texto(r, "cstICMS");
      const QString cstPis = Texto(r, "cstPIS");
      const QString cstCofins = Texto(r, "cstCOFINS");
      if (Texto(r, "origem").isEmpty())
        aviso(u"origem do CST ICMS em branco"_s, TCampos::origem);
      if (cstIcms.isEmpty())
        aviso(u"CST do ICMS em branco"_s, TCampos::cstICMS);
      if (cstPis.isEmpty())
        aviso(u"CST do PIS em branco"_s, TCampos::cstPIS);
      if (cstCofins.isEmpty())
        aviso(u"CST do COFINS em branco"_s, TCampos::cstCOFINS);

      const bool entrada = Texto(r, "modoMov") == u"E"_s;
      const qint64 cst = InteiroDe(cstIcms);
      // Skips the leading digit: "060" gives 60, while a three-digit Simples code such as "102"
      // gives 2 and so falls into the "up to 10" branch below.
      const qint64 cst2 = InteiroDe(cstIcms.mid(1, 2));
      // Blank situations are read with -1 as fallback, a value that lies outside semBase and
      // outside the range 2 to 9 tested further down.
      const qint64 cofins = InteiroDe(cstCofins, -1);
      const qint64 pis = InteiroDe(cstPis, -1);
      const QList<qint64> semBase{7, 8, 9, 49};
      const auto m = [&](const char *coluna, bool presente) { return GetStrFortes(Moeda(r, coluna), 2, presente); };
      const auto t = [](const QString &valor, bool presente) { return GetStrFortes(valor, presente); };
      const bool ate10 = cst2 <= 10;
      // Up to 10 the pair "0" and "90" is written for entries only; above 10 the item's own origin
      // and situation are written under regime normal only. So "060" on an exit under regime
      // normal gives its origin and 60.
      const bool presenteCst = positivo && (ate10 ? entrada : normal);
      QString l = u"PNC"_s + t(Texto(r, "idProduto"), true) + t(Texto(r, "codCfop"), true);
      if (ate10)
        l += t(u"0"_s, presenteCst) + t(u"90"_s, presenteCst);
      else
        l += GetStrFortes(Inteiro(r, "origem"), presenteCst) + GetStrFortes(cst2, presenteCst);
      // Revenue natures go out on exits alone, for situations 2 to 9. The two contribution bases
      // are left out separately, each by its own situation, so one can be present without the
      // other.
      l += t(Texto(r, "un"), true) + m("qtde", true) + m("totalLiquido", true) + t(TNFM::TributacaoIcms(cst2), true) +
           m("bcICMS", positivo) + m("pICMS", positivo) + m("totalLiquido", positivo && !semBase.contains(cofins)) +
           m("totalLiquido", positivo && !semBase.contains(pis)) + t(cstCofins, positivo) + t(cstPis, positivo) +
           t(Texto(r, "idNatReceitaCOFINS"), positivo && !entrada && cofins >= 2 && cofins <= 9) +
           t(Texto(r, "idNatReceitaPIS"), positivo && !entrada && pis >= 2 && pis <= 9) +
           t(u"1"_s, positivo) + vazio.repeated(3) + t(u"1"_s, positivo) + vazio.repeated(3);          // 5-24
      l += m("subTotal", true) + m("valDesconto", true) + m("valFrete", true) + m("valSeguro", true) +
           GetStrFortes(Inteiro(r, "origem"), !normal) + GetStrFortes(cst, !normal) + m("valOutrasDespesas", true) +
           vazio.repeated(11);                                                                        // 25-42
      Emitir(l);
    }
  } catch (const std::exception &e) {
    // Lines already written stay, the remaining items of this note are dropped, and the caller
    // goes on to the CFOP lines.
    Erros() << u"PNC: "_s + ExceptionMessage(e);
  }
}

// Writes one line per group of the note. Regime normal fills origin and two-digit situation,
// Simples the whole code and its flags, so "060" goes out as 60 in the first and "102" as 102 in
// the second.
void TNVC::GerarIVC(qint64 idMovimentacao)
{
  const TEmpresa &empresa = Empresa();
  const bool simples = empresa.CRT != 3;
  static const QList<qint64> cfopsSt{5401, 5403, 5405, 5656, 5652, 6401, 6403, 6405, 6656, 6652};
  const QString vazio = GetStrFortes(QString(), false);
  try {
    for (const QSqlRecord &r : fIVC->De(idMovimentacao)) {
      // A note without a state is taken as being in the company's own state.
      const QString uf = Texto(r, "uf").isEmpty() ? empresa.UF : Texto(r, "uf");
      const QString cstIcms = Texto(r, "cstICMS");
      const QString cfop = Texto(r, "codCfop");
      // One flag from both situations: monophase (CST 4) in COFINS or PIS.
      const bool monofasico = InteiroDe(Texto(r, "cstCOFINS"), -1) == 4 || InteiroDe(Texto(r, "cstPIS"), -1) == 4;
      const auto m = [&](const char *coluna) { return GetStrFortes(Moeda(r, coluna), 2, true); };
      // Two kinds of blank are in use: vazio is marked absent, while the last four fields are
      // marked present but empty under Simples.
      QString l = u"IVC"_s + GetStrFortes(uf, true) + GetStrFortes(cfop, true) + m("valOperacao") + m("bcICMS") +
                  m("pICMS") + m("valorICMS") + GetStrFortes(qint64(0), 2, true) + m("outros") +
                  GetStrFortes(cfopsSt.contains(InteiroDe(cfop)) ? u"S"_s : u"N"_s, simples) + vazio.repeated(2) +
                  GetStrFortes(Inteiro(r, "origem"), !simples) + GetStrFortes(InteiroDe(cstIcms.mid(1, 2)), !simples) +
                  GetStrFortes(u"0"_s, simples) + GetStrFortes(InteiroDe(cstIcms), simples) +
                  GetStrFortes(monofasico ? u"S"_s : u"N"_s, simples) +
                  GetStrFortes(QString(), simples).repeated(4);
      Emitir(l);
    }
  } catch (const std::exception &e) {
    Erros() << u"IVC: "_s + ExceptionMessage(e);
  }
}

} // namespace fortes

/*
 * Turns the transport documents entered in the period into positional text lines, with one query
 * feeding one pass. Each row is checked, laid out field by field and emitted; a failed check adds
 * an error line but does not hold the row back. Positions are fixed, so an absent value still
 * takes its place in the line.
 */
#include "books/accounting/Conhecimentos.h"

#include "books/accounting/Correcao.h"
#include "data/EmpresaAtual.h"

using namespace Qt::StringLiterals;

namespace fortes {

void TCTC::Executar()
{
  QSqlQuery q = Consultar(
      u"SELECT idConhecimentoTransporte, operacao, especie, serie, subserie, numero, dtEmissao, dtEntrada, frete, "
      "remetente, cfop, valorTotal, cstICMS, bCalcICMS, pAliquICMS, vICMS, vIsentas, vOutras, ufColeta, "
      "SUBSTRING(codCidadeColeta, 3) AS codCidadeColeta, difAliquotas, bCalcDifAliq, aliqOrigem, aliqInterna, obs, "
      "fatura, SUBSTRING(cstICMS, 2, 2) AS cstB, chaveAcesso, codInfComplementar, bCalcCOFINSPISNCum, cstPIS, "
      "idNatReceitaPIS, natReceitaPIS, cstCOFINS, idNatReceitaCOFINS, natReceitaCOFINS, cstCredCOFINSPIS, natFrete, "
      "natCredito, codIndContPrev FROM conhecimento_transporte WHERE dtEntrada BETWEEN ? AND ? "
      "ORDER BY idConhecimentoTransporte"_s,
      {DtInicio, DtFim});
  MaximoItens(q.size());
  // The regime decides which form of the ICMS code goes out. For CRT 3, field 54 carries
  // characters 2 and 3 of cstICMS, so "060" gives "60", and field 70 is marked absent. Otherwise
  // field 70 carries the whole code, and field 54 and the PIS and COFINS codes are marked absent.
  const bool normal = Empresa().CRT == 3;
  const QString vazio = GetStrFortes(QString(), false);
  while (q.next()) {
    const QSqlRecord r = q.record();
    // The three parts must add up exactly: 1000.00 passes with 800.00, 150.00 and 50.00.
    if (Moeda(r, "valorTotal") != Moeda(r, "bCalcICMS") + Moeda(r, "vIsentas") + Moeda(r, "vOutras"))
      Erros() << TCorrecao::GetMsg(u"CTC"_s, u"Valor Total difere da Base de Cálculo, Isentas e Outras"_s,
                                   TTelas::conhecimentoTransportes, TCampos::valorTotal,
                                   Texto(r, "idConhecimentoTransporte"), QString());
    const auto t = [&](const char *coluna, bool presente = true) { return GetStrFortes(Texto(r, coluna), presente); };
    const auto m = [&](const char *coluna) { return GetStrFortes(Moeda(r, coluna), 2, true); };
    const auto d = [&](const char *coluna) { return GetStrFortes(u"yyyymmdd"_s, DataHora(r, coluna), true); };
    // The position numbers at the line ends leave out the record name: Estabelecimento is field 1
    // and cfop is field 15. Adding or dropping a field shifts all that follow.
    QString l = u"CTC"_s + GetStrFortes(Estabelecimento, true) + GetStrFortes(u"E"_s, true) + t("especie") + vazio +
                t("serie") + t("subserie") + t("numero") + vazio + d("dtEmissao") + vazio + d("dtEntrada") +
                t("frete") + t("remetente") + vazio + t("cfop");                                   // 1-15
    for (const char *c : {"valorTotal", "bCalcICMS", "pAliquICMS", "vICMS", "vIsentas", "vOutras"})
      l += m(c);                                                                                   // 16-21
    l += t("ufColeta") + t("codCidadeColeta") + vazio.repeated(12) + t("difAliquotas") + m("bCalcDifAliq") +
         m("aliqOrigem") + m("aliqInterna") + vazio.repeated(12);                                  // 22-51
    l += t("obs") + t("fatura") + t("cstB", normal) + t("chaveAcesso") + t("codInfComplementar") +
         t("cstPIS", normal) + t("cstCOFINS", normal) + t("cstCredCOFINSPIS") + t("natFrete") + t("natCredito") +
         m("bCalcCOFINSPISNCum") + vazio + t("idNatReceitaCOFINS") + t("idNatReceitaPIS") + vazio.repeated(3) +
         t("codIndContPrev") + t("cstICMS", !normal) + vazio.repeated(45);                         // 52-115
    Emitir(l);
    ItemConcluido();
  }
}

} // namespace fortes

/*
 * Supplies the lists of Brazilian tax codes, each entry being a code in brackets followed by its
 * caption. The ICMS list and the two shorter PIS/COFINS lists depend on the tax regime of the
 * current company, which is read again at each call; the other lists are the same for every
 * company. The shorter PIS/COFINS lists are cut from the complete ones, and the credit types are
 * computed from two small tables. Each call builds a new list, so a caller may change what it
 * receives.
 */
#include "data/Csts.h"

#include "data/EmpresaAtual.h"

namespace movimentos {

namespace {

// CRT 3 is the normal regime. Every other value takes the other path: Icms then gives the
// three-digit Simples Nacional codes, and the PIS/COFINS lists keep their code 99. Nothing is
// remembered between calls, so a list obtained before the company's CRT changes has to be asked
// for again.
bool RegimeNormal() { return Empresa().CRT == 3; }

// Shared by both complete PIS/COFINS lists as their closing entry. It is built during static
// initialisation, so those lists must not be requested from a static initialiser of another source
// file, which may run before this text exists.
const QString OutrasOperacoes = QStringLiteral("[99] Outras Operações");

// The full PIS/COFINS list ends with "[99] Outras Operações", which the normal regime does not offer.
QStringList SemOutrasNoRegimeNormal(QStringList lista)
{
  // Removes by position, without looking at the text: a code added after [99] in a complete list
  // would be dropped in its place. The list must not be empty either, as removeLast requires an
  // element. The parameter is a copy, so the complete list of the caller is not touched.
  if (RegimeNormal())
    lista.removeLast();
  return lista;
}

} // namespace

// The two regimes use different code tables, not two views of one table. Both happen to have ten
// entries, so a position kept from one regime still exists in the other but means something else:
// position 1 is [10] in the normal regime and [102] in Simples Nacional. Keep the code, not the
// position.
QStringList TCst::Icms()
{
  if (RegimeNormal())
    return {QStringLiteral("[00] Tributada integralmente"),
            QStringLiteral("[10] Tributada e com cobrança do ICMS por substituição tributária"),
            QStringLiteral("[20] Com redução de base de cálculo"),
            QStringLiteral("[30] Isenta ou não tributada e com cobrança do ICMS por substituição tributária"),
            QStringLiteral("[40] Isenta"),
            QStringLiteral("[41] Não tributa"),
            QStringLiteral("[50] Suspensão"),
            QStringLiteral("[60] Cobrado anteriormente por substituição tributária"),
            QStringLiteral("[70] Com redução de base de cálculo e cobrança do ICMS por substituição tributária"),
            QStringLiteral("[90] Outros")};
  // Reached for every CRT other than 3, so an unexpected value also ends up with this table.
  return {QStringLiteral("[101] Tributada pelo Simples Nacional com permissão de crédito"),
          QStringLiteral("[102] Tributada pelo Simples Nacional sem permissão de crédito"),
          QStringLiteral("[103] Isenção do Simples Nacional para faixa de receita bruta"),
          QStringLiteral("[201] Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por "
                         "Substituição Tributária"),
          QStringLiteral("[202] Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por "
                         "Substituição Tributária"),
          QStringLiteral("[203] Isenção do Simples Nacional para faixa de receita bruta e com cobrança do ICMS por "
                         "Substituição Tributária"),
          QStringLiteral("[300] Imune"),
          QStringLiteral("[400] Não tributada pelo Simples Nacional"),
          QStringLiteral("[500] ICMS cobrado anteriormente por substituição tributária (substituido) ou por antecipação"),
          QStringLiteral("[900] Outros")};
}

// The codes run from 0 to 8 without a gap, so here the position of an entry equals its code. That
// does not hold for the other lists of this file, and a new origin must go at the end to preserve
// it.
QStringList TCst::Origem()
{
  return {QStringLiteral("[0] Nacional"),
          QStringLiteral("[1] Importação direta"),
          QStringLiteral("[2] Estrangeira adquirida no mercado interno"),
          QStringLiteral("[3] Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%"),
          QStringLiteral("[4] Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos "
                         "básicos de que tratam o Decreto-Lei nº 288/67 e as Leis nºs 8.248/91, 8.387/91, 10.176/01 e "
                         "11.484/07"),
          QStringLiteral("[5] Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"),
          QStringLiteral("[6] Importação direta, sem similar nacional, constante em lista CAMEX"),
          QStringLiteral("[7] Estrangeira, dquirida no mercado interno, sem similar nacional, constante em lista CAMEX"),
          QStringLiteral("[8] Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70% (setenta por cento)")};
}

// The whole table whatever the regime, so that code 99 can still be found for a company of the
// normal regime. The codes jump from 56 to 60, from 67 to 70 and from 75 to 98, so an entry has to
// be located by its bracketed code. [99] must remain last, because PisCofinsEntrada removes the
// last entry.
QStringList TCst::PisCofinsEntradaCompleta()
{
  return {
      QStringLiteral("[50] Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado "
                     "Interno"),
      QStringLiteral("[51] Operação com Direito a Crédito – Vinculada Exclusivamente a Receita Não Tributada no "
                     "Mercado Interno"),
      QStringLiteral("[52] Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"),
      QStringLiteral("[53] Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no "
                     "Mercado Interno"),
      QStringLiteral("[54] Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de "
                     "Exportação"),
      QStringLiteral("[55] Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e "
                     "de Exportação"),
      QStringLiteral("[56] Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no "
                     "Mercado Interno, e de Exportação"),
      QStringLiteral("[60] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no "
                     "Mercado Interno"),
      QStringLiteral("[61] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada "
                     "no Mercado Interno"),
      QStringLiteral("[62] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de "
                     "Exportação"),
      QStringLiteral("[63] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas "
                     "no Mercado Interno"),
      QStringLiteral("[64] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado "
                     "Interno e de Exportação"),
      QStringLiteral("[65] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado "
                     "Interno e de Exportação"),
      QStringLiteral("[66] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas "
                     "no Mercado Interno, e de Exportação"),
      QStringLiteral("[67] Crédito Presumido - Outras Operações"),
      QStringLiteral("[70] Operação de Aquisição sem Direito a Crédito"),
      QStringLiteral("[71] Operação de Aquisição com Isenção"),
      QStringLiteral("[72] Operação de Aquisição com Suspensão"),
      QStringLiteral("[73] Operação de Aquisição a Alíquota Zero"),
      QStringLiteral("[74] Operação de Aquisição sem Incidência da Contribuição"),
      QStringLiteral("[75] Operação de Aquisição por Substituição Tributária"),
      QStringLiteral("[98] Outras Operações de Entrada"),
      OutrasOperacoes};
}

// In the normal regime the 23 entries become 22 and the list ends with [98]; otherwise it equals
// the complete list.
QStringList TCst::PisCofinsEntrada() { return SemOutrasNoRegimeNormal(PisCofinsEntradaCompleta()); }

// Counterpart of PisCofinsEntradaCompleta for outgoing operations, under the same rule that [99]
// closes the list. The two share no other code.
QStringList TCst::PisCofinsSaidaCompleta()
{
  return {QStringLiteral("[01] Operação Tributável (base de cálculo = valor da operação alíquota normal "
                               "(cumulativo/não cumulativo))"),
                QStringLiteral("[02] Operação Tributável (base de cálculo = valor da operação (alíquota diferenciada))"),
                QStringLiteral("[04] Operação Tributável (tributação monofásica (alíquota zero))"),
                QStringLiteral("[06] Operação Tributável (alíquota zero)"),
                QStringLiteral("[07] Operação Isenta da Contribuição"),
                QStringLiteral("[08] Operação Sem Incidência da Contribuição"),
                QStringLiteral("[09] Operação com Suspensão da Contribuição"),
                QStringLiteral("[49] Outras Operações de Saída"),
                OutrasOperacoes};
}

// In the normal regime the nine entries become eight and the list ends with [49].
QStringList TCst::PisCofinsSaida() { return SemOutrasNoRegimeNormal(PisCofinsSaidaCompleta()); }

// Code 99 here is the contribution on payroll, not the shared "Outras Operações" text, so this
// list does not pass through SemOutrasNoRegimeNormal and stays whole in both regimes.
QStringList TCst::CodContribuicao()
{
  return {QStringLiteral("[01] Contribuição não-cumulativa apurada a alíquota básica"),
          QStringLiteral("[02] Contribuição não-cumulativa apurada a alíquotas diferenciadas"),
          QStringLiteral("[03] Contribuição não-cumulativa apurada a alíquota por unidade de medida de produto"),
          QStringLiteral("[04] Contribuição não-cumulativa apurada a alíquota básica – Atividade Imobiliária"),
          QStringLiteral("[31] Contribuição apurada por substituição tributária"),
          QStringLiteral("[32] Contribuição apurada por substituição tributária – Vendas à Zona Franca de Manaus"),
          QStringLiteral("[51] Contribuição cumulativa apurada a alíquota básica"),
          QStringLiteral("[52] Contribuição cumulativa apurada a alíquotas diferenciadas"),
          QStringLiteral("[53] Contribuição cumulativa apurada a alíquota por unidade de medida de produto"),
          QStringLiteral("[54] Contribuição cumulativa apurada a alíquota básica – Atividade Imobiliária"),
          QStringLiteral("[70] Contribuição apurada da Atividade Imobiliária - RET"),
          QStringLiteral("[71] Contribuição apurada de SCP – Incidência Não Cumulativa"),
          QStringLiteral("[72] Contribuição apurada de SCP – Incidência Cumulativa"),
          QStringLiteral("[99] Contribuição para o PIS/Pasep – Folha de Salários")};
}

// Crosses three revenue groups with nine kinds of credit. The group gives the hundreds and the
// kind the last two digits; kind 9 exists in the first group alone, which leaves 9 + 8 + 8 = 25
// entries in ascending order of code.
QStringList TCst::TipoCredito()
{
  // The order matters: the position sets the hundreds, so the export group, at position 2, yields
  // the 300s. Each text ends with a dash and a blank because the kind is appended directly to it.
  const QStringList grupos{QStringLiteral("Crédito vinculado à receita tributada no mercado interno – "),
                           QStringLiteral("Crédito vinculado à receita não tributada no mercado interno – "),
                           QStringLiteral("Crédito vinculado à receita de exportação – ")};
  struct Especie
  {
    // Last two digits of the code, to be kept below 100 so that a kind does not run into the next
    // group. The word final is reserved only in certain contexts in C++ and is valid as a member
    // name.
    int final;
    const char16_t *texto;
  };
  // There is no kind 7, so the codes go from 106 to 108. The rows are in ascending order, and the
  // resulting list keeps that order within each group.
  const Especie especies[] = {{1, u"Alíquota Básica"},
                              {2, u"Alíquotas Diferenciadas"},
                              {3, u"Alíquota por Unidade de Produto"},
                              {4, u"Estoque de Abertura"},
                              {5, u"Aquisição Embalagens para revenda"},
                              {6, u"Presumido da Agroindústria"},
                              {8, u"Importação"},
                              {9, u"Atividade Imobiliária"},
                              {99, u"Outros"}};
  QStringList l;
  for (int g = 0; g < grupos.size(); ++g) {
    for (const Especie &e : especies) {
      // The test is for kind 9 exactly; kind 99 passes in all groups and gives 199, 299 and 399.
      if (e.final == 9 && g != 0) // only 109
        continue;
      // For the second group (g = 1) and kind 8 this is 2 * 100 + 8 = 208, shown as "[208] Crédito
      // vinculado à receita não tributada no mercado interno – Importação".
      const int codigo = (g + 1) * 100 + e.final;
      l << u'[' + QString::number(codigo) + QStringLiteral("] ") + grupos[g] + QString::fromUtf16(e.texto);
    }
  }
  return l;
}

// Incoming IPI codes stay below 50 and the outgoing ones of IpiSaida start at 50, so a code
// belongs to just one of the two lists. Neither depends on the regime.
QStringList TCst::IpiEntrada()
{
  return {QStringLiteral("[00] Entrada com recuperação de crédito"), QStringLiteral("[01] Entrada tributada com alíquota zero"),
          QStringLiteral("[03] Entrada não-tributada"),               QStringLiteral("[04] Entrada imune"),
          QStringLiteral("[05] Entrada com suspensão"),               QStringLiteral("[49] Outras entradas")};
}

// The catch-all is [99] here and [49] for incoming operations; both stay available in the normal
// regime, unlike the PIS/COFINS [99].
QStringList TCst::IpiSaida()
{
  return {QStringLiteral("[50] Saída tributada"),    QStringLiteral("[51] Saída tributada com alíquota zero"),
          QStringLiteral("[52] Saída isenta"),       QStringLiteral("[53] Saída não-tributada"),
          QStringLiteral("[54] Saída imune"),        QStringLiteral("[55] Saída com suspensão"),
          QStringLiteral("[99] Outras saídas")};
}

} // namespace movimentos

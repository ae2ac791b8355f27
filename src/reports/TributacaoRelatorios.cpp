/*
 * Supplies the tax reports with lists of CST codes, the SQL for an item's value and the wording of
 * a code. The functions are independent of each other and keep no state beyond constant tables
 * built on first use.
 */
#include "reports/TributacaoRelatorios.h"

#include "data/Csts.h"

#include <QHash>

namespace uTributacao {

const QStringList &CstsPisCofinsSaida()
{
  // The reports also filter by "[05]", the code of the tax substitution.
  static const QStringList l = [] {
    // Works on a copy, so the list in TCst stays unchanged. Position 3 requires at least three
    // entries there.
    QStringList todos = movimentos::TCst::PisCofinsSaidaCompleta();
    todos.insert(3, QStringLiteral("[05] Operação Tributável - (Substituição Tributária)"));
    return todos;
  }();
  return l;
}

const QStringList &CstsPisCofinsEntrada()
{
  static const QStringList l = movimentos::TCst::PisCofinsEntradaCompleta();
  return l;
}

// Expects the item table under the alias i. Type 'C' drops the digits after the second decimal and
// the others round: 1.5 * 0.999 = 1.4985 gives 1.49 or 1.50.
QString ValorItemSql()
{
  // A missing cost counts as none, so one empty column cannot blank the whole sum.
  return QStringLiteral("(IF(i.tipo = 'C', TRUNCATE(i.qtde * i.valUn, 2), ROUND(i.qtde * i.valUn, 2)) + COALESCE(i.valFrete, 0) + "
                        "COALESCE(i.valSeguro, 0) + COALESCE(i.valOutrasDespesas, 0))");
}

// Looks the code up as a number, so "00" finds 0 and " 060 " finds 60. The text starts with " - "
// to follow the code directly. An unknown number gives an empty string, and so does text that is
// not a plain number, such as "[05]".
QString DescricaoCst(const QString &cst)
{
  static const QHash<int, QString> textos{
      {0, QStringLiteral(" - Tributada integralmente")},
      {10, QStringLiteral(" - Tributada e com cobrança do ICMS por substituição tributária")},
      {20, QStringLiteral(" - Com redução de base de cálculo")},
      {30, QStringLiteral(" - Isenta ou não tributada e com cobrança do ICMS por substituição tributária")},
      {40, QStringLiteral(" - Isenta")},
      {41, QStringLiteral(" - Não tributa")},
      {50, QStringLiteral(" - Suspensão")},
      {51, QStringLiteral(" - Diferimento")},
      {60, QStringLiteral(" - Cobrado anteriormente por substituição tributária")},
      {70, QStringLiteral(" - Com redução de base de cálculo e cobrança do ICMS por substituição tributária")},
      {90, QStringLiteral(" - Outros")},
      {101, QStringLiteral(" - Tributada pelo Simples Nacional com permissão de crédito")},
      {102, QStringLiteral(" - Tributada pelo Simples Nacional sem permissão de crédito")},
      {103, QStringLiteral(" - Isenção do Simples Nacional para faixa de receita bruta")},
      {201, QStringLiteral(" - Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por Substituição Tributária")},
      {202, QStringLiteral(" - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por Substituição Tributária")},
      {203, QStringLiteral(" - Isenção do Simples Nacional para faixa de receita bruta e com cobrança do ICMS por Substituição Tributária")},
      {300, QStringLiteral(" - Imune")},
      {400, QStringLiteral(" - Não tributada pelo Simples Nacional")},
      {500, QStringLiteral(" - ICMS cobrado anteriormente por substituição tributária (substituido) ou por antecipação")},
      {900, QStringLiteral(" - Outros")}};
  bool ok = false;
  const int n = cst.trimmed().toInt(&ok);
  return ok ? textos.value(n) : QString();
}

} // namespace uTributacao

#include "reports/TributacaoRelatorios.h"

#include <QHash>

namespace uTributacao {

const QStringList &CstsPisCofinsSaida()
{
  static const QStringList l{
      QStringLiteral("[01] Operação Tributável (base de cálculo = valor da operação alíquota normal (cumulativo/não cumulativo))"),
      QStringLiteral("[02] Operação Tributável (base de cálculo = valor da operação (alíquota diferenciada))"),
      QStringLiteral("[04] Operação Tributável (tributação monofásica (alíquota zero))"),
      QStringLiteral("[05] Operação Tributável - (Substituição Tributária)"),
      QStringLiteral("[06] Operação Tributável (alíquota zero)"),
      QStringLiteral("[07] Operação Isenta da Contribuição"),
      QStringLiteral("[08] Operação Sem Incidência da Contribuição"),
      QStringLiteral("[09] Operação com Suspensão da Contribuição"),
      QStringLiteral("[49] Outras Operações de Saída"),
      QStringLiteral("[99] Outras Operações")};
  return l;
}

const QStringList &CstsPisCofinsEntrada()
{
  static const QStringList l{
      QStringLiteral("[50] Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno"),
      QStringLiteral("[51] Operação com Direito a Crédito – Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno"),
      QStringLiteral("[52] Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"),
      QStringLiteral("[53] Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"),
      QStringLiteral("[54] Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"),
      QStringLiteral("[55] Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"),
      QStringLiteral("[56] Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação"),
      QStringLiteral("[60] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno"),
      QStringLiteral("[61] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno"),
      QStringLiteral("[62] Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação"),
      QStringLiteral("[63] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"),
      QStringLiteral("[64] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"),
      QStringLiteral("[65] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"),
      QStringLiteral("[66] Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação"),
      QStringLiteral("[67] Crédito Presumido - Outras Operações"),
      QStringLiteral("[70] Operação de Aquisição sem Direito a Crédito"),
      QStringLiteral("[71] Operação de Aquisição com Isenção"),
      QStringLiteral("[72] Operação de Aquisição com Suspensão"),
      QStringLiteral("[73] Operação de Aquisição a Alíquota Zero"),
      QStringLiteral("[74] Operação de Aquisição sem Incidência da Contribuição"),
      QStringLiteral("[75] Operação de Aquisição por Substituição Tributária"),
      QStringLiteral("[98] Outras Operações de Entrada"),
      QStringLiteral("[99] Outras Operações")};
  return l;
}

QString ValorItemSql()
{
  // A missing cost counts as none, so one empty column cannot blank the whole sum.
  return QStringLiteral("(IF(i.tipo = 'C', TRUNCATE(i.qtde * i.valUn, 2), ROUND(i.qtde * i.valUn, 2)) + COALESCE(i.valFrete, 0) + "
                        "COALESCE(i.valSeguro, 0) + COALESCE(i.valOutrasDespesas, 0))");
}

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

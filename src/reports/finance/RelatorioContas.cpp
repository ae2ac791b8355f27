/*
 * Turns the report's filters into one SELECT with named values and works out the amounts to show
 * for a row. SqlRelatorioContas adds each WHERE line together with its parameter, so a value is
 * bound only when its placeholder is in the statement. For paid accounts it repeats the same lines
 * inside a subquery that decides whether a remainder counts. ValoresLinha takes the amounts of one
 * row and, for open receivables, applies the rates that Ler reads from the settings; the rates and
 * today's date come in as arguments.
 */
#include "reports/finance/RelatorioContas.h"

#include "core/Numeros.h"
#include "foundation/Configuracoes.h"

#include <QRegularExpression>
#include <QStringList>

namespace uRelatorioContas {

TEncargosRelatorio TEncargosRelatorio::Ler(const QSqlDatabase &conexao)
{
  TEncargosRelatorio e;
  // Leaving here keeps the rates at zero, so ValoresLinha adds no discount, fine or interest even
  // when its day comparisons succeed.
  if (!GetConfig(QStringLiteral("contas"), QStringLiteral("MultaJurosRelatorios"), false, conexao).toBool())
    return e;
  const auto texto = [&](const char *chave) {
    return GetConfig(QStringLiteral("contas"), QString::fromLatin1(chave), QStringLiteral("0"), conexao).toString();
  };
  e.diasAtrazo = TextoParaInteiroDef(texto("DiasAtrazo"));
  e.diasAntecipado = TextoParaInteiroDef(texto("DiasAntecipado"));
  e.multa = TextoParaValor(texto("multa"));
  e.juros = TextoParaValor(texto("juros"));
  e.desconto = TextoParaValor(texto("desconto"));
  return e;
}

QString SqlRelatorioContas(const TFiltrosRelatorioContas &f, const QDate &hoje, QVariantMap &parametros)
{
  // The neutral first condition lets every later line start with AND, whichever filters are set.
  QStringList filtros{QStringLiteral("WHERE (1=1)")};
  QStringList juncoes;
  if (!f.codContasCaixa.isEmpty()) {
    filtros << QStringLiteral("  AND c.codContasCaixa = :rcCodContasCaixa");
    parametros[QStringLiteral("rcCodContasCaixa")] = f.codContasCaixa;
  }
  if (f.idVendedor > 0) {
    filtros << QStringLiteral("  AND v.idVendedor = :rcIdVendedor");
    parametros[QStringLiteral("rcIdVendedor")] = f.idVendedor;
    // These joins serve only the subquery of the paid modes. The outer statement has both joins in
    // its fixed text, because it selects v.dtVenda with or without a seller filter.
    juncoes << QStringLiteral("LEFT JOIN movimentacao AS m ON m.idMovimentacao = c.idOrigem AND c.tpOrigem = 'MOV'")
            << QStringLiteral("LEFT JOIN vendas AS v ON v.idVenda = m.idVenda");
  }
  if (f.idCentroCusto > 0) {
    filtros << QStringLiteral("  AND c.idCentroCusto = :rcIdCentroCusto");
    parametros[QStringLiteral("rcIdCentroCusto")] = f.idCentroCusto;
  }
  if (f.idRota > 0) {
    filtros << QStringLiteral("  AND p.idRota = :rcIdRota");
    parametros[QStringLiteral("rcIdRota")] = f.idRota;
  }
  filtros << QStringLiteral("  AND c.tipo= :rcTipo");
  parametros[QStringLiteral("rcTipo")] = f.tipo;
  if (f.pagas)
    filtros << QStringLiteral("  AND LOCATE('[PgCred]', COALESCE(c.historico, '')) = 0");
  if (!f.codTipoPg.isEmpty()) {
    filtros << QStringLiteral("  AND c.codTipoPg= :rcCodTipoPg");
    parametros[QStringLiteral("rcCodTipoPg")] = f.codTipoPg;
  }
  filtros << QStringLiteral("  AND c.status= :rcStatus");
  parametros[QStringLiteral("rcStatus")] = f.pagas ? QStringLiteral("P") : QStringLiteral("A");
  // The comparison is strict, so an account due today is not overdue yet. This branch ignores the
  // period and does not bind rcInicio or rcFim.
  if (!f.pagas && f.somenteVencidas) {
    filtros << QStringLiteral("  AND c.dtVencimento < :rcHoje");
    parametros[QStringLiteral("rcHoje")] = hoje;
  } else if (!f.pagas) {
    // Due dates are compared as plain dates, while the payment branch below binds the full date
    // and time of both ends.
    filtros << QStringLiteral("  AND c.dtVencimento BETWEEN :rcInicio AND :rcFim");
    parametros[QStringLiteral("rcInicio")] = f.inicio.date();
    parametros[QStringLiteral("rcFim")] = f.fim.date();
  } else {
    filtros << QStringLiteral("  AND c.dtBaixa BETWEEN :rcInicio AND :rcFim");
    parametros[QStringLiteral("rcInicio")] = f.inicio;
    parametros[QStringLiteral("rcFim")] = f.fim;
  }
  if (f.idPessoa > 0) {
    filtros << QStringLiteral("  AND c.idPessoa = :rcIdPessoa");
    parametros[QStringLiteral("rcIdPessoa")] = f.idPessoa;
  }

  QString valor = QStringLiteral("c.valor");
  if (f.pagas) {
    // The same filters over the remainder's source account; lines on other aliases (the route on p)
    // keep speaking of the outer row. The placeholders bind the same values again.
    static const QRegularExpression alias(QStringLiteral("\\bc\\."));
    QStringList copia;
    for (const QString &l : std::as_const(filtros))
      copia << QString(l).replace(alias, QStringLiteral("c1."));
    QStringList juncoesCopia;
    for (const QString &j : std::as_const(juncoes))
      juncoesCopia << QString(j).replace(alias, QStringLiteral("c1."));
    // A history such as "RST:123 ..." names account 123: the text up to the first space is
    // "RST:123", and SUBSTRING from position 5 skips the four characters of the prefix. If account
    // 123 passes the same filters, the remainder's valor becomes 0, since the source row already
    // carries it; otherwise it keeps c.valor. ValTotal keeps the full amount in both cases.
    valor = QStringLiteral("IF(c.historico LIKE 'RST:%' AND (SELECT COUNT(*) FROM contas c1 ") + juncoesCopia.join(u' ') + u' ' +
            copia.join(u' ') + QStringLiteral(" AND c1.idConta = CAST(SUBSTRING(SUBSTRING_INDEX(c.historico, ' ', 1), 5) AS UNSIGNED)) > 0, 0, c.valor)");
  }
  // With porRota the route name must be the first sort key, so that the rows of a route stay
  // together.
  const QString ordem = QStringLiteral("ORDER BY ") + (f.porRota ? QStringLiteral("r.nome, ") : QString()) +
                        (f.pagas ? QStringLiteral("c.dtBaixa") : QStringLiteral("c.dtVencimento")) + QStringLiteral(", p.razaoSocial");
  return QStringLiteral("SELECT c.idConta, p.razaoSocial AS Cliente, c.dtVencimento, v.dtVenda, ") + valor +
         QStringLiteral(" AS valor, c.valor AS ValTotal, c.valDesconto, c.dtBaixa AS dtPago, c.valBaixa AS valPago, "
                        "c.idOrigem AS docGerador, COALESCE(c.valMulta, 0) + COALESCE(c.valJuros, 0) AS MultaJuro, c.parcela, "
                        "c.qtdeParcelas, c.idPessoa, c.historico, p.razaoSocial, COALESCE(r.nome, '') AS rota\n"
                        "FROM contas AS c\n"
                        "LEFT JOIN pessoas AS p ON p.idPessoa = c.idPessoa\n"
                        "LEFT JOIN rotas AS r ON r.idRota = p.idRota\n"
                        "LEFT JOIN movimentacao AS m ON m.idMovimentacao = c.idOrigem AND c.tpOrigem = 'MOV'\n"
                        "LEFT JOIN vendas AS v ON v.idVenda = m.idVenda\n") +
         filtros.join(u'\n') + u'\n' + ordem;
}

TValoresLinhaContas ValoresLinha(const QString &tipo, bool pagas, const TEncargosRelatorio &e, const QDate &hoje,
                                 const QDate &vencimento, Currency valor, Currency valDesconto, Currency multaJuro,
                                 Currency valPago)
{
  TValoresLinhaContas r;
  if (pagas) {
    r.desconto = valDesconto;
    r.multaJuros = multaJuro;
    r.valor = valPago;
    return r;
  }
  if (tipo != u"C") {
    r.desconto = valDesconto;
    r.multaJuros = multaJuro;
  } else {
    // Both day counts are signed and mirror each other, so at most one is positive. An account due
    // today gives 0 for both.
    const qint64 antecipados = hoje.daysTo(vencimento);
    // The limit only decides whether the discount applies; it is not subtracted from the days.
    // With a limit of 5, an account due in 6 days earns 6 days of discount, and one due in 5 earns
    // none.
    if (antecipados > e.diasAntecipado)
      r.desconto = valor * e.desconto / Currency::FromInt(100) * Currency::FromInt(antecipados);
    const qint64 atrasados = vencimento.daysTo(hoje);
    // The fine is charged once and the interest per day late. For 200.00 with a fine of 2,
    // interest of 0.1 and 10 days late: 4.00 + 0.20 * 10 = 6.00, so the row shows 206.00.
    if (atrasados > e.diasAtrazo)
      r.multaJuros = valor * e.multa / Currency::FromInt(100) +
                     valor * e.juros / Currency::FromInt(100) * Currency::FromInt(atrasados);
  }
  r.valor = valor - r.desconto + r.multaJuros;
  return r;
}

} // namespace uRelatorioContas

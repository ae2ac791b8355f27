/*
 * Turns the rows of two datasets into the text sections of a customer sheet and supplies the SQL
 * that selects such rows. The small helpers give each field a fixed width, so the columns line up
 * only in a monospaced font. TextoCompras and TextosContas walk their dataset once, adding to the
 * shared TTotaisFicha as they go, and close each section from it. Neither resets the totals, so
 * the caller must hand over zeroed ones for each customer.
 */
#include "reports/finance/FichaCliente.h"

#include "core/Numeros.h"
#include "core/Texto.h"

#include <QStringList>

namespace uFichaCliente {

namespace {

QString IdFicha(TDataSet &d, const char *campo)
{
  return PreencherEsquerda(d.FieldByName(QString::fromLatin1(campo)).AsString(), QStringLiteral("0"), 10);
}
// An invalid date gives an empty text, not ten characters, and moves the columns after it to the
// left.
QString DataFicha(TDataSet &d, const char *campo)
{
  return d.FieldByName(QString::fromLatin1(campo)).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}
QString FixoFicha(Currency v, int decimais, int largura)
{
  return PreencherEsquerda(FormatarValor(v, ffFixed, decimais), QStringLiteral(" "), largura);
}
QString TextoFicha(TDataSet &d, const char *campo, int largura)
{
  // Cut first, then padded, so a long text cannot shift the columns that follow.
  return PreencherDireita(Esquerda(d.FieldByName(QString::fromLatin1(campo)).AsString(), largura), QStringLiteral(" "), largura);
}
QString TotalFicha(const char *rotulo, Currency v)
{
  return PreencherEsquerda(QString::fromLatin1(rotulo), QStringLiteral(" "), 113) + QStringLiteral("R$ ") + FixoFicha(v, 2, 10);
}

} // namespace

QString TextoCompras(TDataSet &zqMov, TTotaisFicha &totais)
{
  QStringList linhas;
  const QString sep(6, u' ');
  for (zqMov.First(); zqMov.Active() && !zqMov.Eof(); zqMov.Next()) {
    const Currency subTotal = zqMov.FieldByName(QStringLiteral("subTotal")).AsCurrency();
    // The widths 10, 10, 50, 9, 9 and 10 plus five gaps of 6 make a line of 128 characters.
    linhas << QStringList{IdFicha(zqMov, "idMovimentacao"), DataFicha(zqMov, "dtMovimentacao"), TextoFicha(zqMov, "nome", 50),
                          FixoFicha(zqMov.FieldByName(QStringLiteral("qtde")).AsCurrency(), 3, 9),
                          FixoFicha(zqMov.FieldByName(QStringLiteral("valUn")).AsCurrency(), 3, 9), FixoFicha(subTotal, 2, 10)}
                  .join(sep);
    totais.tSaida += subTotal;
    totais.tDesconto += zqMov.FieldByName(QStringLiteral("desconto")).AsCurrency();
  }
  // The discount has no column of its own and is taken off only here: subtotals of 150,00 with
  // discounts of 10,00 close at 140,00.
  linhas << PreencherEsquerda(QString(24, u'_'), QStringLiteral(" "), 124) << TotalFicha("Total:       ", totais.tSaida)
         << TotalFicha("Desconto:    ", totais.tDesconto) << TotalFicha("Total Geral: ", totais.tSaida - totais.tDesconto);
  return linhas.join(u'\n');
}

void TextosContas(TDataSet &zqReceber, TTotaisFicha &totais, QString &receber, QString &recebidas)
{
  QStringList abertas, pagas;
  const QString sep(5, u' ');
  for (zqReceber.First(); zqReceber.Active() && !zqReceber.Eof(); zqReceber.Next()) {
    // Any status other than "A" counts as received and is read from valBaixa, so cancelled
    // accounts must be left out beforehand, as SqlContasFicha does.
    if (zqReceber.FieldByName(QStringLiteral("status")).AsString() == u"A") {
      const Currency valor = zqReceber.FieldByName(QStringLiteral("valor")).AsCurrency();
      abertas << QStringList{IdFicha(zqReceber, "idConta"), TextoFicha(zqReceber, "historico", 84),
                             DataFicha(zqReceber, "dtVencimento"), FixoFicha(valor, 3, 8)}
                     .join(sep);
      totais.tValor += valor;
    } else {
      const Currency baixa = zqReceber.FieldByName(QStringLiteral("valBaixa")).AsCurrency();
      // The description is 14 characters shorter than in the open list to make room for the
      // settlement date: these lines have 128 characters, the open ones 127.
      pagas << QStringList{IdFicha(zqReceber, "idConta"), TextoFicha(zqReceber, "historico", 70),
                           DataFicha(zqReceber, "dtVencimento"), DataFicha(zqReceber, "dtBaixa"), FixoFicha(baixa, 3, 8)}
                   .join(sep);
      totais.tPago += baixa;
    }
  }
  const QString regra = PreencherEsquerda(QString(22, u'_'), QStringLiteral(" "), 128);
  const QString rotulo = PreencherEsquerda(QStringLiteral("Valor: "), QStringLiteral(" "), 117) + QStringLiteral("R$ ");
  abertas << regra << rotulo + FormatarValor(totais.tValor, ffFixed, 2);
  pagas << regra << rotulo + FormatarValor(totais.tPago, ffFixed, 2);
  receber = abertas.join(u'\n');
  recebidas = pagas.join(u'\n');
}

QString SqlComprasFicha()
{
  // Each row is an item, so totalLiquido and totalBruto repeat for every item of a movement and
  // must not be summed over the rows. The LEFT JOIN keeps items without a CFOP; a code that is
  // filled in but not found in cfops fails the estoque test and drops the item.
  return QStringLiteral(
      "SELECT m.idMovimentacao, m.dtMovimentacao, m.idPessoa, m.totalLiquido, m.totalBruto, i.idItem, i.qtde, i.valUn,\n"
      "  i.subTotal, i.valDesconto AS desconto, p.nome\n"
      "FROM movimentacao m\n"
      "JOIN itens i ON i.idMovimentacao = m.idMovimentacao\n"
      "JOIN produtos p ON p.idProduto = i.idProduto\n"
      "LEFT JOIN cfops AS c ON c.codCfop = i.codCfop\n"
      "WHERE m.idPessoa= :fcIdPessoa\n"
      "  AND m.dtMovimentacao BETWEEN :fcInicio AND :fcFim\n"
      "  AND m.stMov = 'E'\n"
      "  AND i.cancelado = 'N'\n"
      "  AND (i.codCfop IS NULL OR i.codCfop = '' OR c.estoque = 0)\n"
      "  AND m.modoMov = 'S'\n"
      "  AND m.tpNota NOT IN ('AJU', 'AVA', 'TRA')");
}

QString SqlContasFicha()
{
  // The letter C means different things in tipo, where it is required, and in status, where it is
  // excluded. Received accounts are also chosen by due date, so one settled in the period but due
  // outside it does not appear.
  return QStringLiteral("SELECT idConta, historico, status, tipo, idPessoa, dtVencimento, valor, dtBaixa, valBaixa\n"
                        "FROM contas\n"
                        "WHERE idPessoa = :fcIdPessoa\n"
                        "  AND tipo = 'C'\n"
                        "  AND status <> 'C'\n"
                        "  AND dtVencimento BETWEEN :fcInicio AND :fcFim");
}

} // namespace uFichaCliente

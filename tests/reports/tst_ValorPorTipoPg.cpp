/*
 * Checks the report of amounts per payment type by printing it over a hand-made month of sales,
 * movements and accounts. The printed texts are the evidence: each type's five amounts are read by
 * their position after its name, and the totals by the label before them. A second print on the
 * same screen checks that totals do not carry over, and a last test checks the message shown when
 * the connection is lost.
 */
#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/screens/UrptValorPorTipoPg.h"

using namespace Qt::StringLiterals;

namespace {

// March 2026. Sale 50 (100,00: down payment 10,00 and three instalments of 30,00, type 90, all
// open); sale 51 in cash (100,00, type 91, settled); sale 52 in cash whose movement was cancelled
// (70,00); remainder accounts of type 90, one open (5,00) and one settled (7,00); type 92 unused.
QStringList BaseTipoPg()
{
  // The clean-up statements come first so the inserts start from known tables. Account 4 has a
  // null historico and must still count as an instalment, which a bare text comparison on that
  // column would prevent. Accounts 7 and 8 start with "RST:" and must stay out of the sales
  // columns.
  return relvf::Limpar() +
         QStringList{
             u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('90', 'TIPO90'), ('91', 'TIPO91'), ('92', 'TIPO92')"_s,
             u"INSERT INTO vendas (idVenda, status, dtVenda, hrVenda, vTotal, vEntrada, vParcela, qtdeParcelas) VALUES "
             "(50, 'F', '2026-03-05', '10:00', 100, 10, 30, 3), (51, 'F', '2026-03-06', '10:00', 100, 0, 0, 0), "
             "(52, 'F', '2026-03-07', '10:00', 70, 0, 0, 0), (53, 'F', '2026-04-07', '10:00', 500, 0, 0, 0)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, idVenda, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao) VALUES "
             "(20, 50, 'NFC', 'E', 'S', '2026-03-05', '2026-03-05'), (21, 51, 'NFC', 'E', 'S', '2026-03-06', '2026-03-06'), "
             "(22, 52, 'NFC', 'C', 'S', '2026-03-07', '2026-03-07')"_s,
             u"INSERT INTO contas (idConta, tipo, status, codTipoPg, idOrigem, tpOrigem, parcela, qtdeParcelas, valor, valBaixa, "
             "dtLancamento, dtVencimento, dtBaixa, historico) VALUES "
             "(1, 'C', 'A', '90', 20, 'MOV', 1, 4, 10, 0, '2026-03-05 10:00', '2026-03-05', NULL, 'VENDA 50'), "
             "(2, 'C', 'A', '90', 20, 'MOV', 2, 4, 30, 0, '2026-03-05 10:00', '2026-04-05', NULL, 'VENDA 50'), "
             "(3, 'C', 'A', '90', 20, 'MOV', 3, 4, 30, 0, '2026-03-05 10:00', '2026-05-05', NULL, 'VENDA 50'), "
             "(4, 'C', 'A', '90', 20, 'MOV', 4, 4, 30, 0, '2026-03-05 10:00', '2026-06-05', NULL, NULL), "
             "(5, 'C', 'P', '91', 21, 'MOV', 1, 1, 100, 100, '2026-03-06 10:00', '2026-03-06', '2026-03-06 10:00', 'VENDA 51'), "
             "(6, 'C', 'A', '91', 22, 'MOV', 1, 1, 70, 0, '2026-03-07 10:00', '2026-04-07', NULL, 'VENDA 52'), "
             "(7, 'C', 'A', '90', 20, 'MOV', 1, 1, 5, 0, '2026-03-08 10:00', '2026-03-20', NULL, 'RST: CONTA 1'), "
             "(8, 'C', 'P', '90', 20, 'MOV', 1, 1, 7, 7, '2026-03-08 10:00', '2026-03-20', '2026-03-21 10:00', 'RST: CONTA 2')"_s};
}

} // namespace

// Amounts per payment type: the down payment and instalments of one sale, cash sales, remainder
// accounts only in the received and open columns, a cancelled movement, an unused type, the
// totals and the legend.
class TestValorPorTipoPg : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void porTipo()
  {
    // Seeded here and not in init, as conexaoPerdida does not use these rows.
    QVERIFY(f.Gravar(BaseTipoPg()));
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptValorPorTipoPg>(u"TrptValorPorTipoPg"_s);
    QVERIFY(t);
    QCOMPARE(t->dpInicio->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    f.fTelas.Foto(u"valor_tipo_pg_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_valor_tipo_pg"_s);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    // Takes the five texts printed right after the type's name, so it depends on the print order
    // of the columns. A type that was not printed gives an empty list, which fails the comparison
    // instead of reading from the start of the page.
    const auto linha = [&textos](const QString &tipo) {
      const qsizetype i = textos.indexOf(tipo);
      return i < 0 ? QStringList() : textos.mid(i + 1, 5);
    };
    // Cash, down payment, instalments, received, open.
    QCOMPARE(linha(u"TIPO90"_s), (QStringList{u"R$ 0,00"_s, u"R$ 10,00"_s, u"R$ 90,00"_s, u"R$ 7,00"_s, u"R$ 15,00"_s}));
    // The 70 of the cancelled movement is missing from the cash column, and its account, due in
    // April, from the open one.
    QCOMPARE(linha(u"TIPO91"_s), (QStringList{u"R$ 100,00"_s, u"R$ 0,00"_s, u"R$ 0,00"_s, u"R$ 100,00"_s, u"R$ 0,00"_s}));
    // A type without accounts is still printed, with zeros.
    QCOMPARE(linha(u"TIPO92"_s), (QStringList{u"R$ 0,00"_s, u"R$ 0,00"_s, u"R$ 0,00"_s, u"R$ 0,00"_s, u"R$ 0,00"_s}));
    QCOMPARE(relvf::Apos(textos, u"Val. Vendido à Vista:"_s), u"R$ 100,00"_s);
    QCOMPARE(relvf::Apos(textos, u"Val. Vendido à Prazo-Entrada:"_s), u"R$ 10,00"_s);
    QCOMPARE(relvf::Apos(textos, u"Val. Vendido à Prazo-Parcelas:"_s), u"R$ 90,00"_s);
    QCOMPARE(relvf::Apos(textos, u"Val. Vendido à Prazo:"_s), u"R$ 100,00"_s);
    // Every finished sale of the period, once, whatever its payment.
    QCOMPARE(relvf::Apos(textos, u"Val. Vendido:"_s), u"R$ 270,00"_s);
    // 100 in cash plus the settled remainder of 7.
    QCOMPARE(relvf::Apos(textos, u"Val. Recebido:"_s), u"R$ 107,00"_s);
    QCOMPARE(relvf::Apos(textos, u"Val. Em Aberto:"_s), u"R$ 15,00"_s);
    QVERIFY(textos.contains(u"Periodo de 01/03/2026 00:00:00 a 31/03/2026 23:59:59"_s));
    QVERIFY(textos.contains(u"Val. Em Aberto: Total de contas em aberto com vencimento no período."_s));
    // The legend must appear once, not once per payment type.
    QCOMPARE(textos.count(u"Val. Vendido: Total de vendas concretizadas no periodo por formas de pagamento;"_s), 1);

    // A second print starts its totals from zero.
    const QStringList outra = relvf::Imprimir(f, t->BtnPrint);
    // Totals carried over from the first print would give 214,00.
    QCOMPARE(relvf::Apos(outra, u"Val. Recebido:"_s), u"R$ 107,00"_s);
  }

  void conexaoPerdida()
  {
    // The lambda receives the dialog raised by the failed print and looks for this report's own
    // error text in it.
    f.ConexaoPerdida<TrptValorPorTipoPg>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY(c.texto.contains(u"Erro ao Imprimir Relatório Valor por forma de pagamento."_s));
    });
  }
};
VZ_TEST(TestValorPorTipoPg)

#include "tst_ValorPorTipoPg.moc"

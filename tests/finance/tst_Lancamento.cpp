/*
 * Posts accounts through TLancamento and reads back what it wrote to contas, livro_caixa,
 * comissoes and diferenca. Basico fills in a plain sale of 100.00; a test changes the few values
 * it is about and then calls Lancar for one account or LancarParcelas for a series. Posting open
 * writes the account and, for cards, the fee; posting paid adds the cash-book lines. The clock
 * stands still at 15/03/2024 10:00, and the queries take the rows they find as those of the
 * running test, which is why Limpar runs before each one.
 */
#include "ApoioFinanceiro.h"
#include "finance/Lancamento.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
const QDateTime AgoraLancamento(QDate(2024, 3, 15), QTime(10, 0));
}

// Posting: the account row, the card fee payable, the paid and credit postings, due dates of
// instalments and the commission rows.
class TestLancamento : public QObject
{
  Q_OBJECT
  ApoioFinanceiro f;

  // Leaves the posting and due dates unset, so they come from the clock unless a test sets them.
  // Operator 3 and box 1 end up in caixaLancamento and idCaixa, where a swap of the two would
  // show.
  void Basico(TLancamento &l)
  {
    l.SetTipo(TTipoConta::tcCredito);
    l.SetOrigem(financeiro::TTipoOrigem::toVenda);
    l.SetIdOrigem(77);
    l.SetIdPessoa(10);
    l.SetHistorico(u"Venda 77"_s);
    l.SetValor(Currency::Parse(u"100"_s));
    l.SetParcela(1);
    l.SetQtdeParcelas(1);
    l.SetCodTipoPg(u"01"_s);
    l.SetCodTipoPgLanc(u"01"_s);
    l.SetCodContasCaixa(u"1.01"_s);
    l.SetIdOperador(3);
    l.SetIdCaixa(1);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetFixedNow(AgoraLancamento);
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Encerrar();
  }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  // Columns of the posted row; a blank cash account is left to the column's default.
  void conta()
  {
    TLancamento l(f.fCon);
    Basico(l);
    l.SetValTaxa(Currency::Parse(u"1.5"_s));
    l.SetIdCentroCusto(4);
    l.SetNumeroControle(u"123456"_s);
    QVERIFY(l.Lancar(TStatusConta::scAberto, false));
    QVERIFY(l.IdConta() > 0);
    QCOMPARE(f.Campo(l.IdConta(),
                     u"tpOrigem, idOrigem, tipo, status, idPessoa, historico, codContasCaixa, caixaLancamento, "
                     "idCaixa, dtLancamento, dtVencimento, dtPrevisao, valor, valTaxa, idCentroCusto, "
                     "NumeroControle, dtBaixa, valBaixa, dtUltimaAlteracao"_s),
             u"VEN:77:C:A:10:Venda 77:1.01:3:1:2024-03-15T10:00:00.000:2024-03-15:2024-03-15:100:1.5:4:"
             "123456:NULL:0:2024-03-15T10:00:00.000"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(l.QtdeContasCriadas(), 1);
    QCOMPARE(l.IdContasCriaDAS(), QString::number(l.IdConta()));
    l.LimparContador();
    QCOMPARE(l.QtdeContasCriadas(), 0);
  }

  void cartao_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tipoPg");
    QTest::addColumn<QString>("contaTaxa");
    QTest::addColumn<bool>("pago");
    QTest::addColumn<QString>("pessoa");
    QTest::addColumn<QString>("taxa"); // the fee payable: person:value:status, empty when none
    // The receivable passes from customer 10 to person 7, the card company. The rate applies to
    // the amount posted: 3 % of 100.00 is 3.00.
    QTest::newRow("credit card, 2 instalments, 3 %") << u"C"_s << u"03"_s << u"2.02"_s << false << u"7"_s
                                                     << u"7:3.00:A"_s;
    QTest::newRow("no fee account: no payable, still the company's") << u"C"_s << u"03"_s << QString() << false
                                                                      << u"7"_s << QString();
    QTest::newRow("debit card") << u"C"_s << u"04"_s << u"2.02"_s << false << u"7"_s << u"7:1.50:A"_s;
    // Type 01 has no rate, so no fee is posted, yet the person still changes to 7: that does not
    // depend on a fee being due.
    QTest::newRow("cash on the machine: no rate") << u"C"_s << u"01"_s << u"2.02"_s << false << u"7"_s << QString();
    QTest::newRow("a payable keeps its person") << u"D"_s << u"03"_s << u"2.02"_s << false << u"10"_s << QString();
    QTest::newRow("posted paid: the fee paid too") << u"C"_s << u"03"_s << u"2.02"_s << true << u"7"_s
                                                   << u"7:3.00:P"_s;
  }
  void cartao()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, tipoPg);
    QFETCH(QString, contaTaxa);
    QFETCH(bool, pago);
    TLancamento l(f.fCon);
    Basico(l);
    l.SetTipo(TipoContaDaLetra(tipo));
    l.SetCodTipoPg(tipoPg);
    l.SetQtdeParcelas(2);
    l.SetIdMaquineta(1);
    l.SetIdBandeira(1);
    l.SetCodContasCaixaTaxa(contaTaxa);
    l.Lancar(pago ? TStatusConta::scPago : TStatusConta::scAberto, false);
    QTEST(f.Campo(l.IdConta(), u"idPessoa"_s), "pessoa");
    QCOMPARE(f.Campo(l.IdConta(), u"idMaquineta, CodigoBandeira"_s), u"1:1"_s);
    const QString id = QString::number(l.IdConta());
    QTEST(f.Um(u"SELECT CONCAT(idPessoa, ':', valor, ':', status) FROM contas WHERE idConta <> "_s + id), "taxa");
    QFETCH(QString, taxa);
    if (!taxa.isEmpty()) {
      // The fee is a single payable, 1/1, although the sale has 2 instalments, and its text ends
      // with the id of the sale, which leads back to it.
      QCOMPARE(f.Um(u"SELECT CONCAT(tipo, ':', historico, ':', codContasCaixa, ':', parcela, '/', qtdeParcelas) "
                    "FROM contas WHERE idConta <> "_s + id),
               u"D:Taxa Cartão: Venda 77 ID:"_s + id + u":2.02:1/1"_s);
      QCOMPARE(l.QtdeContasCriadas(), 1); // the fee payable is not counted
    }
    // docGerador is compared with the id of the sale: 1 for the credit of the sale and 0 for the
    // fee, whose line does not point to the sale.
    if (pago)
      QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(CONCAT(tipo, ' ', valor, ' ', codContasCaixa, ' ', docGerador = "_s + id +
                    u") ORDER BY idLivroCaixa) FROM livro_caixa"_s),
               u"C 100.00 1.01 1,D 3.00 2.02 0"_s);
  }

  // A machine and brand without a fee row: the error, and nothing written.
  void semTaxa()
  {
    TLancamento l(f.fCon);
    Basico(l);
    // Brand 2 fails although the payment type is 01, which needs no rate: the pair of machine and
    // brand must have its row in any case.
    l.SetIdMaquineta(1);
    l.SetIdBandeira(2);
    try {
      l.Lancar(TStatusConta::scPago, false);
      QFAIL("posted without a fee row");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"TContas.Lancar\rInforme a taxa para a maquineta e bandeiras selecionadas"_s);
    }
    // Read on the posting connection before cleanup rolls back, so the zero is the work of Lancar
    // itself.
    QCOMPARE(f.Um(u"SELECT (SELECT COUNT(*) FROM contas) + (SELECT COUNT(*) FROM livro_caixa)"_s), u"0"_s);
  }

  // Paid from customer credit: the money in and out of the cash book and the credit used.
  void credito()
  {
    TLancamento l(f.fCon);
    Basico(l);
    l.SetValor(Currency::Parse(u"1234.5"_s));
    // The discount is stored beside the amount and not taken from it: valBaixa and both cash-book
    // lines carry the full 1234.5.
    l.SetValDesconto(Currency::Parse(u"2"_s));
    QVERIFY(l.Lancar(TStatusConta::scPago, true));
    const QString id = QString::number(l.IdConta());
    QCOMPARE(f.Campo(l.IdConta(), u"status, historico, valBaixa, valDesconto, dtBaixa, caixaBaixa"_s),
             u"P:[PgCred] Venda 77:1234.5:2:2024-03-15T10:00:00.000:3"_s);
    // The two lines cancel each other in the cash book; the use of the customer's credit is
    // recorded by the D row in diferenca.
    QCOMPARE(f.Um(u"SELECT tipo, valor, historico, docGerador, caixa, idCaixa FROM livro_caixa ORDER BY idLivroCaixa"_s),
             u"C:1234.5:[PgCred] Venda 77:"_s + id + u":3:1|D:1234.5:Pagamento C/Saldo Conta: "_s + id +
                 u" valor: R$1234,50:"_s + id + u":3:1"_s);
    QCOMPARE(f.Um(u"SELECT idPessoa, tipo, vValor, dtBase FROM diferenca"_s), u"10:D:1234.5:2024-03-15"_s);
  }

  void diaVencimento()
  {
    TLancamento l(f.fCon);
    Basico(l);
    l.SetDtVencimento(QDate(2024, 3, 25));
    // The day replaces that of the due date within its month, so 25/03 turns into 10/03, even
    // though that is before today, 15/03.
    l.SetDiaVencimento(10);
    l.Lancar(TStatusConta::scAberto, false);
    QCOMPARE(f.Campo(l.IdConta(), u"dtVencimento, dtPrevisao"_s), u"2024-03-10:2024-03-10"_s);
    l.SetDtVencimento(QDate(2024, 4, 25));
    // April has no day 31. Here the posting is refused, whereas LancarParcelas shortens a date
    // that does not exist to the end of the month.
    l.SetDiaVencimento(31);
    try {
      l.Lancar(TStatusConta::scAberto, false);
      QFAIL("posted on 31 April");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"TContas.Lancar\rData inválida"_s), qPrintable(e.Message()));
    }
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM contas"_s), u"1"_s);
  }

  void parcelas_data()
  {
    QTest::addColumn<QDate>("base");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<bool>("incrementar");
    QTest::addColumn<QString>("vencimentos");
    // Thirty days mean one calendar month, counted from the previous due date and not from the
    // base. Once 31/01 has been shortened to 29/02 the day stays 29: 29/03, then 29/04.
    QTest::newRow("every 30 from 31 January, leap year")
        << QDate(2024, 1, 31) << 30 << true << u"1:2024-02-29|2:2024-03-29|3:2024-04-29"_s;
    QTest::newRow("every 30 from 31 January, common year")
        << QDate(2023, 1, 31) << 30 << true << u"1:2023-02-28|2:2023-03-28|3:2023-04-28"_s;
    // 31/01 plus a month is 29/02, plus 15 days 15/03; then 15/04 plus 15 is 30/04, and 30/05 plus
    // 15 is 14/06.
    QTest::newRow("every 45: a month and 15 days")
        << QDate(2024, 1, 31) << 45 << true << u"1:2024-03-15|2:2024-04-30|3:2024-06-14"_s;
    QTest::newRow("first on the base date") << QDate(2024, 1, 31) << 30 << false
                                            << u"1:2024-01-31|2:2024-02-29|3:2024-03-29"_s;
    QTest::newRow("interval 0 counts as 30") << QDate(2024, 5, 10) << 0 << true
                                             << u"1:2024-06-10|2:2024-07-10|3:2024-08-10"_s;
    QTest::newRow("under a month: days") << QDate(2024, 2, 20) << 10 << true
                                         << u"1:2024-03-01|2:2024-03-11|3:2024-03-21"_s;
  }
  void parcelas()
  {
    QFETCH(QDate, base);
    QFETCH(int, intervalo);
    QFETCH(bool, incrementar);
    TLancamento l(f.fCon);
    Basico(l);
    l.SetQtdeParcelas(3);
    QVERIFY(l.LancarParcelas(QDateTime(base, QTime(0, 0)), intervalo, incrementar));
    QTEST(f.Um(u"SELECT parcela, dtVencimento FROM contas ORDER BY idConta"_s), "vencimentos");
    QCOMPARE(l.QtdeContasCriadas(), 3);
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(idConta ORDER BY idConta) FROM contas"_s), l.IdContasCriaDAS());
    // The amount is not divided: SetValor gives the value of one instalment, so three rows of 100
    // are posted.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM contas WHERE status = 'A' AND valor = 100 AND qtdeParcelas = 3"_s), u"3"_s);
  }

  void comissao_data()
  {
    QTest::addColumn<QString>("tipoComissao");
    QTest::addColumn<QString>("linhas");
    // Each entry reads instalment:person:date:amount. Type 4 pays seller 5 and manager 6 once,
    // with the first instalment; type 0 pays both their full amounts again on each of the three
    // due dates.
    QTest::newRow("single instalment (4): the first only, dated at posting")
        << u"4"_s << u"1:5:2024-03-01:5|1:6:2024-03-01:1"_s;
    QTest::newRow("normal: every instalment, dated when due")
        << u"0"_s
        << u"1:5:2024-04-01:5|1:6:2024-04-01:1|2:5:2024-05-01:5|2:6:2024-05-01:1|"
           "3:5:2024-06-01:5|3:6:2024-06-01:1"_s;
  }
  void comissao()
  {
    QFETCH(QString, tipoComissao);
    f.Config(u"InfoGeral"_s, u"TipoComissao"_s, tipoComissao);
    TLancamento l(f.fCon);
    Basico(l);
    l.SetDtLancamento(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    l.SetQtdeParcelas(3);
    l.SetIdVendedor(5);
    l.SetValorComissao(Currency::Parse(u"5"_s));
    l.SetIdGerente(6);
    l.SetValorComissaoGerente(Currency::Parse(u"1"_s));
    l.LancarParcelas(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 30, true);
    QTEST(f.Um(u"SELECT c.parcela, m.idVendedor, m.dtBase, m.vValor FROM comissoes m "
               "JOIN contas c ON c.idConta = m.idConta ORDER BY c.parcela, m.idVendedor"_s),
          "linhas");
    QCOMPARE(f.Um(u"SELECT DISTINCT CONCAT(tipo, ':', historico) FROM comissoes"_s), u"C:Venda 77"_s);
  }

  // A lost session: the posting fails as a lost connection, and nothing of it stays.
  void conexaoPerdida()
  {
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    TLancamento l(perdida);
    Basico(l);
    Executar(f.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    try {
      l.Lancar(TStatusConta::scPago, false);
      QFAIL("posted on a lost connection");
    } catch (const EConexaoPerdida &e) {
      // The error is caught by its own type: Lancar puts its prefix before the message but must
      // not turn it into a plain Exception, or callers could not tell a lost connection from a
      // refused posting.
      QVERIFY(e.Message().startsWith(u"TContas.Lancar\r"_s));
    }
    perdida.rollback();
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT (SELECT COUNT(*) FROM contas) + (SELECT COUNT(*) FROM livro_caixa)"_s), u"0"_s);
  }
};

VZ_TEST(TestLancamento)
#include "tst_Lancamento.moc"

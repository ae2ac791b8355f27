#include "ApoioFinanceiro.h"
#include "finance/Baixa.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

namespace {
const QDateTime AgoraBaixa(QDate(2024, 3, 15), QTime(10, 0));
Currency ValorBaixa(const QString &t) { return Currency::Parse(t); }
} // namespace

// Settlement: the account row, the cash book, the remainder account, payment from credit, and
// two stations settling one account.
class TestBaixa : public QObject
{
  Q_OBJECT
  ApoioFinanceiro f;

  static void Preencher(TBaixa &b, qint64 id, const QString &valBaixa)
  {
    b.SetIdConta(id);
    b.SetValBaixa(ValorBaixa(valBaixa));
    b.SetDtBaixa(AgoraBaixa);
    b.SetCodTipoPg(u"01"_s);
    b.SetIdOperador(3);
    b.SetIdCaixa(1);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetFixedNow(AgoraBaixa);
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Encerrar();
  }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  void baixar_data()
  {
    QTest::addColumn<QString>("valBaixa");
    QTest::addColumn<QString>("novaParcela"); // setting contas/NovaParcela
    QTest::addColumn<int>("resposta");        // to the question, 0 when none is expected
    QTest::addColumn<bool>("forcar");
    QTest::addColumn<QString>("conta");       // status:valBaixa of the account
    QTest::addColumn<QString>("livro");       // cash-book rows
    QTest::addColumn<QString>("resto");       // the remainder's value, empty when none
    QTest::newRow("short: the rest becomes a new account") << u"60"_s << u"False"_s << 0 << false << u"P:60"_s
                                                           << u"C:60"_s << u"40"_s;
    QTest::newRow("short, asked, No: settled short") << u"60"_s << u"True"_s << int(IDNO) << false << u"P:60"_s
                                                     << u"C:60"_s << QString();
    QTest::newRow("short, asked, Yes") << u"60"_s << u"True"_s << int(IDYES) << false << u"P:60"_s
                                       << u"C:60"_s << u"40"_s;
    QTest::newRow("short, forced: not asked") << u"60"_s << u"True"_s << 0 << true << u"P:60"_s << u"C:60"_s
                                              << u"40"_s;
    QTest::newRow("paid more than due: the amount due") << u"120"_s << u"False"_s << 0 << false << u"P:100"_s
                                                        << u"C:100"_s << QString();
    QTest::newRow("a rest of 0.004 is none") << u"99.996"_s << u"False"_s << 0 << false << u"P:100"_s
                                             << u"C:100"_s << QString();
  }
  void baixar()
  {
    QFETCH(QString, valBaixa);
    QFETCH(int, resposta);
    QFETCH(bool, forcar);
    QFETCH(QString, novaParcela);
    f.Config(u"contas"_s, u"NovaParcela"_s, novaParcela);
    DialogosRoteiro::Guarda op;
    if (resposta)
      op->Responder(resposta);
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10), u"Venda 1"_s);
    TBaixa b(f.fCon);
    Preencher(b, id, valBaixa);
    QVERIFY(b.Baixar(true, forcar, false));
    QTEST(f.Campo(id, u"status, valBaixa"_s), "conta");
    QCOMPARE(f.Campo(id, u"dtBaixa, caixaBaixa, historico, dtUltimaAlteracao"_s),
             u"2024-03-15T10:00:00.000:3:Venda 1:2024-03-15T10:00:00.000"_s);
    QTEST(f.Um(u"SELECT tipo, valor FROM livro_caixa"_s), "livro");
    QCOMPARE(f.Um(u"SELECT CONCAT(docGerador, ':', historico, ':', caixa, ':', idCaixa, ':', dtLancamento) "
                  "FROM livro_caixa"_s),
             QString::number(id) + u":Venda 1:3:1:2024-03-15 10:00:00"_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), resposta ? 1 : 0);
    if (resposta)
      QCOMPARE(op->Ultima().texto, u"O valor informado é menor que o valor da conta.\r"
                                   "Deseja lançar a diferença em uma nova parcela?"_s);
    QFETCH(QString, resto);
    const QString restos = f.Um(u"SELECT idConta FROM contas WHERE idConta <> "_s + QString::number(id));
    if (resto.isEmpty()) {
      QCOMPARE(restos, QString());
      return;
    }
    QCOMPARE(restos, QString::number(b.GetIdContaResto()));
    QCOMPARE(f.Campo(b.GetIdContaResto(), u"status, valor, historico, tipo, idPessoa, tpOrigem, idOrigem, "
                                          "codTipoPg, codContasCaixa, dtVencimento"_s),
             u"A:"_s + resto + u":RST:"_s + QString::number(id) + u" Venda 1:C:10:VEN:1:01:1.01:2024-03-10"_s);
  }

  void vencimentoResto_data()
  {
    QTest::addColumn<QString>("diasAdd");
    QTest::addColumn<QDate>("informado");
    QTest::addColumn<QDate>("vencimento");
    QTest::newRow("45 days, none given: a month and 15 days after the account's")
        << u"45"_s << QDate() << QDate(2024, 4, 25);
    QTest::newRow("given, setting 0") << u"0"_s << QDate(2024, 5, 5) << QDate(2024, 5, 5);
    QTest::newRow("given, setting 45: the setting wins") << u"45"_s << QDate(2024, 5, 5) << QDate(2024, 4, 25);
    QTest::newRow("none given, setting 0: the account's") << u"0"_s << QDate() << QDate(2024, 3, 10);
  }
  void vencimentoResto()
  {
    QFETCH(QString, diasAdd);
    QFETCH(QDate, informado);
    f.Config(u"contas"_s, u"DiasAddVencimento"_s, diasAdd);
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10));
    TBaixa b(f.fCon);
    Preencher(b, id, u"60"_s);
    if (informado.isValid())
      b.SetDtVencimento(informado);
    QVERIFY(b.Baixar(false, true, false));
    QFETCH(QDate, vencimento);
    QCOMPARE(f.Campo(b.GetIdContaResto(), u"dtVencimento"_s), vencimento.toString(Qt::ISODate));
  }

  // From credit with a rest: both cash-book rows, the credit used, and the remainder's history
  // carries the marked history.
  void credito()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10), u"Venda 2"_s);
    TBaixa b(f.fCon);
    Preencher(b, id, u"60"_s);
    QVERIFY(b.Baixar(true, true, true));
    const QString sid = QString::number(id);
    QCOMPARE(f.Campo(id, u"historico"_s), u"[PgCred] Venda 2"_s);
    QCOMPARE(f.Um(u"SELECT tipo, valor, historico FROM livro_caixa ORDER BY idLivroCaixa"_s),
             u"C:60:[PgCred] Venda 2|D:60:Pagamento C/Saldo Conta: "_s + sid + u" valor: R$60,00"_s);
    QCOMPARE(f.Um(u"SELECT idPessoa, tipo, vValor FROM diferenca"_s), u"10:D:60"_s);
    QCOMPARE(f.Campo(b.GetIdContaResto(), u"historico"_s), u"RST:"_s + sid + u" [PgCred] Venda 2"_s);
  }

  // A discount above what is due would make the settlement negative, which the unsigned amount
  // columns store as 0 (an account paid with nothing in the cash book): refused, nothing written.
  void descontoAcimaDoDevido()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10), u"Venda 4"_s);
    QVERIFY(f.fCon.commit());
    TBaixa b(f.fCon);
    Preencher(b, id, u"0"_s);
    b.SetValDesconto(ValorBaixa(u"120"_s));
    try {
      b.Baixar(true, false, false);
      QFAIL("baixou com desconto acima do devido");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"TContas.Baixar\rO desconto é maior que o valor a pagar da conta."_s);
    }
    f.fCon.rollback();
    QCOMPARE(f.Campo(id, u"status, valBaixa"_s), u"A:0"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  // Already paid: true and nothing written; not there: false after the message.
  void pagaOuAusente()
  {
    const qint64 id = f.Conta(u"C"_s, u"P"_s, u"100"_s, QDate(2024, 3, 10), u"Venda 3"_s, 10, u"VEN"_s, 1,
                              u"valBaixa = 100, dtBaixa = '2024-03-11 09:00:00'"_s);
    TBaixa b(f.fCon);
    Preencher(b, id, u"50"_s);
    // Settled already (by another station): true, and nothing is written.
    QVERIFY(b.Baixar(true, true, true));
    QVERIFY(b.GetJaBaixada());
    QCOMPARE(f.Campo(id, u"status, valBaixa, historico, dtBaixa"_s), u"P:100:Venda 3:2024-03-11T09:00:00.000"_s);
    QCOMPARE(f.Um(u"SELECT (SELECT COUNT(*) FROM contas) + (SELECT COUNT(*) FROM livro_caixa) + "
                  "(SELECT COUNT(*) FROM diferenca)"_s),
             u"1"_s);

    DialogosRoteiro::Guarda op;
    Preencher(b, id + 1000, u"50"_s);
    QVERIFY(!b.Baixar(true, false, false));
    QVERIFY(!b.GetJaBaixada());
    QCOMPARE(op->Ultima().texto, u"Conta não encontrada"_s);
    QCOMPARE(op->Ultima().titulo, u"Financeiro"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
  }

  // Another station settles the account while this one holds it: once this one commits, the
  // other finds it paid and writes nothing (true, told it was paid already): one cash-book row.
  // Undone, nothing stays.
  void duasEstacoes()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10));
    Confirmar(f.fCon);
    {
      TTransacao t(f.fCon);
      TBaixa b(f.fCon);
      Preencher(b, id, u"100"_s);
      QVERIFY(b.Baixar(true, false, false));
    } // rolled back
    QCOMPARE(f.Um(u"SELECT status FROM contas"_s), u"A"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);

    TBaixa a(f.fCon);
    Preencher(a, id, u"100"_s);
    QVERIFY(a.Baixar(true, false, false));

    // The other station reads the account while it is still open here, then waits for its lock.
    std::atomic<int> resultado{-1};
    std::atomic<qint64> sessao{0};
    QString erro;
    const TParametrosConexao p = f.fDb.Parametros();
    std::thread outra([&] {
      QSqlDatabase con = AbrirConexao(p);
      sessao = IdSessaoServidor(con);
      con.rollback();
      try {
        TBaixa b(con);
        Preencher(b, id, u"100"_s);
        b.SetIdCaixa(2);
        resultado = !b.Baixar(true, false, false) ? 0 : b.GetJaBaixada() ? 3 : 1;
        QSqlQuery(con).exec(u"COMMIT"_s);
      } catch (const std::exception &e) {
        erro = ExceptionMessage(e);
        QSqlQuery(con).exec(u"ROLLBACK"_s);
        resultado = 2;
      }
      FecharConexao(con);
    });
    // Until the server reports the other station held by this one's lock (or it ends without).
    while (resultado < 0 && !SessaoEsperando(f.fCon, sessao))
      QThread::msleep(20);
    Confirmar(f.fCon);
    outra.join();
    QCOMPARE(erro, QString());
    QCOMPARE(int(resultado), 3);
    QCOMPARE(f.Um(u"SELECT COUNT(*), SUM(valor), MIN(idCaixa) FROM livro_caixa"_s), u"1:100:1"_s);
    QCOMPARE(f.Um(u"SELECT status, caixaBaixa FROM contas"_s), u"P:3"_s);
  }

  // A lost session: the error of a lost connection, and nothing written.
  void conexaoPerdida()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10));
    Confirmar(f.fCon);
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    Executar(f.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    TBaixa b(perdida);
    Preencher(b, id, u"60"_s);
    try {
      b.Baixar(true, false, false);
      QFAIL("settled on a lost connection");
    } catch (const EConexaoPerdida &e) {
      QVERIFY(e.Message().startsWith(u"TContas.Baixar\r"_s));
    }
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT CONCAT(status, (SELECT COUNT(*) FROM livro_caixa)) FROM contas"_s), u"A0"_s);
  }

  void calculos_data()
  {
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QDate>("pagamento");
    QTest::addColumn<int>("carencia");
    QTest::addColumn<int>("diasDesconto");
    QTest::addColumn<QString>("juros");
    QTest::addColumn<QString>("multa");
    QTest::addColumn<QString>("desconto");
    QTest::newRow("10 days late") << QDate(2024, 3, 5) << QDate(2024, 3, 15) << 0 << 0 << u"3.3"_s << u"2"_s << u"0"_s;
    QTest::newRow("10 days late, 10 of grace") << QDate(2024, 3, 5) << QDate(2024, 3, 15) << 10 << 0 << u"0"_s
                                               << u"0"_s << u"0"_s;
    QTest::newRow("10 days late, 9 of grace") << QDate(2024, 3, 5) << QDate(2024, 3, 15) << 9 << 0 << u"3.3"_s
                                              << u"2"_s << u"0"_s;
    QTest::newRow("1 day late") << QDate(2024, 3, 14) << QDate(2024, 3, 15) << 0 << 0 << u"0.33"_s << u"2"_s
                                << u"0"_s;
    QTest::newRow("10 days early, 5 without discount") << QDate(2024, 3, 25) << QDate(2024, 3, 15) << 0 << 5
                                                       << u"0"_s << u"0"_s << u"1"_s;
    QTest::newRow("5 days early, 5 without discount") << QDate(2024, 3, 20) << QDate(2024, 3, 15) << 0 << 5
                                                      << u"0"_s << u"0"_s << u"0"_s;
  }
  void calculos()
  {
    QFETCH(QDate, vencimento);
    QFETCH(QDate, pagamento);
    QFETCH(int, carencia);
    QFETCH(int, diasDesconto);
    TBaixa b(f.fCon);
    b.SetValor(ValorBaixa(u"100"_s));
    b.SetDtVencimento(vencimento);
    b.SetDtBaixa(QDateTime(pagamento, QTime(23, 59)));
    b.SetPerJuros(ValorBaixa(u"0.33"_s));
    b.SetPerMulta(ValorBaixa(u"2"_s));
    b.SetPerDesconto(ValorBaixa(u"0.10"_s));
    b.SetDesconciderarDias(carencia);
    b.SetDiasDesconto(diasDesconto);
    QTEST(b.GetJuros().ToString(), "juros");
    QTEST(b.GetMulta().ToString(), "multa");
    QTEST(b.GetDesconto().ToString(), "desconto");
    QTEST(b.ValJuros().ToString(), "juros");
    QCOMPARE(b.GetDiasParaPgto(true), -b.GetDiasParaPgto(false));
    b.Clear();
    QCOMPARE(b.ValJuros().ToString(), u"0"_s);
  }
};

VZ_TEST(TestBaixa)
#include "tst_Baixa.moc"

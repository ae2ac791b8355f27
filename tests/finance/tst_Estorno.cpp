/*
 * Checks the reversal of paid accounts and the cancellation of accounts against a real database,
 * looking at the account row, the cash book and the customer's credit together. Accounts are
 * inserted in the needed state, the operation runs, and the stored rows and scripted dialogs are
 * compared with fixed text. Dates come from a clock fixed for the whole class. The operator and
 * the cash box of the station are globals that init() sets again before each test, because some
 * tests clear them.
 */
#include "ApoioFinanceiro.h"
#include "data/blo/Diferenca.h"
#include "finance/Baixa.h"
#include "finance/Estorno.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QScopeGuard>
#include <QTest>

namespace {
// Used both as the reversal date passed in and as the program's fixed clock, so stamps from either
// source can be compared exactly.
const QDateTime AgoraEstorno(QDate(2024, 3, 15), QTime(10, 0));
}

// Reversal of settlements and cancellation of accounts, one by one or by their origin.
class TestEstorno : public QObject
{
  Q_OBJECT
  ApoioFinanceiro f;

  // An account with a chosen id.
  qint64 Conta(qint64 id, const QString &status, const QString &historico, const QString &extras = {})
  {
    // The row is created with a generated id and then renumbered, since the tests need known ids
    // for the RST: marks. The extras are raw SQL assignments without a leading comma. They pass
    // through chained arg() calls, so they must not contain a percent sign followed by a digit.
    const qint64 criada = f.Conta(u"C"_s, status, u"100"_s, QDate(2024, 3, 10), historico);
    Executar(f.fCon, u"UPDATE contas SET idConta = %1 %2 WHERE idConta = %3"_s.arg(id)
                         .arg(extras.isEmpty() ? QString() : u", "_s + extras)
                         .arg(criada));
    return id;
  }
  TEstorno Estorno(qint64 id)
  {
    // Operator 3 and cash box 2 differ on purpose from the globals, 8 and 1, so the stored rows
    // show which source each column was filled from.
    TEstorno e(f.fCon);
    e.SetIdConta(id);
    e.SetMotivo(u"Engano"_s);
    e.SetDtEstorno(AgoraEstorno);
    e.SetIdOperador(3);
    e.SetIdCaixa(2);
    e.SetCodContasCaixa(u"9.99"_s);
    return e;
  }
  // Paid 60 on an account of 100, so a cash book entry can be told apart from the account's own
  // amount.
  static QString Pagos() { return u"valBaixa = 60, dtBaixa = '2024-03-12 09:00:00', caixaBaixa = 4"_s; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    // The accounts given fixed ids below stay clear of the ids the table hands out.
    Executar(f.fCon, u"ALTER TABLE contas AUTO_INCREMENT = 100000"_s);
    vz::SetFixedNow(AgoraEstorno);
  }
  void cleanupTestCase()
  {
    // The clock and the globals outlive this object, so they are put back at the end.
    vz::ClearFixedNow();
    IdOperadorLogado.clear();
    IdCaixaEstacao = 0;
    f.Encerrar();
  }
  void init()
  {
    f.Limpar();
    IdOperadorLogado = u"8"_s;
    IdCaixaEstacao = 1;
  }
  // Ends a transaction that a failed test may have left open, before the next one empties the
  // tables.
  void cleanup() { f.fCon.rollback(); }

  // A paid remainder blocks; reversed first, the account reverses and its open remainder goes.
  void recusaPorResto()
  {
    Conta(31, u"P"_s, u"Venda"_s, Pagos());
    Conta(32, u"P"_s, u"RST:31 Venda"_s, Pagos());
    // It carries the marks of both accounts above it. That is why the refusal for 31 lists 32 and
    // 33.
    Conta(33, u"P"_s, u"RST:32 RST:31 Venda"_s, Pagos()); // the remainder of a remainder
    DialogosRoteiro::Guarda op;
    TEstorno e = Estorno(31);
    QVERIFY(!e.Estornar(false));
    QCOMPARE(op->Ultima().texto, u"A conta N°:31 não pode ser estornada por que as contas a baixo estão vinculadas "
                                 "a ela e já foram baixadas.\r32\r33"_s);
    QCOMPARE(op->Ultima().titulo, u"Estorno"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONWARNING));
    // A refusal changes nothing: the three accounts stay paid and the cash book stays empty.
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(status ORDER BY idConta) FROM contas"_s), u"P,P,P"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);

    // The order runs from the last remainder back. Once 33 is open it no longer blocks 32 and is
    // removed with its reversal; the same then happens to 32 when 31 is reversed, and 31 alone is
    // left.
    QVERIFY(Estorno(33).Estornar(false));
    QVERIFY(Estorno(32).Estornar(false));
    QVERIFY(Estorno(31).Estornar(false));
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(idConta) FROM contas"_s), u"31"_s);
  }

  // Reversing 12 leaves alone the remainders of 120; the account opens with its amount and
  // discount, one counter-entry of what was paid.
  void dozeNaoEhCentoEVinte()
  {
    Conta(12, u"P"_s, u"Venda 12"_s,
          Pagos() + u", valDesconto = 5, valMulta = 1, valJuros = 2, codContasCaixa = '1.01', codTipoPg = '03'"_s);
    Conta(120, u"P"_s, u"Venda 120"_s, Pagos());
    // RST:12 is also the beginning of RST:120. A match on the bare text would delete 122 and be
    // blocked by the paid 123; only 121 may go.
    Conta(121, u"A"_s, u"RST:12 Venda 12"_s);
    Conta(122, u"A"_s, u"RST:120 Venda 120"_s);
    Conta(123, u"P"_s, u"RST:120 Venda 120"_s, Pagos());
    QVERIFY(Estorno(12).Estornar(false));
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(idConta ORDER BY idConta) FROM contas"_s), u"12,120,122,123"_s);
    // Fine, interest and paid amount return to 0 and the payment date to NULL. The discount, the
    // cash account, the payment type and the operator who settled it are kept.
    QCOMPARE(f.Campo(12, u"status, valor, valDesconto, valMulta, valJuros, valBaixa, dtBaixa, caixaExtorno, "
                         "motivoExtorno, dtExtorno, codContasCaixa, codTipoPg, caixaBaixa, historico"_s),
             u"A:100:5:0:0:0:NULL:3:Engano:2024-03-15T10:00:00.000:1.01:03:4:Venda 12"_s);
    // The entry goes the opposite way to the receivable and for the 60 paid, not the 100 owed. Its
    // cash account and cash box are those given to the object, the payment type is the account's,
    // and the operator is the logged one, 8.
    QCOMPARE(f.Um(u"SELECT tipo, valor, historico, docGerador, codContasCaixa, codTipoPg, caixa, idCaixa "
                  "FROM livro_caixa"_s),
             u"D:60:ESTORNO: Engano; Venda 12:12:9.99:03:8:2"_s);
  }

  void cancelar()
  {
    Conta(40, u"P"_s, u"Compra"_s, Pagos() + u", tipo = 'D'"_s);
    // With true the account ends cancelled (C) instead of open again (A); the cash book is
    // countered in the same way.
    QVERIFY(Estorno(40).Estornar(true));
    QCOMPARE(f.Campo(40, u"status"_s), u"C"_s);
    QCOMPARE(f.Um(u"SELECT CONCAT(tipo, valor) FROM livro_caixa"_s), u"C60.00"_s); // a payable: money back in
  }

  // A settlement stored below 0 by an older version reached the cash book as 0: its reversal
  // counters that 0 and goes through, never a negative amount the unsigned column would clip.
  void baixaNegativaAntiga()
  {
    Conta(41, u"P"_s, u"Venda 41"_s, u"valBaixa = -20, dtBaixa = '2024-03-12 09:00:00', caixaBaixa = 4"_s);
    QVERIFY(Estorno(41).Estornar(false));
    QCOMPARE(f.Campo(41, u"status, valBaixa"_s), u"A:0"_s);
    // One row is still written, with the amount 0.
    QCOMPARE(f.Um(u"SELECT CONCAT(tipo, valor) FROM livro_caixa"_s), u"D0.00"_s);
  }

  void naoPaga_data()
  {
    QTest::addColumn<QString>("status");
    QTest::newRow("open") << u"A"_s;
    QTest::newRow("cancelled") << u"C"_s;
  }
  void naoPaga()
  {
    QFETCH(QString, status);
    Conta(50, status, u"Venda"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(!Estorno(50).Estornar(false));
    QCOMPARE(op->Ultima().texto, u"Esta conta NÃO esta baixada por tanto não pode ser estornada."_s);
    QCOMPARE(op->Ultima().titulo, u"Financeiro"_s);
    // No account 51 exists, so the message differs from that of an account that is merely not
    // paid.
    QVERIFY(!Estorno(51).Estornar(false));
    QCOMPARE(op->Ultima().texto, u"Conta não encontrada"_s);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
  }

  // Paid from customer credit and reversed: the cash book nets 0 and the credit is back.
  void credito()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 10), u"Venda"_s);
    TBaixa b(f.fCon);
    b.SetIdConta(id);
    b.SetValBaixa(Currency::Parse(u"100"_s));
    b.SetDtBaixa(AgoraEstorno);
    b.SetCodTipoPg(u"01"_s);
    b.SetIdCaixa(2);
    // The last argument makes the settlement draw on the customer's credit. Customer 10 starts
    // without any, so the balance falls to -100.
    QVERIFY(b.Baixar(true, false, true));
    TDiferencaBlo saldo(f.fCon);
    QCOMPARE(saldo.GetSaldo(10).ToString(), u"-100"_s);
    QVERIFY(Estorno(id).Estornar(false));
    // Settlement and reversal leave four rows in all, which cancel each other out.
    QCOMPARE(f.Um(u"SELECT SUM(IF(tipo = 'C', valor, -valor)), COUNT(*) FROM livro_caixa"_s), u"0:4"_s);
    QCOMPARE(saldo.GetSaldo(10).ToString(), u"0"_s);
    QCOMPARE(f.Campo(id, u"status, historico"_s), u"A:Venda"_s);
    // Settled again in cash and reversed: no credit is given back a second time.
    TBaixa dinheiro(f.fCon);
    dinheiro.SetIdConta(id);
    dinheiro.SetValBaixa(Currency::Parse(u"100"_s));
    dinheiro.SetDtBaixa(AgoraEstorno);
    dinheiro.SetCodTipoPg(u"01"_s);
    // This time the last argument is false. The balance must stay at 0 after the reversal, and the
    // cash book gains just two rows, 100 in and 100 out.
    QVERIFY(dinheiro.Baixar(true, false, false));
    QVERIFY(Estorno(id).Estornar(false));
    QCOMPARE(saldo.GetSaldo(10).ToString(), u"0"_s);
    QCOMPARE(f.Um(u"SELECT SUM(IF(tipo = 'C', valor, -valor)), COUNT(*) FROM livro_caixa"_s), u"0:6"_s);
  }

  void estornoConexaoPerdida()
  {
    Conta(60, u"P"_s, u"Venda"_s, Pagos());
    Confirmar(f.fCon);
    // The connection to be lost is a second one, so f.fCon stays usable both to end it and to read
    // the result afterwards.
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    Executar(f.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    TEstorno e(perdida);
    e.SetIdConta(60);
    try {
      e.Estornar(false);
      QFAIL("reversed on a lost connection");
    } catch (const EConexaoPerdida &erro) {
      // The error must arrive as its own type, with the name of the operation in front of the
      // text.
      QVERIFY(erro.Message().startsWith(u"TContas.Estornar\r"_s));
    }
    FecharConexao(perdida);
    // P0 means still paid and no cash book row: the attempt left nothing half done.
    QCOMPARE(f.Um(u"SELECT CONCAT(status, (SELECT COUNT(*) FROM livro_caixa)) FROM contas"_s), u"P0"_s);
  }

  // Both set-up checks come first, even for an origin without accounts.
  void origemConfiguracao()
  {
    // Each half breaks one setting and keeps the other valid, so the message shows which check
    // answered. Origin 999 has no accounts, which proves that the checks do not wait for one to be
    // found.
    IdCaixaEstacao = 0;
    f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    try {
      CancelarContasOrigem(financeiro::TTipoOrigem::toVenda, false, 999, f.fCon);
      QFAIL("no default cash box");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Erro ao Cancelar Conta\rSelecione um caixa em: Manutenção >> Configurações livres >> "
                            "Vendas >> Caixa padrão."_s);
    }
    IdCaixaEstacao = 1;
    f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, QString());
    try {
      CancelarContasOrigem(financeiro::TTipoOrigem::toVenda, false, 999, f.fCon);
      QFAIL("no reversal cash account");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Erro ao Cancelar Conta\rDefina uma conta de caixa padrão para o estorno."_s);
    }
  }

  // Two open and one paid: listing leaves the paid one and says so; otherwise it is reversed into
  // the reversal account and cancelled.
  void origem_data()
  {
    QTest::addColumn<bool>("somenteListar");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("status");
    // Statuses follow the order of insertion. Listing still cancels the two open accounts; only
    // the paid one is left alone, and the result is false. The fourth account belongs to origin 51
    // and stays open in both rows.
    QTest::newRow("list only") << true << false << u"C,P,C,A"_s;
    QTest::newRow("reverse and cancel") << false << true << u"C,C,C,A"_s;
  }
  void origem()
  {
    QFETCH(bool, somenteListar);
    f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    const qint64 a = f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 4, 1), u"P1"_s, 10, u"VEN"_s, 50);
    const qint64 p = f.Conta(u"C"_s, u"P"_s, u"10"_s, QDate(2024, 3, 1), u"P2"_s, 10, u"VEN"_s, 50, Pagos());
    f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 5, 1), u"P3"_s, 10, u"VEN"_s, 50);
    f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 5, 1), u"outra venda"_s, 10, u"VEN"_s, 51);
    DialogosRoteiro::Guarda op;
    QTEST(CancelarContasOrigem(financeiro::TTipoOrigem::toVenda, somenteListar, 50, f.fCon), "resultado");
    QTEST(f.Um(u"SELECT GROUP_CONCAT(status ORDER BY idConta) FROM contas"_s), "status");
    // The motive is stored as an empty text, not as NULL, which COALESCE would show as "nulo". The
    // cancellation date is set.
    QCOMPARE(f.Campo(a, u"COALESCE(motivoCancelamento, 'nulo'), dtCancelamento IS NOT NULL"_s), u":1"_s);
    if (somenteListar) {
      QCOMPARE(op->Ultima().texto, u"Não foi Possível Cancelar essas Contas pois já foram Baixadas\r"
                                   "Cód. Conta: "_s + QString::number(p) + u" - Cliente: Maria"_s);
      QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    } else {
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
      // No reversal object is built by the test here, so the motive is a fixed text and the
      // operator is the global one.
      QCOMPARE(f.Campo(p, u"motivoExtorno, caixaExtorno"_s), u"Estorno da Conta.:8"_s);
      // The cash account comes from the configuration and the cash box from the station's global.
      QCOMPARE(f.Um(u"SELECT tipo, valor, codContasCaixa, idCaixa, docGerador FROM livro_caixa"_s),
               u"D:60:9.99:1:"_s + QString::number(p));
    }
  }

  // Without an operator the origin's accounts cannot be cancelled: an error, nothing changed.
  void origemSemOperador()
  {
    f.Config(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"9.99"_s);
    f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 4, 1), u"P1"_s, 10, u"VEN"_s, 50);
    const QString operador = IdOperadorLogado;
    IdOperadorLogado.clear();
    // A failing QCOMPARE returns at once, so the operator is restored by a guard and not by a line
    // at the end.
    const auto volta = qScopeGuard([&] { IdOperadorLogado = operador; });
    DialogosRoteiro::Guarda op;
    try {
      CancelarContasOrigem(financeiro::TTipoOrigem::toVenda, false, 50, f.fCon);
      QFAIL("cancelled without an operator");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Erro ao Cancelar Conta\rNão Existe nenhum Operador Cadastrado!"_s);
    }
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(status) FROM contas"_s), u"A"_s);
  }

  // The typed motive is a value: quote, backslash and a four-byte character kept, cut at 50
  // characters (not bytes); without an operator only the message.
  void cancelarConta()
  {
    const qint64 id = f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 4, 1));
    // These 19 characters, the emoji and 30 of the x make up the 50 that are kept. Counting UTF-16
    // units would keep only 29 x, because the emoji takes two.
    QString motivo = u"O'Brien disse \\ não"_s;
    motivo += u"😀"_s + QString(60, u'x'); // 80 characters, 81 UTF-16 units
    CancelarConta(motivo, id, f.fCon);
    const QString esperado = u"O'Brien disse \\ não😀"_s + QString(30, u'x');
    QCOMPARE(f.Campo(id, u"status, motivoCancelamento, CHAR_LENGTH(motivoCancelamento)"_s),
             u"C:"_s + esperado + u":50"_s);
    // Stamped by the program's clock (fixed here), never the server's.
    QCOMPARE(f.Campo(id, u"DATE_FORMAT(dtCancelamento, '%Y-%m-%d %H:%i'), DATE_FORMAT(dtUltimaAlteracao, '%Y-%m-%d %H:%i')"_s),
             u"2024-03-15 10:00:2024-03-15 10:00"_s);
    // An id that matches no account raises an error and is not passed over in silence.
    QVERIFY_THROWS_EXCEPTION(Exception, CancelarConta(QString(), id + 1000, f.fCon));

    const qint64 outra = f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 4, 1));
    // Unlike the cancellation by origin, which throws without an operator, this one shows the
    // message and returns with the account still open.
    IdOperadorLogado.clear();
    DialogosRoteiro::Guarda op;
    CancelarConta(u"x"_s, outra, f.fCon);
    QCOMPARE(op->Ultima().texto, u"Não Existe nenhum Operador Cadastrado!"_s);
    QCOMPARE(op->Ultima().titulo, u"Cancelar Conta"_s);
    QCOMPARE(f.Campo(outra, u"status"_s), u"A"_s);
  }
};

VZ_TEST(TestEstorno)
#include "tst_Estorno.moc"

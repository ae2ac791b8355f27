/*
 * Drives the cash control against a real database and compares the rows it leaves, the values it
 * returns and the messages it shows. The first class follows a shift from opening to closing, also
 * with a second connection playing another station; the second posts entries in the cash book and
 * checks the balance computed from them. Each test starts from the state Limpar leaves and inserts
 * its own shifts and entries. Dates matter throughout, because shifts and balances are bounded by
 * a fixed clock that stands at 10:00 on 15 March 2024 unless a test moves it.
 */
#include "ApoioCaixa.h"
#include "core/Exceptions.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

// Shifts of cash boxes: opening, closing without printing, the check before money is taken, two
// stations on one box and a lost session.
class TestTurnosCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void semControleTudoAberto()
  {
    // With the control switched off no shift is looked for: box 0 and a box never opened both
    // pass, and no message appears although the last argument asks for one.
    f.Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"False"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().VerificarCaixa(0, 1, true));
    QVERIFY(f.Controle().VerificarCaixa(2, -1, true));
    QCOMPARE(op->Chamadas().size(), 0);
  }

  void abrir()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().AbrirCaixa(1, 1, false));
    // The last two 1s are the results of IS NULL, not ids: a new shift has neither a closing
    // operator nor a closing time.
    QCOMPARE(f.Um(u"SELECT idCaixa, idOprAbertura, dtHrEntrada, idOprFechamento IS NULL, dtHrSaida IS NULL "
                  "FROM entrada_operadores"_s),
             u"1:1:2024-03-15T10:00:00.000:1:1"_s);
    QVERIFY(f.Controle().VerificarCaixa(1, 1, true));
    QVERIFY(f.Controle().VerificarCaixa(1, -1, true));
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(f.Controle().RetornaDtAbertura(1), ApoioCaixa::Momento(15, 10));
    // The argument is a box number, and -1 counts the open shifts of all boxes: 1 for box 1, 0 for
    // box 2, 1 in total.
    QCOMPARE(f.Controle().GetQtdeCaixaAberto(1), 1);
    QCOMPARE(f.Controle().GetQtdeCaixaAberto(2), 0);
    QCOMPARE(f.Controle().GetQtdeCaixaAberto(-1), 1);
  }

  void abrirRecusado_data()
  {
    QTest::addColumn<int>("operador");
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QString>("mensagem");
    // Opening again is refused to both operators, but the owner of the shift gets an information
    // icon and another operator an error icon. The second text names operator 1, who holds the
    // box, not operator 2, who asks.
    QTest::newRow("open by the same operator") << 1 << int(MB_ICONINFORMATION) << u"O Caixa \"1 - CAIXA 1\" está aberto."_s;
    QTest::newRow("open by another") << 2 << int(MB_ICONERROR)
                                     << u"O Caixa \"1 - CAIXA 1\" está aberto para operador \"1 - op1\", Execute o "
                                        "Fechamento para a troca de Operador."_s;
  }
  void abrirRecusado()
  {
    QFETCH(int, operador);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QVERIFY(!f.Controle().AbrirCaixa(1, operador, true));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QTEST(op->Ultima().texto, "mensagem");
    QTEST(op->Ultima().estilo, "estilo");
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    // Still the one shift inserted above: the refusal added no row.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM entrada_operadores"_s), u"1"_s);
  }

  void caixaZero()
  {
    DialogosRoteiro::Guarda op;
    // Box 0 is refused by opening and closing alike, each with the same message, hence the list of
    // two.
    QVERIFY(!f.Controle().AbrirCaixa(0, 1, false));
    QVERIFY(!f.Controle().FecharCaixa(0, 1, false));
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList(2, u"Caixa informado inválido."_s));
  }

  void fecharNuncaAberto()
  {
    DialogosRoteiro::Guarda op;
    // Closing a box that has no shift is reported as true, since it is already closed; the message
    // tells the operator, and no row is created.
    QVERIFY(f.Controle().FecharCaixa(2, 1, true));
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O Caixa \"\" já está fechado."_s});
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM entrada_operadores"_s), u"0"_s);
  }

  void fecharSemImprimir_data()
  {
    QTest::addColumn<QString>("scanntech");
    QTest::addColumn<QString>("situacao");
    // The closing writes P only with the collector on. The X is set by hand beforehand, so a value
    // left alone can be told from one written.
    QTest::newRow("collector off: situacao stays") << u"False"_s << u"X"_s;
    QTest::newRow("collector on: P") << u"True"_s << u"P"_s;
  }
  void fecharSemImprimir()
  {
    QFETCH(QString, scanntech);
    f.Config(u"Scanntech"_s, u"Ativado"_s, scanntech);
    const qint64 id = f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    Executar(f.fCon, u"UPDATE entrada_operadores SET situacao = 'X'"_s);
    // A positive balance and the count setting on: without printing neither is looked at.
    f.Livro(1, u"C"_s, u"50"_s, u"1.01"_s);
    Confirmar(f.fCon);
    // Moves the clock away from 10:00, so the closing time compared below can only come from the
    // moment of closing.
    vz::SetFixedNow(ApoioCaixa::Momento(15, 18));
    DialogosRoteiro::Guarda op;
    QVERIFY(f.Controle().FecharCaixa(1, 2, false));
    QCOMPARE(op->Chamadas().size(), 0);
    QTEST(f.Um(u"SELECT situacao FROM entrada_operadores"_s), "situacao");
    // The same id shows the open row was completed rather than replaced. Operator 2 closes a shift
    // opened by operator 1, which is allowed.
    QCOMPARE(f.Um(u"SELECT idEntradaOperador, idOprFechamento, dtHrSaida FROM entrada_operadores"_s),
             QString::number(id) + u":2:2024-03-15T18:00:00.000"_s);
    // Only the entry of 50 posted above: the closing made no entry of its own.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM livro_caixa"_s), u"1"_s);
    QVERIFY(!f.Controle().VerificarCaixa(1, 1, false));
    // The last shift, closed, without a message.
    QCOMPARE(f.Controle().GetIdEntradaOperador(1).Value, int(id));
    QCOMPARE(op->Chamadas().size(), 0);
  }

  void verificar_data()
  {
    QTest::addColumn<bool>("aberto");
    QTest::addColumn<int>("operador");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("closed") << false << 1 << false
                            << u"O Caixa \"1 - CAIXA 1\" está fechado, por favor execute a abertura do caixa."_s;
    QTest::newRow("open by another") << true << 2 << false
                                     << u"O Caixa \"1 - CAIXA 1\" está aberto para operador \"1 - op1\", você não tem "
                                        "permissão."_s;
    // An operator of -1 skips the comparison with the shift's owner but still needs the box to be
    // open.
    QTest::newRow("open, any operator") << true << -1 << true << QString();
  }
  void verificar()
  {
    QFETCH(bool, aberto);
    QFETCH(int, operador);
    // A null closing time leaves the shift open; otherwise it ran from 8:00 to 9:00 and is over by
    // the time of the check.
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8), aberto ? QDateTime() : ApoioCaixa::Momento(15, 9));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QTEST(f.Controle().VerificarCaixa(1, operador, true), "resultado");
    // With no message the list is empty and value(0) gives an empty text, which is what the
    // successful row expects.
    QTEST(op->Textos({u"Mensagem"_s}).value(0), "mensagem");
    op->Limpar();
    // The last argument only silences the message.
    f.Controle().VerificarCaixa(1, operador, false);
    QCOMPARE(op->Chamadas().size(), 0);
  }

  void caixaInexistente()
  {
    DialogosRoteiro::Guarda op;
    // Unlike a closed box, an unknown one is reported even when messages are switched off.
    QVERIFY(!f.Controle().VerificarCaixa(77, 1, false));
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O Caixa \"77\" não existe."_s});
  }

  // Another station opened the box first and committed: this station's opening is refused and
  // writes nothing, even though it looked before the other one committed.
  void duasEstacoes()
  {
    // A separate session, as another station would have. The inner block destroys the object using
    // it before the connection is closed.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      ControleCaixaTeste estacao2(outra);
      DialogosRoteiro::Guarda op;
      QVERIFY(estacao2.AbrirCaixa(1, 2, false));
      QVERIFY(!f.Controle().AbrirCaixa(1, 1, false));
      QVERIFY(op->Ultima().texto.contains(u"está aberto para operador \"2 - op2\""_s));
    }
    FecharConexao(outra);
    // One row, opened by operator 2: the station that committed first keeps the box.
    QCOMPARE(f.Um(u"SELECT COUNT(*), MIN(idOprAbertura) FROM entrada_operadores"_s), u"1:2"_s);
  }

  // A shift another station closed meanwhile is not closed a second time.
  void fecharJaFechadoPorOutra()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    // Without the commit the second connection would not see the shift and would have nothing to
    // close.
    Confirmar(f.fCon);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      ControleCaixaTeste estacao2(outra);
      DialogosRoteiro::Guarda op;
      QVERIFY(estacao2.FecharCaixa(1, 2, false));
      // Returns true because the box is closed, as wanted, but the message says it already was.
      // The query below still finds operator 2, so the first closing was not overwritten.
      QVERIFY(f.Controle().FecharCaixa(1, 1, false));
      QCOMPARE(op->Ultima().texto, u"O Caixa \"1 - CAIXA 1\" já está fechado."_s);
    }
    FecharConexao(outra);
    QCOMPARE(f.Um(u"SELECT idOprFechamento FROM entrada_operadores"_s), u"2"_s);
  }

  void conexaoPerdida()
  {
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    // The id is asked of the doomed session while it is still alive, then the fixture's own
    // connection kills it, so the next statement on it fails.
    Executar(f.fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    {
      ControleCaixaTeste estacao(perdida);
      DialogosRoteiro::Guarda op;
      try {
        estacao.AbrirCaixa(1, 1, false);
        QFAIL("opened on a lost connection");
      } catch (const EConexaoPerdida &) {
        // Handlers are tried in order, so a bare EConexaoPerdida stops here. The error expected is
        // the one below, carrying the name of the method that failed.
        QFAIL("the prefix was not added");
      } catch (const Exception &e) {
        QVERIFY(e.Message().startsWith(u"TControleCaixa.AbrirCaixa\r"_s));
      }
    }
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM entrada_operadores"_s), u"0"_s);
  }

  void singleton()
  {
    // Once the instance exists the connector passed is ignored: even an invalid one returns the
    // same object. Only after DeleteInstance is a connector required again.
    TControleCaixa *c = TControleCaixa::GetInstance();
    QCOMPARE(TControleCaixa::GetInstance(QSqlDatabase()), c);
    QCOMPARE(c->SistemaOrigem(), soVordaZELM);
    TControleCaixa::DeleteInstance();
    QCOMPARE(Erro([] { TControleCaixa::GetInstance(); }),
             u"TControleCaixa.GetInstance: TControleCaixa.PrivateCreate: Informe o conector para o controle do caixa"_s);
    // Leaves an instance on the fixture's connection, as the test found one on entry.
    TControleCaixa::GetInstance(f.fCon);
  }
};
VZ_TEST(TestTurnosCaixa)

// The balance of a box since its opening: every credit plus and every debit minus, except credits
// on the withdrawal and count-shortage accounts and debits on the supply and count-surplus
// accounts, which count zero.
class TestSaldoCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void regra_data()
  {
    // Each row posts one entry of 10, so the balance can only be 10, -10 or 0. Every account is
    // tried on both sides, because the exceptions zero just one of them: 1.10 drops the debit and
    // keeps the credit, 2.10 the reverse. Account 9.99 has no exception and counts both ways.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("saldo");
    QTest::newRow("sale credit") << u"C"_s << u"1.01"_s << u"10"_s;
    QTest::newRow("expense debit") << u"D"_s << u"2.01"_s << u"-10"_s;
    QTest::newRow("supply credit") << u"C"_s << u"1.10"_s << u"10"_s;
    QTest::newRow("supply debit: zero") << u"D"_s << u"1.10"_s << u"0"_s;
    QTest::newRow("withdrawal credit: zero") << u"C"_s << u"2.10"_s << u"0"_s;
    QTest::newRow("withdrawal debit") << u"D"_s << u"2.10"_s << u"-10"_s;
    QTest::newRow("reversal credit") << u"C"_s << u"9.99"_s << u"10"_s;
    QTest::newRow("reversal debit") << u"D"_s << u"9.99"_s << u"-10"_s;
    QTest::newRow("surplus credit") << u"C"_s << u"1.20"_s << u"10"_s;
    QTest::newRow("surplus debit: zero") << u"D"_s << u"1.20"_s << u"0"_s;
    QTest::newRow("shortage credit: zero") << u"C"_s << u"2.20"_s << u"0"_s;
    QTest::newRow("shortage debit") << u"D"_s << u"2.20"_s << u"-10"_s;
  }
  void regra()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, conta);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, tipo, u"10"_s, conta);
    QFETCH(QString, saldo);
    // An empty payment form means all forms together.
    QCOMPARE(f.Controle().LimiteSangriaDespesa(QString(), 1), Currency::Parse(saldo));
  }

  void conjunto()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    // One moment before the opening at 8:00 and one after the fixed 10:00, just outside the two
    // ends of the period.
    const QDateTime antes = ApoioCaixa::Momento(15, 7), depois = ApoioCaixa::Momento(15, 11);
    f.Livro(1, u"C"_s, u"100"_s, u"1.01"_s);
    f.Livro(1, u"C"_s, u"30"_s, u"1.01"_s, u"03"_s);
    f.Livro(1, u"D"_s, u"20"_s, u"2.01"_s);
    f.Livro(1, u"D"_s, u"5"_s, u"1.10"_s);                                        // zero
    f.Livro(1, u"C"_s, u"7"_s, u"2.10"_s);                                        // zero
    f.Livro(1, u"C"_s, u"1000"_s, u"1.01"_s, u"01"_s, antes);                     // before the opening
    f.Livro(1, u"C"_s, u"1000"_s, u"1.01"_s, u"01"_s, depois);                    // after now
    f.Livro(2, u"C"_s, u"1000"_s, u"1.01"_s);                                     // another box
    // This entry and the next have the right box, a time within the shift and an ordinary account;
    // only their descriptions keep them out of the balance.
    f.Livro(1, u"C"_s, u"1000"_s, u"1.01"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Baixa [PgCred] 12"_s);
    f.Livro(1, u"D"_s, u"1000"_s, u"2.01"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Pagamento C/Saldo 3"_s);
    // In SQL a comparison with NULL is not true, so a plain filter on the excluded accounts could
    // lose this row. The amount of 1 makes such a loss visible.
    f.Livro(1, u"C"_s, u"1"_s, QString());                                        // no account: counts
    // 100 + 30 - 20 + 1 = 111. The rows to be left out carry 1000, and counting the zero rows
    // would give 106 or 118, so each mistake leads to its own wrong total.
    QCOMPARE(f.Controle().LimiteSangriaDespesa(QString(), 1), Currency::Parse(u"111"_s));
    // Restricted to form 03 only the entry of 30 remains; form 02 has no entries and gives zero
    // rather than an error.
    QCOMPARE(f.Controle().LimiteSangriaDespesa(u"03"_s, 1), Currency::Parse(u"30"_s));
    QCOMPARE(f.Controle().LimiteSangriaDespesa(u"02"_s, 1), Currency());
  }

  // The generating account cancelled on the same day leaves the row out; launched on another day
  // the row stays.
  void contaCancelada_data()
  {
    QTest::addColumn<QString>("lancamentoConta");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("saldo");
    // The account is launched at 7:00, before the shift opens at 8:00, and its entry is still left
    // out: what counts is the calendar day, not the shift.
    QTest::newRow("cancelled, same day") << u"2024-03-15 07:00:00"_s << u"C"_s << u"0"_s;
    QTest::newRow("cancelled, another day") << u"2024-03-14 07:00:00"_s << u"C"_s << u"40"_s;
    QTest::newRow("paid, same day") << u"2024-03-15 07:00:00"_s << u"P"_s << u"40"_s;
  }
  void contaCancelada()
  {
    QFETCH(QString, lancamentoConta);
    QFETCH(QString, status);
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    const QString idConta = QString::number(
        f.Conta(u"MOV"_s, 1, u"40"_s, u"01"_s, 1, QDateTime::fromString(lancamentoConta, u"yyyy-MM-dd HH:mm:ss"_s),
                status));
    // The last argument ties the entry to the account created above; through it the balance finds
    // the account's status and launch date.
    f.Livro(1, u"C"_s, u"40"_s, u"1.01"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Venda"_s, idConta);
    QFETCH(QString, saldo);
    QCOMPARE(f.Controle().LimiteSangriaDespesa(QString(), 1), Currency::Parse(saldo));
  }

  // Without an open shift the balance covers every entry of the box up to now, after the message.
  void semTurnoAberto()
  {
    // Dated two weeks before the fixed clock, so it is counted only if the missing shift leaves
    // the period with no start.
    f.Livro(1, u"C"_s, u"25"_s, u"1.01"_s, u"01"_s, ApoioCaixa::Momento(1, 9));
    DialogosRoteiro::Guarda op;
    QCOMPARE(f.Controle().LimiteSangriaDespesa(QString(), 1), Currency::Parse(u"25"_s));
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList{u"O Caixa \"\" está fechado, por favor execute a abertura do caixa."_s});
  }
};
VZ_TEST(TestSaldoCaixa)

#include "tst_ControleCaixa.moc"

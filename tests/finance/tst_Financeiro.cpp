/*
 * Runs the finance queries on a database and compares the results with lists and amounts worked
 * out by hand. One class covers the pick lists, the cash-account lookup and the account selects;
 * the other covers period totals and credit checks, which depend on a clock fixed at 15/03/2024.
 * Each class prepares its ApoioFinanceiro once, and tests that need accounts or cash-book lines
 * post them and read them back on the same connection. A rollback follows every data row, so no
 * test may count on what another one posted.
 */
#include "ApoioFinanceiro.h"
#include "data/blo/Contas.h"
#include "finance/Financeiro.h"
#include "core/Clock.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
const QDateTime Agora(QDate(2024, 3, 15), QTime(10, 0));
QString T(Currency c) { return c.ToFixed(2); }
} // namespace

// Pick lists, payment-type codes, the lookup of cash accounts and the selects of the accounts'
// business object.
class TestListasFinanceiro : public QObject
{
  Q_OBJECT
  ApoioFinanceiro f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    // The boxes are emptied first, because the list without an operator is compared as a whole and
    // a leftover box would appear in it. The links of operator 41 go in as 5, 2, 9, so the order
    // shown must come from the query.
    for (const QString &s : {
             u"DELETE FROM caixas"_s,
             u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (2, 'C', 'Caixa 2'), (3, 'C', 'Caixa 3'), "
             "(5, 'C', 'Caixa 5'), (9, 'B', 'Banco 9')"_s,
             u"INSERT INTO acesso_operadores (idOperador, login) VALUES (41, 'tres'), (42, 'um'), (43, 'nenhum')"_s,
             u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (41, 5), (41, 2), (41, 9), (42, 3)"_s})
      Executar(f.fCon, s);
    // These rows have to be committed here: cleanup rolls back after every data row, and the later
    // rows of listaCaixas still need them.
    Confirmar(f.fCon);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void cleanup()
  {
    f.fCon.rollback();
    // The callback that pesquisarContaCaixa registers captures locals of that function by
    // reference, so it must be withdrawn once the function has returned.
    DefinirListaAuxiliarFinanceiro({});
  }

  void listaCaixas_data()
  {
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QStringList>("itens");
    // The all entry joins the ids in ascending order, while the single boxes follow in descending
    // order. The joined ids have the form the total functions take as their box list, such as "2,
    // 5, 9".
    QTest::newRow("three boxes: all of them first, then last box first")
        << u"41"_s << QStringList{u"[2, 5, 9] Geral"_s, u"[9]  Banco 9"_s, u"[5]  Caixa 5"_s, u"[2]  Caixa 2"_s};
    QTest::newRow("one box: only it") << u"42"_s << QStringList{u"[3]  Caixa 3"_s};
    QTest::newRow("no box linked") << u"43"_s << QStringList{};
    QTest::newRow("no operator: every box after the all entry")
        << QString() << QStringList{u"- Geral"_s, u"[2]  Caixa 2"_s, u"[3]  Caixa 3"_s, u"[5]  Caixa 5"_s,
                                    u"[9]  Banco 9"_s};
    QTest::newRow("a text that would widen the condition") << u"41 OR 1=1"_s << QStringList{};
  }
  void listaCaixas()
  {
    QFETCH(QString, operador);
    QTEST(GetListaCaixas(operador, 0, f.fCon), "itens");
  }

  void listaContasCaixa_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("transferencia");
    QTest::addColumn<QStringList>("itens");
    // The second column is a three-way choice: 0 takes all accounts, 1 only transfer accounts, 2
    // leaves them out. Account 9.99 is in neither the credit nor the debit case, so it is seen
    // only when no kind is asked for.
    QTest::newRow("all postable") << QString() << 0
                                  << QStringList{u"[1.01]  Vendas"_s, u"[2.01]  Despesas"_s, u"[2.02]  Taxas de cartão"_s,
                                                 u"[3.01]  Transferência"_s, u"[9.99]  Estorno"_s};
    QTest::newRow("credits without transfers") << u"C"_s << 2 << QStringList{u"[1.01]  Vendas"_s};
    QTest::newRow("transfers only") << QString() << 1 << QStringList{u"[3.01]  Transferência"_s};
    QTest::newRow("debits") << u"D"_s << 0 << QStringList{u"[2.01]  Despesas"_s, u"[2.02]  Taxas de cartão"_s};
  }
  void listaContasCaixa()
  {
    QFETCH(QString, tipo);
    QFETCH(int, transferencia);
    QTEST(GetListaContasCaixa(tipo, transferencia, f.fCon), "itens");
  }

  void tiposPg()
  {
    const QStringList tipos = GetListaTiposPg(f.fCon);
    QVERIFY(tipos.contains(u"[03]  Crédito"_s));
    QCOMPARE(GetTPagTipoPg(u"03"_s, f.fCon), 3);
    QCOMPARE(GetTPagTipoPg(u"XX"_s, f.fCon), 1);
    QCOMPARE(GetTPagTipoPg(QString(), f.fCon), 1);
    // The preset text shows that the output is written in both cases: kind 77, which no code has,
    // empties the variable instead of leaving the earlier value.
    QString cod = u"antes"_s;
    GetCodTipoPgPorTPag(1, cod, f.fCon);
    QCOMPARE(cod, u"01"_s); // the lowest code of the kind
    GetCodTipoPgPorTPag(77, cod, f.fCon);
    QCOMPARE(cod, QString());
  }

  // The lookup gets its statement and caption; the pick is "[ID] Descrição", a cancel is empty.
  void pesquisarContaCaixa()
  {
    QString titulo, sql;
    bool escolher = true;
    // Plays the user of the lookup: it runs the statement it receives, searching for "Desp", and
    // hands back the first row. Once escolher is false the same callback acts as a cancel.
    DefinirListaAuxiliarFinanceiro([&](const QString &t, const QString &s, const QVariantMap &p, QVariantMap &linha) {
      titulo = t;
      sql = s;
      QSqlQuery q(f.fCon);
      // The statement carries its search pattern as the literal %%, so the text has to go in
      // before prepare. The kind stays a named parameter, bound from a map whose keys lack the
      // colon.
      q.prepare(QString(s).replace(u"%%"_s, u"%Desp%"_s));
      for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bindValue(u':' + it.key(), it.value());
      q.exec();
      if (!escolher || !q.next())
        return false;
      linha.insert(u"ID"_s, q.value(0));
      linha.insert(u"Descrição"_s, q.value(1));
      return true;
    });
    QString escolha = u"antes"_s;
    PesquisarContaCaixa(u"D"_s, 2, escolha);
    QCOMPARE(titulo, u"Lista Auxiliar de Contas do Caixa"_s);
    QCOMPARE(escolha, u"[2.01] Despesas"_s);
    QVERIFY(sql.contains(u"tipoLancamento = :tipoLancamento"_s));
    QVERIFY(sql.contains(u"tpTransferencia = 0"_s));
    escolher = false;
    PesquisarContaCaixa(QString(), 0, escolha);
    QCOMPARE(escolha, QString());
    // The kind is a bound value, never part of the text.
    QVariantMap parametros;
    const QString comAspas = SqlPesquisarContaCaixa(u"C' OR '1'='1"_s, 0, parametros);
    QVERIFY(!comAspas.contains(u"OR '1'"_s));
    QCOMPARE(parametros.value(u"tipoLancamento"_s).toString(), u"C' OR '1'='1"_s);
  }

  // The person's name joins in; one account by id; the remainders of 12 are not those of 120.
  void bloContas()
  {
    // ALTER TABLE commits implicitly in MySQL, so it runs before the first insert; placed after
    // one, it would keep that row past the rollback in cleanup.
    Executar(f.fCon, u"ALTER TABLE contas AUTO_INCREMENT = 1000"_s);
    const qint64 a = f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 3, 1));
    const QString ida = QString::number(a);
    // r1 is the paid remainder of a, r3 its open one. The row between them has a 0 added to the
    // id: for a = 1000 the texts are "RST:1000 Conta" and "RST:10000 Conta", and a search for the
    // bare prefix "RST:1000" would take both.
    const qint64 r1 = f.Conta(u"C"_s, u"P"_s, u"4"_s, QDate(2024, 3, 1), u"RST:"_s + ida + u" Conta"_s);
    f.Conta(u"C"_s, u"P"_s, u"4"_s, QDate(2024, 3, 1), u"RST:"_s + ida + u"0 Conta"_s); // of account a*10
    const qint64 r3 = f.Conta(u"C"_s, u"A"_s, u"4"_s, QDate(2024, 3, 1), u"RST:"_s + ida + u" Conta"_s);
    f.Conta(u"C"_s, u"P"_s, u"4"_s, QDate(2024, 3, 1), u"RST:"_s + ida + u" outra origem"_s, 10, u"VEN"_s, 2);

    TContaBlo blo(f.fCon);
    const QStringList padrao = blo.GetDefaultSelect();
    QCOMPARE(padrao.at(1), u"  p.razaoSocial,"_s);
    QCOMPARE(padrao.last(), u"LEFT JOIN pessoas AS p ON p.idPessoa = contas.idPessoa"_s);

    auto um = blo.SelectById(a);
    QVERIFY2(!um.HasError, qPrintable(um.Mensage));
    QCOMPARE(um.Value->RazaoSocial.Value(), u"Maria"_s);
    auto nenhum = blo.SelectById(a + 100);
    QVERIFY(nenhum.HasError);
    QCOMPARE(nenhum.Mensage, u"A quantidade de registros de contas encontrada diverge de um."_s);

    // The two linked-account selects take no id and work from the DTO set here. The pointer is
    // only lent: um still owns the object and must outlive the calls.
    blo.SetDto(um.Value.get());
    auto pagas = blo.GetContasVinculasBaixadas();
    QVERIFY2(!pagas.HasError, qPrintable(pagas.Mensage));
    QCOMPARE(pagas.Value->Count(), 1);
    QCOMPARE(pagas.Value->First()->IdConta.Value(), r1);
    auto abertas = blo.GetContasVinculasEmAberto();
    QCOMPARE(abertas.Value->Count(), 1);
    QCOMPARE(abertas.Value->First()->IdConta.Value(), r3);

    auto debitos = blo.GetDebitosEmAberto(10);
    // The two are a and r3, the open rows of person 10. Both are of kind "C", so this select does
    // return receivables.
    QCOMPARE(debitos.Value->Count(), 2);
    auto origem = blo.SelectByOrigem(u"VEN"_s, 2);
    QCOMPARE(origem.Value->Count(), 1);
  }
};

VZ_TEST(TestListasFinanceiro)

// The totals of the accounts list and the cash book, and the counter sale's tests.
class TestTotaisFinanceiro : public QObject
{
  Q_OBJECT
  ApoioFinanceiro f;

  void Livro(const QString &tipo, const QString &valor, const QString &quando, int caixa, const QString &conta,
             const QString &tipoPg = u"01"_s)
  {
    QSqlQuery q(f.fCon);
    q.prepare(u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, codContasCaixa, codTipoPg) "
              "VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (const QVariant &v : QVariantList{quando, tipo, valor, caixa, conta.isEmpty() ? QVariant() : conta, tipoPg})
      q.addBindValue(v);
    // qFail only records the failure and returns, so the test goes on to its comparisons after a
    // rejected insert.
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    vz::SetFixedNow(Agora);
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Encerrar();
  }
  void init() { f.Limpar(); }
  void cleanup() { f.fCon.rollback(); }

  // Dates with their time; boxes bound one by one; without transfers only rows of an existing
  // cash account that is not a transfer account.
  void livroCaixa()
  {
    // The larger credits double from line to line (10, 20, 40, 80, 160), so a total tells which
    // lines went into it: 130.00 can only be 10 + 40 + 80.
    Livro(u"C"_s, u"10"_s, u"2024-03-10 08:00:00"_s, 2, u"1.01"_s);
    Livro(u"C"_s, u"20"_s, u"2024-03-10 18:00:00"_s, 5, u"1.01"_s);
    Livro(u"C"_s, u"40"_s, u"2024-03-10 09:00:00"_s, 9, u"3.01"_s);
    Livro(u"C"_s, u"80"_s, u"2024-03-10 09:00:00"_s, 9, QString());
    Livro(u"C"_s, u"160"_s, u"2024-03-10 09:00:00"_s, 3, u"1.01"_s);
    Livro(u"D"_s, u"5"_s, u"2024-03-09 09:00:00"_s, 2, u"2.01"_s);
    Livro(u"C"_s, u"1"_s, u"2024-03-01 09:00:00"_s, 2, u"1.01"_s, u"03"_s);
    const QDateTime de(QDate(2024, 3, 10), QTime(0, 0)), ate(QDate(2024, 3, 10), QTime(12, 0));
    // Until noon the 20 of box 5, posted at 18:00, is out. Without transfers the 40 on 3.01 and
    // the 80 with no account drop out as well, leaving 10.00; with transfers both count, giving
    // 130.00.
    QCOMPARE(T(GetTotalCreditosPeriodo(u"2, 5, 9"_s, QString(), de, ate, false, f.fCon)), u"10.00"_s);
    QCOMPARE(T(GetTotalCreditosPeriodo(u"2, 5, 9"_s, QString(), de, ate, true, f.fCon)), u"130.00"_s);
    QCOMPARE(T(GetTotalCreditosPeriodo(QString(), QString(), de, ate.addSecs(8 * 3600), false, f.fCon)), u"190.00"_s);
    QCOMPARE(T(GetTotalCreditosPeriodo(u"2"_s, QString(), QDateTime(), QDateTime(), true, f.fCon)), u"11.00"_s);
    QCOMPARE(T(GetTotalCreditosPeriodo(u"2"_s, u"03"_s, QDateTime(), QDateTime(), true, f.fCon)), u"1.00"_s);
    // A box list that is not made of numbers has to match nothing. It must not be treated as
    // empty, because an empty list means all boxes.
    QCOMPARE(T(GetTotalCreditosPeriodo(u"2) OR (1=1"_s, QString(), QDateTime(), QDateTime(), true, f.fCon)),
             u"0.00"_s);
    QCOMPARE(T(GetTotalCreditosPeriodo(u"x"_s, QString(), QDateTime(), QDateTime(), true, f.fCon)), u"0.00"_s);
    QCOMPARE(T(GetSaldoPeriodo(u"2"_s, QString(), QDateTime(), QDateTime(), f.fCon)), u"6.00"_s);
    // The limit is strict to the second: the credit posted at exactly 08:00 on 10/03 is not
    // counted yet, so the balance is 1 - 5 = -4.00. In the same way the debit of 09:00 on 09/03 is
    // not before its own time.
    QCOMPARE(T(GetSaldoAnterior(u"2"_s, QString(), QDateTime(QDate(2024, 3, 10), QTime(8, 0)), f.fCon)), u"-4.00"_s);
    QCOMPARE(T(GetTotalDebitosAnterior(u"2"_s, QString(), QDateTime(QDate(2024, 3, 9), QTime(9, 0)), f.fCon)),
             u"0.00"_s);
  }

  // Open accounts still to come: from the later of the start and today, by whole dates.
  void aVencer()
  {
    // Yesterday's 100 stays out although the period begins on 01/03. The fee is added and the
    // discount taken off, so the second row counts 50 + 2 - 1 = 51, and with the 30 makes 81.00.
    f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 14));
    f.Conta(u"C"_s, u"A"_s, u"50"_s, QDate(2024, 3, 15), u"h"_s, 10, u"VEN"_s, 1, u"valTaxa = 2, valDesconto = 1"_s);
    f.Conta(u"C"_s, u"A"_s, u"30"_s, QDate(2024, 3, 20));
    f.Conta(u"D"_s, u"A"_s, u"7"_s, QDate(2024, 3, 20));
    f.Conta(u"C"_s, u"P"_s, u"9"_s, QDate(2024, 3, 20));
    QCOMPARE(T(GetTotalReceberAVencer(QString(), QString(), QDate(2024, 3, 1), QDate(2024, 3, 31), f.fCon)),
             u"81.00"_s);
    QCOMPARE(T(GetTotalReceberAVencer(QString(), QString(), QDate(2024, 3, 16), QDate(2024, 3, 20), f.fCon)),
             u"30.00"_s);
    QCOMPARE(T(GetTotalPagarAVencer(u"10"_s, QString(), QDate(2024, 3, 1), QDate(2024, 3, 31), f.fCon)), u"7.00"_s);
    QCOMPARE(T(GetTotalPagarAVencer(u"11"_s, QString(), QDate(2024, 3, 1), QDate(2024, 3, 31), f.fCon)), u"0.00"_s);
  }

  // Overdue totals: with the setting off the amounts due and stored charges; with it on, fine and
  // daily interest once past the days of grace.
  void vencidas_data()
  {
    QTest::addColumn<QString>("multaJuros");
    QTest::addColumn<QString>("diasAtraso");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QString>("total");
    // 100.00 due, 2 % fine, 1 % a day; stored fine 3, interest 1, fee 0.5, discount 2: +2.50.
    QTest::newRow("setting off") << u"False"_s << u"0"_s << QDate(2024, 3, 10) << u"102.50"_s;
    // One day late adds 2.00 of fine and 1 x 1.00 of interest to the 102.50; the stored charges
    // stay in the sum beside the computed ones.
    QTest::newRow("due yesterday, no grace: fine and one day") << u"True"_s << u"0"_s << QDate(2024, 3, 14)
                                                               << u"105.50"_s;
    QTest::newRow("two days of grace, second day: nothing")
        << u"True"_s << u"2"_s << QDate(2024, 3, 13) << u"102.50"_s;
    // Grace is a threshold, not a deduction: on the third day all three days bear interest, 2.00 +
    // 3 x 1.00, which gives 107.50.
    QTest::newRow("two days of grace, third day: every day")
        << u"True"_s << u"2"_s << QDate(2024, 3, 12) << u"107.50"_s;
    QTest::newRow("due today is not overdue") << u"True"_s << u"0"_s << QDate(2024, 3, 15) << u"0.00"_s;
  }
  void vencidas()
  {
    QFETCH(QString, multaJuros);
    QFETCH(QString, diasAtraso);
    QFETCH(QDate, vencimento);
    f.Config(u"contas"_s, u"MultaJurosRelatorios"_s, multaJuros);
    f.Config(u"contas"_s, u"DiasAtrazo"_s, diasAtraso);
    f.Config(u"contas"_s, u"multa"_s, u"2"_s);
    f.Config(u"contas"_s, u"juros"_s, u"1"_s);
    f.Conta(u"C"_s, u"A"_s, u"100"_s, vencimento, u"h"_s, 10, u"VEN"_s, 1,
            u"valMulta = 3, valJuros = 1, valTaxa = 0.5, valDesconto = 2"_s);
    f.Conta(u"C"_s, u"P"_s, u"100"_s, vencimento);
    f.Conta(u"D"_s, u"A"_s, u"100"_s, vencimento);
    QTEST(T(GetTotalReceberVencido(QString(), QString(), QDate(2024, 1, 1), QDate(2024, 3, 31), true, f.fCon)),
          "total");
  }

  // Without a period every open account counts; without porPeriodo the start date is ignored.
  void vencidasCondicoes()
  {
    f.Conta(u"C"_s, u"A"_s, u"10"_s, QDate(2024, 2, 1));
    f.Conta(u"C"_s, u"A"_s, u"20"_s, QDate(2024, 3, 14));
    f.Conta(u"C"_s, u"A"_s, u"40"_s, QDate(2024, 4, 1));
    QCOMPARE(T(GetTotalReceberVencido(QString(), QString(), QDate(2024, 3, 1), QDate(2024, 3, 31), true, f.fCon)),
             u"20.00"_s);
    QCOMPARE(T(GetTotalReceberVencido(QString(), QString(), QDate(2024, 3, 1), QDate(2024, 3, 31), false, f.fCon)),
             u"30.00"_s);
    // Null dates lift the limit of today too: the 40 not yet due is added, so 10 + 20 + 40 =
    // 70.00.
    QCOMPARE(T(GetTotalReceberVencido(QString(), QString(), QDate(), QDate(), true, f.fCon)), u"70.00"_s);
    QCOMPARE(T(GetTotalPagarVencido(QString(), QString(), QDate(), QDate(), true, f.fCon)), u"0.00"_s);
  }

  // Paid accounts by the moment of payment, the end date to 23:59:59.
  void pagas()
  {
    // The totals add valBaixa, not the 100 of the account. The first two payments lie one second
    // apart on either side of midnight, so the period of 10/03 takes 60 and leaves 5.
    f.Conta(u"C"_s, u"P"_s, u"100"_s, QDate(2024, 3, 1), u"h"_s, 10, u"VEN"_s, 1,
            u"valBaixa = 60, dtBaixa = '2024-03-10 23:59:59'"_s);
    f.Conta(u"C"_s, u"P"_s, u"100"_s, QDate(2024, 3, 1), u"h"_s, 10, u"VEN"_s, 1,
            u"valBaixa = 5, dtBaixa = '2024-03-11 00:00:00'"_s);
    f.Conta(u"D"_s, u"P"_s, u"100"_s, QDate(2024, 3, 1), u"h"_s, 10, u"VEN"_s, 1,
            u"valBaixa = 7, dtBaixa = '2024-03-10 10:00:00', codTipoPg = '03'"_s);
    QCOMPARE(T(GetTotalRecebido(QString(), QString(), QDate(2024, 3, 10), QDate(2024, 3, 10), f.fCon)), u"60.00"_s);
    QCOMPARE(T(GetTotalRecebido(u"10"_s, QString(), QDate(), QDate(), f.fCon)), u"65.00"_s);
    QCOMPARE(T(GetTotalPago(QString(), u"03"_s, QDate(2024, 3, 10), QDate(2024, 3, 10), f.fCon)), u"7.00"_s);
    QCOMPARE(T(GetTotalPago(QString(), u"01"_s, QDate(2024, 3, 10), QDate(2024, 3, 10), f.fCon)), u"0.00"_s);
  }

  // Both tests add open accounts of either kind: a payable counts against the customer too
  // (kept as the system had it).
  void vendaBalcao()
  {
    QCOMPARE(T(GetCreditoDisponivel(11, f.fCon)), u"100.00"_s);
    f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 20), u"h"_s, 11);
    f.Conta(u"D"_s, u"A"_s, u"50"_s, QDate(2024, 3, 20), u"h"_s, 11);
    f.Conta(u"C"_s, u"P"_s, u"500"_s, QDate(2024, 3, 1), u"h"_s, 11);
    QCOMPARE(T(GetCreditoDisponivel(11, f.fCon)), u"-50.00"_s);
    f.Conta(u"C"_s, u"A"_s, u"100"_s, QDate(2024, 3, 20), u"h"_s, 10);
    // Customer 10, even with an open account, and the unknown id 999 both get 999999999.00:
    // callers see a very large number, not an error or a null.
    QCOMPARE(T(GetCreditoDisponivel(10, f.fCon)), u"999999999.00"_s);
    QCOMPARE(T(GetCreditoDisponivel(999, f.fCon)), u"999999999.00"_s);

    QVERIFY(!PossuiContasVencidas(11, f.fCon));
    f.Conta(u"D"_s, u"A"_s, u"1"_s, QDate(2024, 3, 14), u"h"_s, 11);
    QVERIFY(PossuiContasVencidas(11, f.fCon));
  }
};

VZ_TEST(TestTotaisFinanceiro)
#include "tst_Financeiro.moc"

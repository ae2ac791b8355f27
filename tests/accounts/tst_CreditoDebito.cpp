/*
 * Runs the multiple-receipt screen against a real database and compares the rows it leaves. Titulo
 * and Credito commit the starting rows through a second connection; Tela, Cliente, Conta and
 * Lancar then work the screen in the order a user would, since the titles are listed once the
 * customer is chosen and a cash account is required before posting. The results are read back from
 * contas, diferenca and livro_caixa. Refusals and failures are recognised by Lancar giving -1
 * together with the last message shown.
 */
#include "ApoioCaixas.h"
#include "accounts/screens/UfrmCreditoDebito.h"
#include "core/Clock.h"
#include "reports/screens/UrptCreditoDebito.h"

using vztest::TestDb;
using namespace apoiocadastros;
using namespace apoiocaixas;

// Multiple receipts: a customer's open receivables settled in due-date order, first from his
// credit, then with the money; a short payment leaves a remainder, money left over becomes credit.
class TestCreditoDebito : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  // An open receivable of customer 10, due dias days from the program's own today; a negative
  // number makes it overdue. The due date matters because it sets the order in which titles are
  // settled.
  qint64 Titulo(const QString &valor, int dias, const QString &historico)
  {
    QSqlQuery q(fOutra);
    q.prepare(u"INSERT INTO contas (tipo, status, valor, dtVencimento, historico, idPessoa, idCaixa, codTipoPg, "
              "codContasCaixa, parcela, qtdeParcelas, dtLancamento) "
              "VALUES ('C', 'A', ?, ?, ?, 10, 2, '01', '1.01', 1, 1, '2024-01-05 08:00:00')"_s);
    for (const QVariant &v : QVariantList{valor, vz::Today().addDays(dias), historico})
      q.addBindValue(v);
    // Stops the whole run instead of recording a failure, as the callers build their expectations
    // on the id returned.
    if (!q.exec())
      qFatal("%s", qPrintable(q.lastError().text()));
    const qint64 id = q.lastInsertId().toLongLong();
    fOutra.commit();
    return id;
  }
  // The value goes into the SQL text as it stands, so it must be a plain number with a point, if
  // any, as decimal mark, unlike the amounts typed on the screen.
  void Credito(const QString &valor)
  {
    Executar(fOutra, u"INSERT INTO diferenca (idPessoa, dtBase, tipo, vValor) VALUES (10, CAST('2024-01-01' AS DATE), 'C', "_s +
                         valor + u')');
    fOutra.commit();
  }
  TfrmCreditoDebito *Tela()
  {
    auto *t = qobject_cast<TfrmCreditoDebito *>(AbrirTela(u"TfrmCreditoDebito"_s));
    ApoioTelas::Processar();
    return t;
  }
  static void Cliente(TfrmCreditoDebito *t)
  {
    // The second argument accepts the lookup; contaCaixaObrigatoria passes false to cancel it.
    ResponderBusca(u"MARIA"_s, true, [&] { QTest::mouseClick(t->btnCliente, Qt::LeftButton); });
    ApoioTelas::Processar();
    // The lookup was the active window: the screen's own comes back before the next key.
    t->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t->window()));
  }
  static void Conta(TfrmCreditoDebito *t)
  {
    ResponderBusca(u"1.01"_s, true, [&] { QTest::mouseClick(t->btnContaCaixa, Qt::LeftButton); });
    ApoioTelas::Processar();
  }
  // Presses Lançar (answering Yes to the payment question) and closes the receipt; the receipt's
  // line count, or -1 when none showed.
  int Lancar(TfrmCreditoDebito *t, DialogosRoteiro &op)
  {
    // Queued before the click, because the question comes up while the click is still being
    // handled.
    op.Responder(IDYES);
    // Stays -1 unless the receipt opens, which sets a refused posting apart from a receipt with 0
    // lines, as when there are no titles.
    int linhas = -1;
    QuandoModal<TrptCreditoDebito>(
        [&](TrptCreditoDebito *r) {
          // The line count is taken before reject() ends the dialog, while the receipt still
          // exists; the reject is also what lets the click return.
          linhas = int(r->Dados.fListaContas.size());
          r->grab().save(QDir(vztest::ArtifactDir()).filePath(u"creditodebito_recibo.png"_s));
          r->reject();
        },
        [&] { QTest::mouseClick(t->btnLancar, Qt::LeftButton); });
    ApoioTelas::Processar();
    return linhas;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    TControleCaixa::ResetInstanceForTests();
  }
  void init()
  {
    // Preparar does not clear contas, so the titles of the test before are removed here.
    Executar(fOutra, u"DELETE FROM contas"_s);
    fOutra.commit();
    Preparar(fOutra);
    // A successful posting saves the chosen cash account under FRMCREDITODEBITO. Without this
    // delete the next test would not start at [0] Padrão. The CONTAS group goes as well, so
    // discount settings from descontoDoSistemaPergunta do not reach other tests.
    for (const QString &s : {u"DELETE FROM diferenca"_s, u"DELETE FROM configuracoes WHERE grupo = 'FRMCREDITODEBITO'"_s,
                             u"DELETE FROM configuracoes WHERE grupo = 'CONTAS'"_s,
                             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, cpfCnpj) VALUES (10, 'MARIA', 'S', '111') "
                             "ON DUPLICATE KEY UPDATE razaoSocial = 'MARIA', tpCliente = 'S'"_s})
      Executar(fOutra, s);
    fOutra.commit();
    IdOperadorLogado = u"1"_s;
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // Dropped here and not at the end of the test that creates it, because a failed check leaves a
    // test early. A trigger left behind would refuse every later insert into diferenca.
    Executar(fOutra, u"DROP TRIGGER IF EXISTS falha_credito"_s);
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void recebimentos_data()
  {
    QTest::addColumn<QString>("credito"); // customer's credit before; empty for none
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QString>("pago");
    QTest::addColumn<int>("linhas");      // receipt lines
    QTest::addColumn<QString>("abertos"); // open accounts after, {1} {2} the titles' ids
    QTest::addColumn<QString>("diferenca");
    QTest::addColumn<QString>("creditoLivro");
    // 120 against 150: A takes 100 and the other 20 go to B, whose missing 30 become a new open
    // account naming B's id.
    QTest::newRow("short payment leaves a remainder")
        << "" << QStringList{u"100"_s, u"50"_s} << "120,00" << 2 << "30:RST:{2} TITULO B" << "" << "";
    // 200 against 150 settles both titles; the 50 left over appear as a C row in diferenca and as
    // a line in the cash book.
    QTest::newRow("money left over becomes credit")
        << "" << QStringList{u"100"_s, u"50"_s} << "200,00" << 2 << "" << "C:50" << "Crédito valor: R$50,00:50";
    // The credit of 30 pays A's 20 and 10 of B, giving the two D rows. The money pays B's last 10,
    // and 5 of the 15 return as credit. B is paid from two sources, hence three receipt lines for
    // two titles.
    QTest::newRow("credit first, then money")
        << "30" << QStringList{u"20"_s, u"20"_s} << "15,00" << 3 << "" << "C:30|D:20|D:10|C:5"
        << "Crédito valor: R$5,00:5";
    // With nothing typed as paid, the credit of 30 covers A and half of B; the other 10 stay open,
    // and the history carries the [PgCred] mark.
    QTest::newRow("credit only, remainder left open")
        << "30" << QStringList{u"20"_s, u"20"_s} << "" << 2 << "10:RST:{2} [PgCred] TITULO B"
        << "C:30|D:20|D:10" << "";
    // With nothing to settle, all 80 become credit and the receipt opens with no lines.
    QTest::newRow("no titles, credit rows only") << "" << QStringList{} << "80,00" << 0 << "" << "C:80"
                                                 << "Crédito valor: R$80,00:80";
  }
  void recebimentos()
  {
    QFETCH(QString, credito);
    QFETCH(QStringList, titulos);
    QFETCH(QString, pago);
    QFETCH(int, linhas);
    QFETCH(QString, abertos);
    QFETCH(QString, diferenca);
    QFETCH(QString, creditoLivro);
    QList<qint64> ids;
    // Offsets of -5 and -4 days make A due before B, so A is settled first and any remainder
    // belongs to B.
    for (int i = 0; i < titulos.size(); ++i)
      ids << Titulo(titulos[i], i - 5, i == 0 ? u"TITULO A"_s : u"TITULO B"_s);
    if (!credito.isEmpty())
      Credito(credito);
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    QCOMPARE(t->edtCliente->text(), u"[10] MARIA"_s);
    QCOMPARE(t->zqTitulos.RecordCount(), int(titulos.size()));
    QCOMPARE(t->cbContaCaixa->text(), u"[0] Padrão"_s);
    Conta(t);
    QCOMPARE(t->cbContaCaixa->text(), u"[1.01] VENDAS"_s);
    Digitar(t->edtValorPago, pago);
    fTelas.Foto(u"creditodebito_TfrmCreditoDebito"_s);
    QCOMPARE(Lancar(t, *op), linhas);
    // The ids exist only at run time, so the markers are replaced now: if B got id 41, RST:{2}
    // becomes RST:41.
    QString esperado = abertos;
    for (int i = 0; i < ids.size(); ++i)
      esperado.replace(u'{' + QString::number(i + 1) + u'}', QString::number(ids[i]));
    // Linhas puts a colon between columns and a bar between rows; an empty expectation therefore
    // means that no account is left open.
    QCOMPARE(Linhas(fOutra, u"SELECT valor, historico FROM contas WHERE status = 'A' ORDER BY idConta"_s), esperado);
    // Ordered by id, so the text shows the rows in the order they were written: the starting
    // credit, then its uses, then any new credit.
    QCOMPARE(Linhas(fOutra, u"SELECT tipo, vValor FROM diferenca ORDER BY idDiferenca"_s), diferenca);
    QCOMPARE(Linhas(fOutra, u"SELECT historico, valor FROM livro_caixa WHERE historico LIKE 'Crédito valor%'"_s),
             creditoLivro);
    // The settings of the run are kept.
    QCOMPARE(Linhas(fOutra, u"SELECT valor FROM configuracoes WHERE grupo = 'FRMCREDITODEBITO' AND chave = 'CBCONTACAIXA'"_s),
             u"1.01"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
    // The grid is read again: what is left open.
    QCOMPARE(t->zqTitulos.RecordCount(), abertos.isEmpty() ? 0 : 1);
  }

  void descontoRateado()
  {
    for (int i = 0; i < 3; ++i)
      Titulo(u"100"_s, 5, u"T"_s + QString::number(i));
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    Digitar(t->edtDesconto, u"10,00"_s);
    // Moving the focus away is what makes the screen take the typed discount and share it out.
    t->edtValorPago->setFocus();
    ApoioTelas::Processar();
    QStringList partes;
    for (const TTituloReceber &x : t->Titulos())
      partes << x.Desconto.ToString();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    // 10.00 over three equal titles is 3.33 each, or 9.99; the missing cent goes to the first
    // title. The total due falls from 300 to 290.
    QCOMPARE(partes.join(u' '), u"3.34 3.33 3.33"_s);
    QCOMPARE(t->edtDebito->text(), u"290,00"_s);
    // A negative total is refused and changes nothing.
    Digitar(t->edtDesconto, u"-1,00"_s);
    // Leaving the field with -1,00 brings the message and puts back the last accepted 10,00.
    t->edtValorPago->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"O valor do Desconto deve ser maior ou igual a zero."_s);
    QCOMPARE(t->edtDesconto->text(), u"10,00"_s);
  }

  void descontoDoSistemaPergunta()
  {
    // With these settings the screen must propose 2,00 for a title of 100 due in two days, which
    // fits 1 percent for each day ahead.
    Executar(fOutra, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('CONTAS', 'DESCONTO', '1'), "
                     "('CONTAS', 'DIASANTECIPADO', '0')"_s);
    fOutra.commit();
    Titulo(u"100"_s, 2, u"ANTECIPADO"_s);
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    QCOMPARE(t->edtDesconto->text(), u"2,00"_s);
    // Answering No drops the typed 5,00 and returns to the calculated 2,00.
    op->Responder(IDNO);
    Digitar(t->edtDesconto, u"5,00"_s);
    t->edtValorPago->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, u"Desconto calculado pelo sistema, deseja alterar esse valor?"_s);
    QCOMPARE(t->edtDesconto->text(), u"2,00"_s);
  }

  void contaCaixaObrigatoria_data()
  {
    QTest::addColumn<bool>("esvaziar");
    QTest::newRow("left at [0] Padrão") << false;
    QTest::newRow("emptied by a cancelled lookup") << true;
  }
  void contaCaixaObrigatoria()
  {
    QFETCH(bool, esvaziar);
    Titulo(u"100"_s, 0, u"A"_s);
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    if (esvaziar) {
      // Cancelling the lookup leaves the field blank instead of at [0] Padrão, a second way of
      // having no account chosen.
      ResponderBusca(u"1.01"_s, false, [&] { QTest::mouseClick(t->btnContaCaixa, Qt::LeftButton); });
      QCOMPARE(t->cbContaCaixa->text(), QString());
    }
    Digitar(t->edtValorPago, u"100,00"_s);
    QCOMPARE(Lancar(t, *op), -1);
    QCOMPARE(op->Ultima().texto, u"Selecione uma conta caixa."_s);
    // The refusal must come before anything is settled, so no title may have status P.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'P'"_s), u"0"_s);
  }

  void erroNoMeioNaoBaixaNada()
  {
    Titulo(u"100"_s, -2, u"A"_s);
    Titulo(u"50"_s, -1, u"B"_s);
    // The trigger fires only on inserts into diferenca, so the payment must exceed the titles: 200
    // against 150 leaves 50 to be written as credit, and that insert fails.
    Executar(fOutra, u"CREATE TRIGGER falha_credito BEFORE INSERT ON diferenca FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'credito recusado'"_s);
    fOutra.commit();
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    Conta(t);
    Digitar(t->edtValorPago, u"200,00"_s);
    QCOMPARE(Lancar(t, *op), -1);
    QVERIFY2(op->Ultima().texto.contains(u"credito recusado"_s), qPrintable(op->Ultima().texto));
    // Both titles still open and an empty cash book show that settlement, cash book and credit
    // stand or fall together.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM contas WHERE status = 'A'"_s), u"2"_s);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(TrabalhoAberto(fTelas.DM().FDConnection()), u"0"_s);
  }

  void segundaEstacaoJaBaixou()
  {
    const qint64 id = Titulo(u"100"_s, -2, u"A"_s);
    TfrmCreditoDebito *t = Tela();
    QVERIFY(t);
    DialogosRoteiro::Guarda op;
    Cliente(t);
    Conta(t);
    // Another station settles the title after this screen listed it.
    Executar(fOutra, u"UPDATE contas SET status = 'P', valBaixa = valor WHERE idConta = "_s + QString::number(id));
    // The commit comes after Cliente has listed the title, so the screen goes on showing as open a
    // title that is already paid.
    fOutra.commit();
    Digitar(t->edtValorPago, u"100,00"_s);
    QCOMPARE(Lancar(t, *op), -1);
    QVERIFY2(op->Ultima().texto.contains(u"já foi baixada por outra estação"_s), qPrintable(op->Ultima().texto));
    // The refusal must leave no trace: neither a cash book line nor the 100,00 turned into credit.
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    QCOMPARE(Linhas(fOutra, u"SELECT COUNT(*) FROM diferenca"_s), u"0"_s);
  }
};
VZ_TEST(TestCreditoDebito)

#include "tst_CreditoDebito.moc"

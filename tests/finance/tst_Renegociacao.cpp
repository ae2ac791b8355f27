/*
 * Drives the renegotiation screen as an operator would, with real key presses and mouse clicks,
 * then reads the database to see what was written. Each test seeds open accounts through the
 * shared fixture, opens the screen, picks a person, marks accounts, types a plan and presses the
 * button. Dialogs are answered by a script that must hold its answer before the click that raises
 * them. One test leaves the screen out and calls the renegotiation class directly on a killed
 * connection. All dates hang on one fixed moment, and init() and cleanup() give each test emptied
 * tables and its own window.
 */
#include "ApoioTelasFinanceiro.h"
#include "core/Numeros.h"
#include "finance/Renegociacao.h"
#include "platform/db/Conexao.h"
#include "platform/ui/RegistroTelas.h"
#include "registers/ApoioCadastros.h"
#include "reports/finance/screens/UfrmRenegociacao.h"
#include "support/ApoioLegibilidade.h"
#include "support/VzTest.h"

#include <QMdiArea>
#include <QScopeGuard>
#include <QTest>

namespace {
// The fixture receives this moment in initTestCase(). Expected values such as 2026-03-09 or
// 2026-04-09 are written out as literals, so moving it means recomputing them.
const QDateTime AgoraReneg(QDate(2026, 3, 9), QTime(10, 0));
const QDate HojeReneg = AgoraReneg.date();
} // namespace

// Renegotiation: the plan shown, the accounts written, the commissions shared out, the replaced
// accounts closed, and what stops it (checks, another station, a lost session).
class TestRenegociacao : public QObject
{
  Q_OBJECT
  ApoioTelasFinanceiro f;
  // Set again by init() before each test and uninstalled by cleanup(), so it may be used only
  // inside a test.
  DialogosRoteiro *op = nullptr;

  TfrmRenegociacao *Abrir() { return ApoioTelasFinanceiro::Abrir<TfrmRenegociacao>(u"TfrmRenegociacao"_s); }

  // Return ends the edit, so the screen takes the typed value before the next field is filled.
  static void Sair(QLineEdit *ed, const QString &texto)
  {
    apoiocadastros::Digitar(ed, texto);
    QTest::keyClick(ed, Qt::Key_Return);
  }

  // The click is handed over as a callback because the lookup has to be answered while it is open.
  // QVERIFY returns from this helper only, which is why it is void: after a failure here the
  // calling test still runs on.
  void Escolher(TfrmRenegociacao *t, const QString &nome)
  {
    const int linhas = apoiocadastros::ResponderBusca(nome, true, [&] { QTest::mouseClick(t->btnCliente, Qt::LeftButton); });
    QVERIFY(linhas > 0);
    ApoioTelas::Processar();
  }

  // Marks every listed account with the space key.
  static void MarcarTodas(TfrmRenegociacao *t)
  {
    // The space key toggles a mark, so a second call on the same list takes the marks off again;
    // periodoLimpaMarcas() relies on that.
    t->dbgContas->setFocus();
    for (int i = 0; i < t->cdsContas->RecordCount(); ++i) {
      t->dbgContas->selectRow(i);
      QTest::keyClick(t->dbgContas, Qt::Key_Space);
    }
  }

  // A person with accounts, all marked, the box, cash account and payment types chosen.
  TfrmRenegociacao *Preparada(const QString &pessoa = u"Maria"_s)
  {
    // Returns null when the screen does not open, so callers check the pointer first. The person
    // comes before the marking because the list holds that person's accounts. The plan itself is
    // left to Plano().
    TfrmRenegociacao *t = Abrir();
    if (!t)
      return nullptr;
    Escolher(t, pessoa);
    MarcarTodas(t);
    t->cbCaixa->setCurrentIndex(0);
    t->cbContasCaixa->setCurrentIndex(0);
    t->cbTipoPgEnt->setCurrentIndex(0);
    t->cbTipoPgPar->setCurrentIndex(1);
    return t;
  }

  static void Plano(TfrmRenegociacao *t, const QString &entrada, int parcelas, const QString &juros,
                    const QString &comEntrada = u"SIM"_s)
  {
    // SIM or NÃO is chosen first because it can change whether the entry box is enabled, which is
    // tested below before typing. With the box disabled, the text in entrada is ignored.
    t->cbEntrada->setCurrentText(comEntrada);
    t->seQtdeParcelas->setValue(parcelas);
    Sair(t->edtpJuros, juros);
    if (t->edtvEntrada->isEnabled())
      Sair(t->edtvEntrada, entrada);
  }

  // The open accounts in order of creation, as one string: columns are joined by ":" and rows by
  // "|". Parcela 0 is the entry, as in "0:5:200:2026-03-09".
  QString Novas() { return f.Um(u"SELECT parcela, qtdeParcelas, valor, dtVencimento FROM contas WHERE status = 'A' ORDER BY idConta"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar(AgoraReneg);
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    // Several tests count every row of contas or comissoes, so both must start empty. Commissions
    // point to accounts through idConta and are listed first.
    f.Limpar({u"comissoes"_s, u"contas"_s});
    f.fTelas.AbrirJanela();
    op = &DialogosRoteiro::Instalar();
  }
  void cleanup()
  {
    f.fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void planoMostrado_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("comEntrada");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("juros");
    QTest::addColumn<QStringList>("esperado"); // entrada, entrada %, desconto, parcela, total
    // The 800 left after the entry grows by compound interest: 1.02 to the fourth, at four
    // decimals, is 1.0824, giving 865.92. A quarter of that is 216.48, and with the entry the
    // total is 1065.92.
    QTest::newRow("entrada e juros") << u"1000.00"_s << u"SIM"_s << u"200,00"_s << u"0,00"_s << 4 << u"2"_s
                                     << QStringList{u"200,00"_s, u"20,00"_s, u"0,00"_s, u"216,480"_s, u"1065,92"_s};
    // The instalment is shown with three decimals, 33,333, while the total stays at 100,00 and not
    // at three times the rounded instalment.
    QTest::newRow("terços sem entrada") << u"100.00"_s << u"NÃO"_s << u"0,00"_s << u"0,00"_s << 3 << u"0"_s
                                        << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"33,333"_s, u"100,00"_s};
    // An entry above the subtotal is cut down to it: 1500 becomes 1000, or 100 %, and nothing is
    // left for instalments.
    QTest::newRow("entrada acima do subtotal") << u"1000.00"_s << u"SIM"_s << u"1500,00"_s << u"0,00"_s << 0 << u"0"_s
                                               << QStringList{u"1000,00"_s, u"100,00"_s, u"0,00"_s, u"0,000"_s, u"1000,00"_s};
    // The discount is limited to what the entry leaves: 1000 less 800 is 200, so the 300 typed
    // becomes 200 and the instalment falls to zero.
    QTest::newRow("desconto acima do restante") << u"1000.00"_s << u"SIM"_s << u"800,00"_s << u"300,00"_s << 1 << u"0"_s
                                                << QStringList{u"800,00"_s, u"80,00"_s, u"200,00"_s, u"0,000"_s, u"800,00"_s};
  }
  void planoMostrado()
  {
    QFETCH(QString, valor);
    QFETCH(QString, comEntrada);
    QFETCH(QString, entrada);
    QFETCH(QString, desconto);
    QFETCH(int, parcelas);
    QFETCH(QString, juros);
    QFETCH(QStringList, esperado);
    f.Conta(u"C"_s, valor, HojeReneg.addDays(-3));
    TfrmRenegociacao *t = Preparada();
    QVERIFY(t);
    // The seed value is SQL text with a point, while the screen shows a decimal comma, so
    // "1000.00" is converted before it is compared with "1000,00".
    QCOMPARE(t->edtSubtotal->text(), FormatarValor(TextoParaValor(QString(valor).replace(u'.', u',')), ffFixed, 2));
    Plano(t, entrada, parcelas, juros, comEntrada);
    Sair(t->edtvDesconto, desconto);
    QCOMPARE((QStringList{t->edtvEntrada->text(), t->edtpEnttrada->text(), t->edtvDesconto->text(),
                          t->edtValParcela->text(), t->edtTotalGeral->text()}),
             esperado);
  }

  // At 1366x768, with the long names of a real installation's boxes, cash accounts and payment
  // types, every control of the screen lies inside the window or in a scroll area that reaches it.
  void cabeNaTela()
  {
    for (const QString &s : {u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('98', "
                             "'Cartão de Crédito Parcelado pelo Estabelecimento', 3)"_s,
                             u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
                             "VALUES ('1.98', 'Recebimento de Vendas a Prazo Renegociadas com Clientes', 'L', 'C', 0)"_s,
                             u"INSERT INTO caixas (idCaixa, descricao) VALUES (98, 'Banco do Estado - Conta Movimento da Loja Centro')"_s,
                             u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (1, 98)"_s})
      Executar(f.Con(), s);
    Confirmar(f.Con());
    // Runs on every way out, including a failed check. init() empties only accounts and
    // commissions, so these rows would otherwise stay and could shift the combo box positions that
    // other tests choose by index. The operator link goes before the box it refers to.
    const auto limpar = qScopeGuard([this] {
      EncerrarLeitura(f.Con());
      for (const QString &s : {u"DELETE FROM operador_caixa WHERE idCaixa = 98"_s, u"DELETE FROM caixas WHERE idCaixa = 98"_s,
                               u"DELETE FROM contas_caixa WHERE codContasCaixa = '1.98'"_s,
                               u"DELETE FROM tipo_pg WHERE codTipoPg = '98'"_s})
        Executar(f.Con(), s);
      Confirmar(f.Con());
    });
    f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-3));
    QWidget *janela = nullptr;
    {
      // This first opening serves only to reach the main window. The block keeps its pointer from
      // being used after the resize, when the screen is asked for again.
      TfrmRenegociacao *t = Abrir();
      QVERIFY(t);
      janela = t->window();
    }
    janela->resize(1366, 768);
    ApoioTelas::Processar();
    TfrmRenegociacao *t = Abrir();
    QVERIFY(t);
    ApoioTelas::Processar();
    // The area open to the screen is the viewport of the MDI area, translated into window
    // coordinates.
    const QWidget *v = janela->findChild<QMdiArea *>()->viewport();
    const QStringList problemas =
        legibilidade::Problemas(t, {}, QRect(v->mapTo(janela, QPoint(0, 0)), v->size()));
    // Taken before the check, so that a picture also exists when the check fails.
    f.fTelas.Foto(u"renegociacao-1366x768"_s);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(u"; "_s)));
  }

  // The plan of an entry and four instalments at 2 %: five accounts, the replaced one closed with
  // its time stamp kept.
  void renegociaEntradaEParcelas()
  {
    // 600 and 400 make the 1000 of the first row of planoMostrado_data(), so the same plan gives
    // 216.48 for each instalment.
    const qint64 a = f.Conta(u"C"_s, u"600.00"_s, HojeReneg.addDays(-10));
    const qint64 b = f.Conta(u"C"_s, u"400.00"_s, HojeReneg.addDays(-2));
    TfrmRenegociacao *t = Preparada();
    QVERIFY(t);
    QCOMPARE(t->edtDebitoTotal->text(), u"1000,00"_s);
    Plano(t, u"200,00"_s, 4, u"2"_s);
    f.fTelas.Foto(u"renegociacao"_s);
    // The click below raises the question and returns only after it is answered, so the answer
    // must be queued first.
    op->Responder(IDYES);
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Contas Renegociadas com Sucesso!"_s);
    // The entry counts in qtdeParcelas, hence 5 for four instalments. It falls due today and the
    // others follow at one calendar month each.
    QCOMPARE(Novas(), u"0:5:200:2026-03-09|1:5:216.48:2026-04-09|2:5:216.48:2026-05-09|3:5:216.48:2026-06-09|"
                      "4:5:216.48:2026-07-09"_s);
    // Old and new accounts name each other in historico: the new ones list the replaced ids, the
    // closed ones list the new ids, both separated by a comma and a space.
    const QStringList ids = f.Um(u"SELECT idConta FROM contas WHERE status = 'A' ORDER BY idConta"_s).split(u'|');
    QCOMPARE(t->sContas(), ids.join(u", "_s));
    QCOMPARE(f.Um(u"SELECT DISTINCT historico FROM contas WHERE status = 'A'"_s),
             u"Renegociadas: %1, %2"_s.arg(a).arg(b));
    QCOMPARE(f.Um(u"SELECT status, historico, dtUltimaAlteracao FROM contas WHERE idConta IN (%1, %2) ORDER BY idConta"_s.arg(a).arg(b)),
             u"C:Conta Renegocidada: %1:2026-01-05T08:00:00.000|C:Conta Renegocidada: %1:2026-01-05T08:00:00.000"_s.arg(ids.join(u", "_s)));
    // The list reloads: the replaced accounts are gone, the new entry (due today) is listed.
    QCOMPARE(t->cdsContas->RecordCount(), 1);
    QCOMPARE(t->vSubtotal(), Currency());
    // A second press finds nothing marked: nothing is written twice.
    op->Limpar();
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Selecione pelo menos um conta."_s);
    // Two replaced accounts plus five new ones.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM contas"_s), u"7"_s);
  }

  // Instalments at cents add up to "Valor Total": the last one takes the difference.
  void parcelasSomamOTotal()
  {
    f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-1));
    TfrmRenegociacao *t = Preparada();
    QVERIFY(t);
    Plano(t, u"0,00"_s, 3, u"0"_s, u"NÃO"_s);
    QCOMPARE(t->edtValParcela->text(), u"33,333"_s);
    op->Responder(IDYES);
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    // A third of 100 is 33.333, written as 33.33 twice; the last instalment becomes 33.34 so that
    // the sum is exactly 100. Without an entry qtdeParcelas is just 3.
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(valor ORDER BY parcela SEPARATOR ' '), SUM(valor), MIN(qtdeParcelas) FROM contas WHERE status = 'A'"_s),
             u"33.33 33.33 33.34:100:3"_s);
  }

  void vencimentos_data()
  {
    QTest::addColumn<QString>("pessoa");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("intervalos");
    QTest::addColumn<QString>("datas");
    // Each interval counts from the previous due date, and the dates fit whole thirties taken as
    // calendar months with the rest as days. 9 March plus 15 days is 24 March; 45 is then one
    // month, to 24 April, plus 15 days, to 9 May. A plain 45 days would end on 8 May.
    QTest::newRow("15 e 45 dias") << u"Maria"_s << 2 << u"15\\45"_s << u"2026-03-24|2026-05-09"_s;
    QTest::newRow("zero conta 30") << u"Maria"_s << 2 << u"0\\30"_s << u"2026-04-09|2026-05-09"_s;
    // No intervals are typed here, so the person's own due day decides. The first date is 10
    // April, a month ahead, and not 10 March, which is tomorrow.
    QTest::newRow("dia de vencimento 10") << u"Joana"_s << 3 << QString() << u"2026-04-10|2026-05-10|2026-06-10"_s;
  }
  void vencimentos()
  {
    QFETCH(QString, pessoa);
    QFETCH(int, parcelas);
    QFETCH(QString, intervalos);
    QFETCH(QString, datas);
    // The account must belong to the person picked on the screen, or there would be nothing to
    // mark.
    f.Conta(u"C"_s, u"90.00"_s, HojeReneg.addDays(-1), pessoa == u"Joana" ? 11 : 10);
    TfrmRenegociacao *t = Preparada(pessoa);
    QVERIFY(t);
    Plano(t, u"0,00"_s, parcelas, u"0"_s, u"NÃO"_s);
    if (!intervalos.isEmpty())
      Sair(t->edtInterParcelas, intervalos);
    // Typing the intervals must leave the number of instalments as set, since the expected list
    // has one date for each.
    QCOMPARE(t->seQtdeParcelas->value(), parcelas);
    op->Responder(IDYES);
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(f.Um(u"SELECT dtVencimento FROM contas WHERE status = 'A' ORDER BY parcela"_s), datas);
  }

  // Open commissions of the replaced receivables, shared over the entry and three instalments.
  void comissoesRepartidas()
  {
    // The debt is 400: an entry of 100 and three instalments of 100. All four new accounts weigh
    // the same, so each carries a quarter of every commission: 30 gives 7.50 and 10 gives 2.50.
    const qint64 a = f.Conta(u"C"_s, u"300.00"_s, HojeReneg.addDays(-5));
    const qint64 b = f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-4));
    f.Comissao(1, a, u"C"_s, u"30.000"_s, HojeReneg.addDays(-5));
    f.Comissao(2, b, u"C"_s, u"10.000"_s, HojeReneg.addDays(-4));
    TfrmRenegociacao *t = Preparada();
    QVERIFY(t);
    Plano(t, u"100,00"_s, 3, u"0"_s);
    op->Responder(IDYES);
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Contas Renegociadas com Sucesso!"_s);
    QCOMPARE(f.Um(u"SELECT idVendedor, COUNT(*), GROUP_CONCAT(DISTINCT vValor), SUM(vValor) FROM comissoes "
                  "WHERE status = 'A' GROUP BY idVendedor ORDER BY idVendedor"_s),
             u"1:4:7.500:30|2:4:2.500:10"_s);
    // Two sellers times four new accounts is eight. The join proves that each new commission hangs
    // on an open account and not on a replaced one.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM comissoes c JOIN contas r ON r.idConta = c.idConta WHERE c.status = 'A' AND r.status = 'A'"_s),
             u"8"_s);
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(status) FROM comissoes WHERE idConta IN (%1, %2)"_s.arg(a).arg(b)), u"C,C"_s);
    QCOMPARE(f.Um(u"SELECT DISTINCT dtBase FROM comissoes WHERE status = 'A' ORDER BY dtBase LIMIT 1"_s), u"2026-03-09"_s);
  }

  // An account settled on another station after the list was read: nothing of the renegotiation is
  // left, neither new accounts nor commissions.
  void contaPagaEmOutraEstacao()
  {
    const qint64 a = f.Conta(u"C"_s, u"300.00"_s, HojeReneg.addDays(-5));
    const qint64 b = f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-4));
    f.Comissao(1, a, u"C"_s, u"30.000"_s, HojeReneg.addDays(-5));
    TfrmRenegociacao *t = Preparada();
    QVERIFY(t);
    Plano(t, u"100,00"_s, 3, u"0"_s);
    // The change comes after the list was read and marked, and through a connection of its own. It
    // has to be committed there, or the screen's session would not see it.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QVERIFY(Executar(outra, u"UPDATE contas SET status = 'P' WHERE idConta = %1"_s.arg(b)));
    QVERIFY(Executar(outra, u"COMMIT"_s));
    FecharConexao(outra);
    op->Responder(IDYES);
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Erro ao Gerar Contas.\nA conta %1 não está mais em aberto."_s.arg(b));
    // The first account is open again or still open, the second keeps the status set by the other
    // station, and a count of 2 shows that no new account stayed.
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(status ORDER BY idConta), COUNT(*) FROM contas"_s), u"A,P:2"_s);
    QCOMPARE(f.Um(u"SELECT GROUP_CONCAT(status), COUNT(*) FROM comissoes"_s), u"A:1"_s);
    // The screen keeps what was typed.
    QCOMPARE(t->edtvEntrada->text(), u"100,00"_s);
  }

  // The session lost before the writing: the kind of the error stays, and nothing is written.
  void conexaoPerdida()
  {
    const qint64 a = f.Conta(u"C"_s, u"300.00"_s, HojeReneg.addDays(-5));
    f.Comissao(1, a, u"C"_s, u"30.000"_s, HojeReneg.addDays(-5));
    // A second connection is the one to be lost, so that the fixture's own stays usable for the
    // kill and for the checks at the end.
    QSqlDatabase perdida = AbrirConexao(f.fDb.Parametros());
    TDataSet comissoes(perdida);
    comissoes.SetSQLLines({u"SELECT *"_s, QString(), u"FROM comissoes"_s, QString(), QString(), QString(),
                           u"ORDER BY idComissao"_s, QString()});
    comissoes.SetUpdateTable(u"comissoes"_s);
    // The id is read on the connection that is about to die, but the kill is sent through the
    // other one. From here on the server has dropped the session while the client object still
    // exists.
    QVERIFY(Executar(f.Con(), u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s)));
    TRenegociacao r(perdida, comissoes);
    r.SetIdPessoa(10);
    r.SetMarcadas({a});
    // Without the screen the figures are set by hand and must agree: an entry of 100 and two
    // instalments of 100 make the 300 of the account.
    r.SetEntrada(Currency::FromInt(100));
    r.SetMontante(Currency::FromInt(300));
    r.SetParcela(Currency::FromInt(100));
    r.SetQtdeParcelas(2);
    r.SetCodTipoPgEnt(u"01"_s);
    r.SetCodTipoPgPar(u"01"_s);
    r.SetCodContasCaixa(u"1.01"_s);
    r.SetIdCaixa(1);
    // Only the lost-connection type is caught. If the error were turned into a general one on its
    // way up, it would escape this handler and fail the test.
    try {
      r.Renegociar();
      QFAIL("renegotiated on a lost session");
    } catch (const EConexaoPerdida &e) {
      QVERIFY2(e.Message().startsWith(u"Erro ao Gerar Contas.\n"_s), qPrintable(e.Message()));
    }
    FecharConexao(perdida);
    QCOMPARE(f.Um(u"SELECT CONCAT(GROUP_CONCAT(status), COUNT(*)) FROM contas"_s), u"A1"_s);
    QCOMPARE(f.Um(u"SELECT CONCAT(GROUP_CONCAT(status), COUNT(*)) FROM comissoes"_s), u"A1"_s);
  }

  void recusas_data()
  {
    QTest::addColumn<bool>("pessoa");
    QTest::addColumn<bool>("marcar");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("tipoEntrada");
    QTest::addColumn<QString>("mensagem");
    // The rows follow the order of the checks. This one has no marked account either, yet the
    // missing person is what gets reported.
    QTest::newRow("sem cliente") << false << false << 2 << true << u"Selecione um cliente."_s;
    QTest::newRow("sem conta marcada") << true << false << 2 << true << u"Selecione pelo menos um conta."_s;
    QTest::newRow("sem entrada nem parcelas") << true << true << 0 << true
                                              << u"A entrada e/ou a quantidade de parcelas deve(m) ser maior que zero."_s;
    // The payment type of the entry is demanded even though recusas() sets the entry to NÃO.
    QTest::newRow("sem tipo da entrada") << true << true << 2 << false << u"Informe o tipo de pagamento da entrada"_s;
  }
  void recusas()
  {
    QFETCH(bool, pessoa);
    QFETCH(bool, marcar);
    QFETCH(int, parcelas);
    QFETCH(bool, tipoEntrada);
    QFETCH(QString, mensagem);
    f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-1));
    // Preparada() is not used because it fills in everything, and each row needs something left
    // out.
    TfrmRenegociacao *t = Abrir();
    QVERIFY(t);
    if (pessoa)
      Escolher(t, u"Maria"_s);
    if (marcar)
      MarcarTodas(t);
    t->cbCaixa->setCurrentIndex(0);
    t->cbContasCaixa->setCurrentIndex(0);
    t->cbTipoPgPar->setCurrentIndex(0);
    if (tipoEntrada)
      t->cbTipoPgEnt->setCurrentIndex(0);
    t->cbEntrada->setCurrentText(u"NÃO"_s);
    t->seQtdeParcelas->setValue(parcelas);
    // Drops earlier dialogs, so that the count of exactly one message below covers this click
    // alone.
    op->Limpar();
    QTest::mouseClick(t->btnRenegociar, Qt::LeftButton);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM contas"_s), u"1"_s);
  }

  // A date typed into the period counts once it is complete: with a person the list holds the accounts
  // of the typed period; without one the operator hears once that a person is missing.
  void periodoDigitado_data()
  {
    QTest::addColumn<bool>("comCliente");
    QTest::newRow("com cliente") << true;
    QTest::newRow("sem cliente") << false;
  }
  void periodoDigitado()
  {
    QFETCH(bool, comCliente);
    // Due on 10 January, before the period the screen starts with, so the list stays empty until
    // the earlier start date is typed.
    f.Conta(u"C"_s, u"100.00"_s, QDate(2026, 1, 10));
    TfrmRenegociacao *t = Abrir();
    QVERIFY(t);
    if (comCliente) {
      Escolher(t, u"Maria"_s);
      QCOMPARE(t->cdsContas->RecordCount(), 0);
    }
    // Messages shown before the typing are counted here and skipped later, so only those caused by
    // the date are compared.
    const int antes = op->Chamadas(u"Mensagem"_s).size();
    t->dtpInicio->setFocus();
    // Starting in the day section lets the eight digits run through day, month and year: 01, 01,
    // 2026. The dates that arise on the way must not raise a message of their own.
    t->dtpInicio->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(t->dtpInicio, u"01012026"_s);
    QTest::keyClick(t->dtpInicio, Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(t->dtpInicio->date(), QDate(2026, 1, 1));
    const QStringList avisos = op->Textos({u"Mensagem"_s}).mid(antes);
    if (comCliente) {
      QCOMPARE(avisos, QStringList());
      QCOMPARE(t->cdsContas->RecordCount(), 1);
    } else {
      QCOMPARE(avisos, QStringList{u"Selecione um cliente"_s});
    }
  }

  // A new period reloads the list and clears the marks and the subtotal.
  void periodoLimpaMarcas()
  {
    f.Conta(u"C"_s, u"100.00"_s, HojeReneg.addDays(-1));
    TfrmRenegociacao *t = Abrir();
    QVERIFY(t);
    Escolher(t, u"Maria"_s);
    MarcarTodas(t);
    QCOMPARE(t->edtSubtotal->text(), u"100,00"_s);
    // 17 February still includes the account due on 8 March. The subtotal therefore drops to zero
    // because the mark is cleared, not because the account left the list.
    t->dtpInicio->setDate(HojeReneg.addDays(-20));
    QCOMPARE(t->edtSubtotal->text(), u"0,00"_s);
    QCOMPARE(t->cdsContas->FieldByName(u"Marca"_s).AsInteger(), 0);
    // A second press of the space key takes the mark off again.
    MarcarTodas(t);
    // The first pass marks and the second clears. Had a mark survived the reload, the two passes
    // would end with it set and a subtotal of 100.
    MarcarTodas(t);
    QCOMPARE(t->vSubtotal(), Currency());
  }
};

// The moc include has to follow because the Q_OBJECT class is defined in this .cpp and not in a
// header.
VZ_TEST(TestRenegociacao)
#include "tst_Renegociacao.moc"

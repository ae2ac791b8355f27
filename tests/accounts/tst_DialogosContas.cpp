/*
 * Drives the account screens against a real database and checks what ends up stored. A test seeds
 * rows through the fixture, opens a screen, queues the operator's answers in fOp before the click
 * that will need them, and then reads the tables back as one string. Changes made on fOutra must
 * be committed before the screen under test can see them. The kind of account, C to receive or D
 * to pay, travels to the launch dialog in the global TipoContaAtual, so it is set before the
 * dialog is built.
 */
#include "ApoioCaixas.h"
#include "ApoioContas.h"
#include "accounts/screens/UfchContas.h"
#include "accounts/screens/UfrmLancaContas.h"
#include "accounts/screens/UlstContas.h"
#include "accounts/screens/uFrmMultiplasBaixas.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using apoiocaixas::QuandoModal;

// The launch dialog, the account record form with its add-on lines and the multiple settlement,
// driven as an operator would; a second connection plays the other station.
class TestDialogosContas : public apoiocontas::TTesteTelasContas
{
  Q_OBJECT

  QString Onde(qint64 id) { return u" WHERE idConta = "_s + QString::number(id); }
  // The list of every situation, on the account when there is one.
  TlstContas *Lista(const QString &tipo, qint64 id)
  {
    TlstContas *l = Abrir(tipo);
    // Paid and cancelled accounts have to be listed too, since fichaRecusas opens their forms;
    // this is done before Ir looks for the row.
    l->cbSituacao->SetItemIndex(0);
    // An id of 0 leaves the list where it opened, which is what novaConta needs with no account
    // stored yet.
    if (id > 0)
      Ir(l, id);
    return l;
  }
  // The record form of the account, opened by "Editar" of the list.
  TfchContas *Ficha(const QString &tipo, qint64 id)
  {
    // The result is null when the form did not open, so callers check it before use. Events are
    // processed after the click and before the form is looked up in the window's area.
    TlstContas *l = Lista(tipo, id);
    Clicar(l->BtnEdit);
    ApoioTelas::Processar();
    return fTelas.Area()->findChild<TfchContas *>();
  }
  // Picks the row of the lookup list whose first column holds the value.
  static void Escolher(const QVariant &valor, const std::function<void()> &acao)
  {
    // The click inside acao does not return until the modal lookup closes, so the choice has to be
    // handed over before the click runs.
    QuandoModal<TlstAuxiliar>(
        [valor](TlstAuxiliar *a) {
          // The key column is taken by position, so this relies on the lookup query listing the
          // code first.
          a->zrqAuxiliar->Locate(a->zrqAuxiliar->Fields(0).FieldName(), valor);
          a->accept();
        },
        acao);
  }
  QString Contas()
  {
    // Folds the whole table into one string, so a surplus or missing account shows up as well as a
    // wrong one. The down payment is instalment 0. FORMAT adds thousands commas, as in 999,999.99,
    // whatever way the amount was typed.
    return Um(u"SELECT GROUP_CONCAT(CONCAT(tipo, ' ', parcela, '/', qtdeParcelas, ' ', FORMAT(valor, 2), ' ', dtVencimento, "
              "' ', status) ORDER BY dtVencimento, parcela SEPARATOR '; ') FROM contas"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Iniciar();
  }
  void cleanupTestCase() { Encerrar(); }
  // Qt Test runs init and cleanup around each data row, not just around each function. Checks that
  // read the whole contas table depend on no account being left over from the row before.
  void init() { Antes(); }
  void cleanup() { Depois(); }

  // ---- launch ----------------------------------------------------------------------------------

  void lancar_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("pessoa");
    QTest::addColumn<QString>("entrada");
    // The amount of one instalment, not its number; the number of instalments is in qtde.
    QTest::addColumn<QString>("parcela");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDate>("base");
    // Expected rows in the format and order that Contas() produces.
    QTest::addColumn<QString>("contas");
    // An interval of 30 moves by calendar month: 10 May plus 30 days would be 9 June, yet the
    // first instalment is due on 10 June. The down payment falls on the base date itself.
    QTest::newRow("entrada e tres parcelas")
        << u"C"_s << 10 << u"100,00"_s << u"50,00"_s << 3 << 30 << QDate(2026, 5, 10)
        << u"C 0/3 100.00 2026-05-10 A; C 1/3 50.00 2026-06-10 A; C 2/3 50.00 2026-07-10 A; C 3/3 50.00 2026-08-10 A"_s;
    // Customer 12 has due day 5, which replaces the day of the base date. It applies to the down
    // payment too, so a base of 10 May gives 5 May, earlier than the base.
    QTest::newRow("dia de vencimento do cliente")
        << u"C"_s << 12 << u"100,00"_s << u"50,00"_s << 3 << 30 << QDate(2026, 5, 10)
        << u"C 0/3 100.00 2026-05-05 A; C 1/3 50.00 2026-06-05 A; C 2/3 50.00 2026-07-05 A; C 3/3 50.00 2026-08-05 A"_s;
    // Adding 45 plain days to 1 March would give 15 April. The expected 16 April is one calendar
    // month, to 1 April, plus 15 days, in line with 30 counting as a month. A zero down payment
    // creates no instalment 0.
    QTest::newRow("pagar uma parcela em 45 dias")
        << u"D"_s << 10 << u"0,00"_s << u"80,00"_s << 1 << 45 << QDate(2026, 3, 1) << u"D 1/1 80.00 2026-04-16 A"_s;
    // The largest down payment accepted, one cent below the amount refused in lancarRecusas. With
    // no instalments the down payment is the only row, written as 0/0.
    QTest::newRow("entrada no limite") << u"D"_s << 10 << u"999999,99"_s << u"0,00"_s << 0 << 30 << QDate(2026, 3, 1)
                                       << u"D 0/0 999,999.99 2026-03-01 A"_s;
  }
  void lancar()
  {
    QFETCH(QString, tipo);
    QFETCH(int, pessoa);
    QFETCH(QString, entrada);
    QFETCH(QString, parcela);
    QFETCH(int, qtde);
    QFETCH(int, intervalo);
    QFETCH(QDate, base);
    QFETCH(QString, contas);
    // The constructor takes only a parent and a connection, so the kind has to be in the global
    // beforehand.
    TipoContaAtual = tipo;
    TfrmLancaContas d(nullptr, fTelas.DM().FDConnection());
    // Shown rather than executed, so the test keeps control and can fill in the fields and read
    // result() afterwards.
    d.show();
    Escolher(pessoa, [&] { Clicar(d.btnPessoa); });
    d.edtEntrada->setText(entrada);
    d.edtValorPar->setText(parcela);
    d.seQtdeParcelas->setValue(qtde);
    d.seIntervalo->setValue(intervalo);
    d.dtpBase->SetDate(QDateTime(base, QTime(0, 0)));
    // The field holds the code in brackets followed by the name; novaConta shows that just the
    // code, 2.01, is stored.
    d.edtContaCaixa->setText(tipo == u"C"_s ? u"[1.01] Vendas"_s : u"[2.01] Despesas"_s);
    d.edtHistorico->setText(u"LANCADA"_s);
    // True for the first data row alone, so the later rows do not overwrite the picture.
    if (pessoa == 10 && tipo == u"C"_s)
      d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"lancamento-contas.png"_s));
    Clicar(d.BtnOk);
    // A second press on the closing dialog posts nothing more.
    d.BtnOk->click();
    // A launch that works is silent. If a message did appear, its text becomes the failure text.
    QVERIFY2(fOp->Chamadas(u"Mensagem"_s).isEmpty(), qPrintable(fOp->Ultima().texto));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // An exact match also proves that the second press added no rows.
    QCOMPARE(Contas(), contas);
    // Counts the rows that deviate, so one query covers all instalments. Zero means something here
    // because the comparison above has already shown that rows exist.
    QCOMPARE(Um(u"SELECT COUNT(*) FROM contas WHERE tpOrigem <> '' OR historico <> 'LANCADA' OR idPessoa <> "_s +
                QString::number(pessoa)),
             u"0"_s);
  }

  // Each refusal in its order: the earlier check wins and nothing is posted.
  void lancarRecusas_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("comPessoa");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("contaCaixa");
    QTest::addColumn<QString>("mensagem");
    // Person and cash account are missing as well, so the message shows that the quantity is
    // checked before them.
    QTest::newRow("sem parcelas nem entrada, antes da pessoa")
        << u"D"_s << false << u"0"_s << 0 << QString() << u"Informe a quantidade de parcelas para fazer o lançamento."_s;
    // Person and cash account are given, which leaves the amount as the one thing to refuse.
    QTest::newRow("entrada de um milhao")
        << u"C"_s << true << u"1000000,00"_s << 0 << u"[1.01] Vendas"_s << u"O valor da entrada deve ser menor que 1.000.000,00"_s;
    // The down payment of 10 gets past the quantity check even with no instalments. The text says
    // cliente for a payable too.
    QTest::newRow("pagar sem pessoa") << u"D"_s << false << u"10"_s << 0 << u"[2.01] Despesas"_s << u"Escolha um cliente."_s;
    // The last check in the chain: amount and person are in order, and the empty string leaves the
    // cash account untouched.
    QTest::newRow("sem conta do caixa") << u"C"_s << true << u"10"_s << 0 << QString() << u"Selecione o Cod. de Conta do Caixa!"_s;
  }
  void lancarRecusas()
  {
    QFETCH(QString, tipo);
    QFETCH(bool, comPessoa);
    QFETCH(QString, entrada);
    QFETCH(int, qtde);
    QFETCH(QString, contaCaixa);
    QFETCH(QString, mensagem);
    TipoContaAtual = tipo;
    TfrmLancaContas d(nullptr, fTelas.DM().FDConnection());
    d.show();
    if (comPessoa)
      Escolher(10, [&] { Clicar(d.btnPessoa); });
    d.edtEntrada->setText(entrada);
    d.seQtdeParcelas->setValue(qtde);
    if (!contaCaixa.isEmpty())
      d.edtContaCaixa->setText(contaCaixa);
    // Drops the calls recorded while the dialog was being filled in, so Ultima() can only come
    // from the Ok press.
    fOp->Limpar();
    Clicar(d.BtnOk);
    QVERIFY(d.isVisible());
    QCOMPARE(fOp->Ultima().texto, mensagem);
    QCOMPARE(Um(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
  }

  void lancarCancelado()
  {
    TipoContaAtual = u"C"_s;
    TfrmLancaContas d(nullptr, fTelas.DM().FDConnection());
    d.show();
    Escolher(10, [&] { Clicar(d.btnPessoa); });
    // Person, down payment and cash account are all filled in, so the empty table at the end is
    // due to the cancel and not to a refusal.
    d.edtEntrada->setText(u"10"_s);
    d.edtContaCaixa->setText(u"[1.01] Vendas"_s);
    // QDialog turns Escape into reject(), hence the Rejected result.
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(Um(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
  }

  // The connection drops before Ok: the error is shown, the dialog stays, nothing is posted.
  void lancarConexaoPerdida()
  {
    // The dialog gets a connection of its own because this one is about to be killed; the
    // fixture's stays usable for the tests that follow.
    QSqlDatabase perdida = AbrirConexao(fDb.Parametros());
    TipoContaAtual = u"C"_s;
    {
      // The inner block destroys the dialog and the query before FecharConexao runs, since Qt
      // expects nothing to be using a connection when it is removed.
      TfrmLancaContas d(nullptr, perdida);
      d.show();
      Escolher(10, [&] { Clicar(d.btnPessoa); });
      d.edtEntrada->setText(u"10"_s);
      d.edtContaCaixa->setText(u"[1.01] Vendas"_s);
      QSqlQuery q(perdida);
      // Asks the server for this session's own number, which the KILL below needs.
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      q.finish();
      // Ends the transaction the reads may have opened, so the kill does not catch one halfway.
      perdida.commit();
      // The kill is sent from the other connection. The client does not notice until its next
      // statement, so the failure surfaces inside the Ok press.
      QVERIFY(Executar(fOutra, u"KILL CONNECTION "_s + sessao));
      Clicar(d.BtnOk);
      QVERIFY(d.isVisible());
      // The style also carries the button flags, so the icon bits are masked out before comparing.
      QCOMPARE(fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    }
    FecharConexao(perdida);
    QCOMPARE(Um(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
  }

  // ---- record form -----------------------------------------------------------------------------

  // Moving the due date: charges for the days late, both dates moved; the same date or a
  // cancelled box changes nothing.
  void recalcular_data()
  {
    // Answers given to the date prompt in order; a null QVariant stands for cancelling it.
    QTest::addColumn<QVariantList>("respostas");
    // Amount, due date, expected date and operator, as stored after Ok.
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("mensagem");
    // Ten days late on 100: a fine of 2% is 2.00 and interest of 0.1% a day is 1.00, giving
    // 103.00.
    QTest::newRow("dez dias depois") << QVariantList{u"25/03/2026"_s} << u"103.00 2026-03-25 2026-03-25 1"_s << QString();
    QTest::newRow("mesma data") << QVariantList{u"15/03/2026"_s} << u"100.00 2026-03-15 2026-03-15 1"_s
                                << u"A nova data de vencimento é igual a data de vencimento atual."_s;
    // The impossible date makes the prompt come back instead of failing, so two answers are used
    // up; the second one gives up.
    QTest::newRow("data invalida e desistencia") << QVariantList{u"32/13/2026"_s, QVariant()}
                                                 << u"100.00 2026-03-15 2026-03-15 1"_s << QString();
  }
  void recalcular()
  {
    QFETCH(QVariantList, respostas);
    QFETCH(QString, esperado);
    QFETCH(QString, mensagem);
    // Rates are fixed here so that the expected amounts can be worked out by hand.
    Config(u"DiasAtrazo"_s, u"0"_s);
    Config(u"multa"_s, u"2"_s);
    Config(u"juros"_s, u"0,1"_s);
    // Operator 7 differs from the logged-in operator 1, so a 1 read back proves that the save
    // rewrote it. Due and expected dates both start on 15 March.
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje, u"dtPrevisao = '2026-03-15', caixaLancamento = 7"_s);
    TfchContas *f = Ficha(u"C"_s, id);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Ficha de contas a RECEBER"_s);
    // The prompt opens in the middle of the click, so the answers must be waiting before it.
    for (const QVariant &r : respostas)
      fOp->Responder(r);
    Clicar(f->btnRecalcularValor);
    // As many prompts as answers: none was left unused and none was asked without one.
    QCOMPARE(fOp->Chamadas(u"InputTexto"_s).size(), respostas.size());
    QCOMPARE(fOp->Chamadas(u"Mensagem"_s).isEmpty() ? QString() : fOp->Chamadas(u"Mensagem"_s).last().texto, mensagem);
    if (mensagem.isEmpty() && respostas.size() == 1)
      fTelas.Foto(u"ficha-contas"_s);
    // Ok is pressed in all three cases. Even with amount and dates unchanged the save goes through
    // and replaces the operator.
    Clicar(f->BtnOk);
    ApoioTelas::Processar();
    QVERIFY(!fTelas.Area()->findChild<TfchContas *>());
    // Saving names the operator who saved.
    QCOMPARE(Um(u"SELECT CONCAT(FORMAT(valor, 2), ' ', dtVencimento, ' ', dtPrevisao, ' ', caixaLancamento) FROM contas"_s +
                Onde(id)),
             esperado);
  }

  // "Adicionar": a new payable of the list's kind, open, with the operator who launched it; the
  // question of another record answered No closes the form.
  void novaConta()
  {
    TlstContas *l = Lista(u"D"_s, 0);
    Clicar(l->BtnAdd);
    ApoioTelas::Processar();
    TfchContas *f = fTelas.Area()->findChild<TfchContas *>();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Ficha de contas a PAGAR"_s);
    QCOMPARE(f->cbTipoPg->currentIndex(), 0);
    f->dbeHistorico->setFocus();
    // Sent as keystrokes so the field's own input handling runs: aluguel typed in small letters is
    // stored as ALUGUEL.
    QTest::keyClicks(f->dbeHistorico, u"aluguel"_s);
    f->dbeValor->setFocus();
    QTest::keyClicks(f->dbeValor, u"80"_s);
    f->dbeDtVencimento->SetActiveChangeValue(true);
    f->dbeDtVencimento->SetDate(QDateTime(kHoje, QTime(0, 0)));
    // Moves the focus away from the date so that the field is left before Ok is pressed.
    f->dbeHistorico->setFocus();
    // Without a cash account it is refused; with one it is saved once.
    Clicar(f->BtnOk);
    QCOMPARE(fOp->Ultima().texto, u"Selecione uma conta do caixa."_s);
    f->edtContaCaixa->setText(u"[2.01] Despesas"_s);
    // Queued ahead of the save, which ends by asking whether to insert another record.
    fOp->Responder(IDNO);
    Clicar(f->BtnOk);
    ApoioTelas::Processar();
    QCOMPARE(fOp->Ultima().texto, u"Deseja inserir outro registro?"_s);
    QVERIFY(!fTelas.Area()->findChild<TfchContas *>());
    // A second saved row would be appended to this string, so it also proves a single save.
    // Several values were never typed: the expected date follows the due date, and the operator,
    // the open status, the payment type 01 and the launch date are filled in by the program.
    QCOMPARE(Um(u"SELECT GROUP_CONCAT(CONCAT(tipo, ' ', status, ' ', historico, ' ', FORMAT(valor, 2), ' ', dtVencimento, ' ', "
                "dtPrevisao, ' ', caixaLancamento, ' ', codContasCaixa, ' ', codTipoPg, ' ', DATE(dtLancamento))) FROM contas"_s),
             u"D A ALUGUEL 80.00 2026-03-15 2026-03-15 1 2.01 01 2026-03-15"_s);
  }

  // Another station saved the account while the form was open: the edit is dropped, its data stays.
  void alteradaEmOutraEstacao()
  {
    // A known change stamp, so that the other station's later one is certain to differ.
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje, u"dtUltimaAlteracao = '2026-03-01 08:00:00'"_s);
    TfchContas *f = Ficha(u"C"_s, id);
    QVERIFY(f);
    // One second later is enough for the form to notice. The stamp is what changes along with the
    // text, as it would when another station saves.
    Executar(fOutra, u"UPDATE contas SET historico = 'OUTRA', dtUltimaAlteracao = '2026-03-01 08:00:01'"_s + Onde(id));
    fOutra.commit();
    f->dbeHistorico->setFocus();
    f->dbeHistorico->setText(u"MINHA"_s);
    Clicar(f->BtnOk);
    ApoioTelas::Processar();
    QCOMPARE(fOp->Ultima().texto, u"Esta conta foi alterada em outro computador, portanto, operação será cancelada."_s);
    QVERIFY(!fTelas.Area()->findChild<TfchContas *>());
    // Text and stamp are compared together, so a save that kept the text but touched the stamp
    // would also fail.
    QCOMPARE(Um(u"SELECT CONCAT(historico, ' ', dtUltimaAlteracao) FROM contas"_s + Onde(id)), u"OUTRA 2026-03-01 08:00:01"_s);
  }

  // The session drops while the form is open: the program reconnects, the save is refused with
  // its error, the account stays as stored and the form can save once more.
  void fichaConexaoPerdida()
  {
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje);
    TfchContas *f = Ficha(u"C"_s, id);
    QVERIFY(f);
    // The form works on the shared connection, so this is the session to cut. It is held by
    // reference and used again after the program reconnects.
    QSqlDatabase &dm = fTelas.DM().FDConnection();
    QSqlQuery q(dm);
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    QVERIFY(Executar(fOutra, u"KILL CONNECTION "_s + sessao));
    f->dbeHistorico->setFocus();
    f->dbeHistorico->setText(u"PERDIDA"_s);
    // Answers the lost-connection box, which appears during the save.
    fOp->Responder(IDRETRY);
    Clicar(f->BtnOk);
    // Two messages are expected in order: first the lost connection, then the error of the save
    // that did not go through.
    QCOMPARE(fOp->Chamadas(u"Mensagem"_s).first().titulo, u"CONEXÃO PERDIDA!"_s);
    QCOMPARE(fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QCOMPARE(Um(u"SELECT historico FROM contas"_s + Onde(id)), u"CONTA"_s);
    QVERIFY(fTelas.Area()->findChild<TfchContas *>());
    // The text typed before the drop is still in the form, so a second press saves it without
    // retyping.
    Clicar(f->BtnOk);
    ApoioTelas::Processar();
    QCOMPARE(Um(u"SELECT historico FROM contas"_s + Onde(id)), u"PERDIDA"_s);
  }

  void fichaRecusas_data()
  {
    QTest::addColumn<QString>("extras");
    // Whether Ok and the recalculation button are enabled; both follow the same rule.
    QTest::addColumn<bool>("salvavel");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("paga so se ve") << u"status = 'P', dtBaixa = '2026-03-10 10:00:00'"_s << false << QString();
    QTest::newRow("cancelada so se ve") << u"status = 'C'"_s << false << QString();
    QTest::newRow("sem conta do caixa") << u"codContasCaixa = NULL"_s << true << u"Selecione uma conta do caixa."_s;
  }
  void fichaRecusas()
  {
    QFETCH(QString, extras);
    QFETCH(bool, salvavel);
    QFETCH(QString, mensagem);
    // The extras can override the open status passed here, which is how the paid and cancelled
    // rows come about.
    const qint64 id = Conta(u"D"_s, u"A"_s, u"100"_s, kHoje, extras);
    TfchContas *f = Ficha(u"D"_s, id);
    QVERIFY(f);
    QCOMPARE(f->BtnOk->isEnabled(), salvavel);
    QCOMPARE(f->btnRecalcularValor->isEnabled(), salvavel);
    f->dbeHistorico->setFocus();
    f->dbeHistorico->setText(u"MUDOU"_s);
    // On a form that can only be viewed the button is disabled, so the press must leave the stored
    // text alone.
    Clicar(f->BtnOk);
    if (!mensagem.isEmpty())
      QCOMPARE(fOp->Ultima().texto, mensagem);
    QCOMPARE(Um(u"SELECT historico FROM contas"_s + Onde(id)), u"CONTA"_s);
  }

  // Add-on lines: the next item follows the highest, also after a gap or a line another station
  // added while the form was open; the total is quantity times unit value.
  void adicionais_data()
  {
    QTest::addColumn<QList<int>>("existentes");
    QTest::addColumn<bool>("outraAdiciona");
    // The number on the form when it opens, which may differ from the one in gravado that is
    // finally stored.
    QTest::addColumn<int>("mostrado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("primeira linha") << QList<int>{} << false << 1 << u"1 ITEM 3.000"_s;
    // With items 1 and 3 the next is 4. Counting the lines would give 3, a number already taken.
    QTest::newRow("depois de apagar a 2 de 3") << QList<int>{1, 3} << false << 4 << u"4 ITEM 3.000"_s;
    // The form opens showing 2, the other station then takes 2, and the line is stored as 3, so
    // the number is worked out again on saving.
    QTest::newRow("outra estacao adicionou") << QList<int>{1} << true << 2 << u"3 ITEM 3.000"_s;
  }
  void adicionais()
  {
    QFETCH(QList<int>, existentes);
    QFETCH(bool, outraAdiciona);
    QFETCH(int, mostrado);
    QFETCH(QString, gravado);
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje);
    for (int item : existentes)
      Executar(fOutra, u"INSERT INTO descriminacao (idConta, idItem, nome, qtde, valUn, vTotal) VALUES (%1, %2, 'X', 1, 1, 1)"_s
                           .arg(id)
                           .arg(item));
    fOutra.commit();
    TlstContas *l = Lista(u"C"_s, id);
    Clicar(l->BitBtn1);
    ApoioTelas::Processar();
    auto *lista = fTelas.Area()->findChild<TlstDescriminacao *>();
    QVERIFY(lista);
    QCOMPARE(lista->windowTitle(), u"Lista de Adicionais"_s);
    // Opened from the account the list stands on, so it holds that account's lines.
    QCOMPARE(lista->FDQMestre->RecordCount(), int(existentes.size()));
    Clicar(lista->BtnAdd);
    ApoioTelas::Processar();
    auto *f = fTelas.Area()->findChild<TfchDescriminacao *>();
    QVERIFY(f);
    QCOMPARE(f->DBENumReg->text(), QString::number(mostrado));
    if (outraAdiciona) {
      Executar(fOutra, u"INSERT INTO descriminacao (idConta, idItem, nome, qtde, valUn, vTotal) VALUES (%1, 2, 'Y', 1, 1, 1)"_s.arg(id));
      fOutra.commit();
    }
    f->dbeNome->setFocus();
    QTest::keyClicks(f->dbeNome, u"ITEM"_s);
    f->dbeQtde->setFocus();
    // The letter is typed on purpose: the field drops it and keeps 2.
    QTest::keyClicks(f->dbeQtde, u"2x"_s);
    f->dbeValUn->setFocus();
    QTest::keyClicks(f->dbeValUn, u"1,5"_s);
    // Leaving the unit value updates the total, 2 times 1.5.
    f->dbeNome->setFocus();
    // Compares the first digit alone, leaving the number of decimals shown out of the test.
    QCOMPARE(f->dbeTotal->text().left(1), u"3"_s);
    if (existentes.isEmpty())
      fTelas.Foto(u"adicionais"_s);
    fOp->Responder(IDNO);
    Clicar(f->BtnOk);
    // Lines made by the other station are named X or Y, so the filter picks the one typed here.
    QCOMPARE(Um(u"SELECT CONCAT(idItem, ' ', nome, ' ', vTotal) FROM descriminacao WHERE nome = 'ITEM' AND idConta = "_s +
                QString::number(id)),
             gravado);
  }

  void adicionalRecusado_data()
  {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem descricao") << QString() << u"1"_s << u"Digite a Descrição do Adicional!"_s;
    // The unit value is 2, but a quantity of 0 makes the total 0, and that is refused with the
    // message about the value.
    QTest::newRow("sem valor") << u"ITEM"_s << u"0"_s << u"Digite o Valor do Adicional!"_s;
  }
  void adicionalRecusado()
  {
    QFETCH(QString, nome);
    QFETCH(QString, qtde);
    QFETCH(QString, mensagem);
    const qint64 id = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje);
    TlstContas *l = Lista(u"C"_s, id);
    Clicar(l->BitBtn1);
    ApoioTelas::Processar();
    auto *lista = fTelas.Area()->findChild<TlstDescriminacao *>();
    QVERIFY(lista);
    Clicar(lista->BtnAdd);
    ApoioTelas::Processar();
    auto *f = fTelas.Area()->findChild<TfchDescriminacao *>();
    QVERIFY(f);
    f->dbeNome->setFocus();
    // An empty name types nothing, so the field is merely visited.
    QTest::keyClicks(f->dbeNome, nome);
    f->dbeQtde->setFocus();
    QTest::keyClicks(f->dbeQtde, qtde);
    f->dbeValUn->setFocus();
    QTest::keyClicks(f->dbeValUn, u"2"_s);
    Clicar(f->BtnOk);
    QCOMPARE(fOp->Ultima().texto, mensagem);
    QCOMPARE(Um(u"SELECT COUNT(*) FROM descriminacao"_s), u"0"_s);
  }

  // ---- multiple settlements --------------------------------------------------------------------

  void multiplas()
  {
    Config(u"DiasAtrazo"_s, u"0"_s);
    Config(u"multa"_s, u"2"_s);
    Config(u"juros"_s, u"0,1"_s);
    // Due ten days ago, so each account of 100 owes a fine of 2 and interest of 1, 103 in all.
    const qint64 a = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje.addDays(-10));
    const qint64 b = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje.addDays(-10));
    TfrmMultiplasBaixas d(nullptr, fTelas.DM().FDConnection());
    // Only whole numbers of the list reach the statement.
    d.SetIDs(QString::number(b) + u",x) OR 1=1 -- ,"_s + QString::number(a));
    d.show();
    // Reads one row of the dialog's in-memory table, looking fields up by name.
    const auto linha = [&](int i) {
      QStringList v;
      for (const char *c : {"idConta", "valMulta", "valJuros", "ValAPagar"})
        v << d.fdmContas->ValueAt(i, d.fdmContas->FieldByName(QString::fromLatin1(c)).Index()).toString();
      return v.join(u' ');
    };
    const auto totais = [&] {
      return QStringList{d.edtValor->text(), d.edtDesconto->text(), d.edtMulta->text(), d.edtJuros->text(), d.edtValPagar->text()};
    };
    // The list has three pieces between commas, and the middle one is not a number, so two rows
    // remain.
    QCOMPARE(d.fdmContas->RecordCount(), 2);
    // Account a comes first although it was last in the list, so rows do not follow the order of
    // SetIDs.
    QCOMPARE(linha(0), QString::number(a) + u" 2 1 103"_s);
    QCOMPARE(linha(1), QString::number(b) + u" 2 1 103"_s);
    // Value, discount, fine, interest and amount to pay: 200 - 0 + 4 + 2 = 206.
    QCOMPARE(totais(), QStringList({u"200,00"_s, u"0,00"_s, u"4,00"_s, u"2,00"_s, u"206,00"_s}));
    d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"multiplas-baixas.png"_s));
    fOp->Responder(IDYES);
    Clicar(d.btnMulta);
    QCOMPARE(fOp->Ultima().texto, u"Deseja zerar todos as multas?"_s);
    // The button switches to the opposite action once the fines are cleared.
    QCOMPARE(d.btnMulta->text(), u"Calcular Multa"_s);
    // Only the fine goes; interest stays, so each account now owes 100 + 1 = 101 and the total is
    // 202.
    QCOMPARE(linha(0), QString::number(a) + u" 0 1 101"_s);
    QCOMPARE(totais().last(), u"202,00"_s);
    // Matches part of the item's text; the chosen type is stored as 04.
    d.cbTipoPag->setCurrentIndex(d.cbTipoPag->findText(u"Débito"_s, Qt::MatchContains));
    fOp->Responder(IDYES);
    Clicar(d.btnBaixar);
    QCOMPARE(fOp->Ultima().texto, u"Operação finalizada."_s);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // A second press of the closing dialog settles nothing twice.
    fOp->Responder(IDYES);
    // click() works on a dialog that is already hidden. The yes queued above would answer the
    // question if it were asked again, so the handler itself must stop the second run.
    d.btnBaixar->click();
    QCOMPARE(Um(u"SELECT GROUP_CONCAT(CONCAT(status, ' ', codTipoPg, ' ', FORMAT(valBaixa, 2), ' ', FORMAT(valMulta, 2)) "
                "ORDER BY idConta SEPARATOR '; ') FROM contas"_s),
             u"P 04 101.00 0.00; P 04 101.00 0.00"_s);
    // One cash book entry per account, 101 each; a repeated settlement would double both figures.
    QCOMPARE(Um(u"SELECT CONCAT(COUNT(*), ' ', FORMAT(SUM(valor), 2)) FROM livro_caixa"_s), u"2 202.00"_s);
  }

  // An account paid elsewhere meanwhile writes nothing and tells nothing; a closed box or a lost
  // connection settles nothing and the dialog stays open.
  void multiplasOutraEstacao_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("estados");
    // The 50.00 is the amount written by the other station, while the first account is settled
    // here for its full 100.
    QTest::newRow("paga em outra estacao") << u"paga"_s << u"P 100.00; P 50.00"_s;
    QTest::newRow("cancelada em outra estacao") << u"cancelada"_s << u"P 100.00; C 0.00"_s;
    QTest::newRow("caixa fechado") << u"fechado"_s << u"A 0.00; A 0.00"_s;
    QTest::newRow("conexao perdida") << u"perdida"_s << u"A 0.00; A 0.00"_s;
  }
  void multiplasOutraEstacao()
  {
    QFETCH(QString, caso);
    QFETCH(QString, estados);
    // Cash box control is switched on before the dialog exists and with no box opened, which is
    // what makes the settlement refuse.
    if (caso == u"fechado"_s) {
      Executar(fOutra, u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'CONTROLEDOCAIXA', 'True')"_s);
      fOutra.commit();
    }
    const qint64 a = Conta(u"C"_s, u"A"_s, u"100"_s, kHoje);
    const qint64 b = Conta(u"C"_s, u"A"_s, u"50"_s, kHoje);
    // The case that kills its session needs a separate connection. In the others this is a copy of
    // the shared one, and copies of a QSqlDatabase refer to the same connection.
    QSqlDatabase conexao = caso == u"perdida"_s ? AbrirConexao(fDb.Parametros()) : fTelas.DM().FDConnection();
    {
      TfrmMultiplasBaixas d(nullptr, conexao);
      d.SetIDs(QString::number(a) + u',' + QString::number(b));
      d.show();
      // Both accounts are loaded while still open, so the changes below happen behind the dialog's
      // back.
      QCOMPARE(d.fdmContas->RecordCount(), 2);
      if (caso == u"paga"_s) {
        Executar(fOutra, u"UPDATE contas SET status = 'P', valBaixa = 50, dtBaixa = NOW()"_s + Onde(b));
        fOutra.commit();
      } else if (caso == u"cancelada"_s) {
        Executar(fOutra, u"UPDATE contas SET status = 'C', motivoCancelamento = 'OUTRA ESTACAO CANCELOU'"_s + Onde(b));
        fOutra.commit();
      } else if (caso == u"perdida"_s) {
        QSqlQuery q(conexao);
        QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
        const QString sessao = q.value(0).toString();
        q.finish();
        conexao.commit();
        QVERIFY(Executar(fOutra, u"KILL CONNECTION "_s + sessao));
      }
      fOp->Limpar();
      fOp->Responder(IDYES);
      Clicar(d.btnBaixar);
      const QStringList textos = fOp->Textos({u"Mensagem"_s});
      if (caso == u"paga"_s) {
        QCOMPARE(textos, QStringList({u"Deseja baixar todas as contas?"_s, u"Operação finalizada."_s}));
      } else if (caso == u"cancelada"_s) {
        // The cancelled account is named in a message, but it does not stop the run from finishing
        // with the other one.
        QCOMPARE(textos, QStringList({u"Deseja baixar todas as contas?"_s,
                                      u"A conta "_s + QString::number(b) + u" não pode ser baixada."_s, u"Operação finalizada."_s}));
      } else {
        QVERIFY(d.isVisible());
        // The question, then the box's refusal or the error.
        QVERIFY2(textos.size() == 2, qPrintable(textos.join(u'|')));
        if (caso == u"perdida"_s)
          QCOMPARE(fOp->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
        else
          QVERIFY2(textos.last().contains(u"fechado"_s), qPrintable(textos.last()));
      }
    }
    // Only the separate connection is closed; in the other cases closing would take away the one
    // the fixture still uses.
    if (caso == u"perdida"_s)
      FecharConexao(conexao);
    QCOMPARE(Um(u"SELECT GROUP_CONCAT(CONCAT(status, ' ', FORMAT(COALESCE(valBaixa, 0), 2)) ORDER BY idConta SEPARATOR '; ') "
                "FROM contas"_s),
             estados);
    // The first account writes the single entry. The other station's update touches contas alone,
    // so it adds none.
    QCOMPARE(Um(u"SELECT COUNT(*) FROM livro_caixa"_s), caso == u"paga"_s || caso == u"cancelada"_s ? u"1"_s : u"0"_s);
  }
};

// The Q_OBJECT class is declared in a .cpp, so its moc file has to be included here as well.
VZ_TEST(TestDialogosContas)
#include "tst_DialogosContas.moc"

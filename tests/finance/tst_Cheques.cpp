#include "ApoioTelasFinanceiro.h"
#include "platform/db/Conexao.h"
#include "platform/ui/RegistroTelas.h"
#include "registers/ApoioCadastros.h"
#include "reports/finance/screens/UfchCheques.h"
#include "reports/finance/screens/UlstCheques.h"
#include "reports/finance/screens/UrptCheques.h"
#include "reports/finance/screens/UrptPosicaoCheques.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QMdiSubWindow>
#include <QTest>

namespace {
// New cheques are expected with this day as registration date, and the reports open on its month,
// 1 to 31 March 2026. Moving it means moving the dates in the tests too.
const QDateTime AgoraCheques(QDate(2026, 3, 9), QTime(10, 0));
} // namespace

// Cheques: the list and its filters, the record form's lookups and checks, and the two reports.
class TestCheques : public QObject
{
  Q_OBJECT
  ApoioTelasFinanceiro f;
  // Both pointers are set by init() for each test and must not be used after cleanup() has
  // uninstalled the objects behind them.
  DialogosRoteiro *op = nullptr;
  VisualizadorArquivos *vis = nullptr;

  template <class T>
  static T *Abrir(const QString &classe)
  {
    return ApoioTelasFinanceiro::Abrir<T>(classe);
  }

  // Finds the open record form among the MDI children by its type, since the list opens it and
  // hands nothing back. Null when there is none, so callers verify the result before using it.
  TfchCheques *Ficha()
  {
    for (QMdiSubWindow *s : f.fTelas.Area()->subWindowList())
      if (auto *fc = qobject_cast<TfchCheques *>(s->widget()))
        return fc;
    return nullptr;
  }

  // Inserts a cheque directly, without the form, so a test can choose a status or a date the
  // screen would not give. With conta left at 0 the account is stored as NULL, which the position
  // report treats as a group of its own.
  int Cheque(const QString &status, const QDate &cadastro, const QDate &bomPara, qint64 conta = 0,
             const QString &valor = u"100.00"_s)
  {
    QSqlQuery q(f.Con());
    q.prepare(u"INSERT INTO cheques (idConta, codBanco, agencia, conta, numero, valor, dtCadastro, bomPara, status, "
              "proprietario, cpf, fone1, forne2) VALUES (?, '001', '1234', '55667', '000123', ?, ?, ?, ?, 'JOSÉ TITULAR', "
              "'12345678901', '8433334444', '84999990000')"_s);
    // The values must stay in the order of the placeholders: account, amount, registration date,
    // good-for date, status. The other columns are literals in the statement.
    for (const QVariant &v : QVariantList{conta > 0 ? QVariant(conta) : QVariant(), valor, cadastro, bomPara, status})
      q.addBindValue(v);
    // QFAIL holds a bare return, which does not compile in a function that returns int, so the
    // failure is recorded through qFail and the function runs on.
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    const int id = q.lastInsertId().toInt();
    Confirmar(f.Con());
    return id;
  }

  // The record form of a new cheque, from the list's "Adicionar".
  TfchCheques *Nova(TlstCheques *&lista)
  {
    // The list comes back through the reference even when no form was found, and null from either
    // step makes the caller's QVERIFY fail.
    lista = Abrir<TlstCheques>(u"TlstCheques"_s);
    if (!lista)
      return nullptr;
    // The pending events are processed before Ficha() looks for the window that the click opens.
    QTest::mouseClick(lista->BtnAdd, Qt::LeftButton);
    ApoioTelas::Processar();
    return Ficha();
  }

  // The search window is modal and holds up the click that opens it, so the click is passed as a
  // function and the answer is arranged around it. Tests expect 1 back for a search that finds its
  // record.
  static int EscolherConta(TfchCheques *fc, const QString &busca)
  {
    return apoiocadastros::ResponderBusca(busca, true, [&] { QTest::mouseClick(fc->btnConta, Qt::LeftButton); });
  }
  static int EscolherBanco(TfchCheques *fc, const QString &busca)
  {
    return apoiocadastros::ResponderBusca(busca, true, [&] { QTest::mouseClick(fc->btnBanco, Qt::LeftButton); });
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar(AgoraCheques);
    // Banks are not among the tables init() empties, so they are inserted once, and IGNORE lets
    // rows from an earlier run stand. The searches for "Brasil" and "Bradesco" rely on these two
    // names.
    Executar(f.Con(), u"INSERT IGNORE INTO bancos (codBanco, nome) VALUES ('001', 'Banco do Brasil'), ('237', 'Bradesco')"_s);
    Confirmar(f.Con());
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar({u"cheques"_s, u"comissoes"_s, u"contas"_s});
    f.fTelas.AbrirJanela();
    op = &DialogosRoteiro::Instalar();
    // The report folder carries the name of the running test function, which keeps the output of
    // the tests apart.
    vis = &VisualizadorArquivos::Instalar(ApoioTelasFinanceiro::PastaRelatorios(u"cheques-"_s + QString::fromLatin1(QTest::currentTestFunction())));
  }
  void cleanup()
  {
    // The window closes first, while the scripted dialogs are still installed to take a message.
    // The dataset belongs to the data module and outlives the form, so an edit left pending by a
    // refused save is cancelled before the next test.
    f.fTelas.FecharJanela();
    if (TDataSet *ds = f.fTelas.DM().zqCheques) {
      ds->Cancel();
      ds->Close();
    }
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  // Each row leaves out one of the two required choices and fills in the other, so the message can
  // only come from the missing one.
  void salvarRecusado_data()
  {
    QTest::addColumn<bool>("conta");
    QTest::addColumn<bool>("banco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem conta") << false << true << u"Selecione a conta a qual o cheque se refere."_s;
    QTest::newRow("sem banco") << true << false << u"Selecione o banco."_s;
  }
  void salvarRecusado()
  {
    QFETCH(bool, conta);
    QFETCH(bool, banco);
    QFETCH(QString, mensagem);
    f.Conta(u"C"_s, u"250.00"_s, QDate(2026, 4, 20));
    TlstCheques *lista = nullptr;
    TfchCheques *fc = Nova(lista);
    QVERIFY(fc);
    // The account search needs a type first; without one the button answers only with a message,
    // as salvarComContaEBanco() shows.
    fc->cbTipo->setCurrentIndex(0);
    if (conta)
      QCOMPARE(EscolherConta(fc, u"Maria"_s), 1);
    if (banco)
      QCOMPARE(EscolherBanco(fc, u"Brasil"_s), 1);
    apoiocadastros::Digitar(fc->edtAgencia, u"1234"_s);
    // Clears the earlier calls so that the last message read below is the one from the save.
    op->Limpar();
    QTest::mouseClick(fc->BtnOk, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM cheques"_s), u"0"_s);
  }

  // The account picked gives the good-for date, over a date typed before; the type is never saved.
  void salvarComContaEBanco()
  {
    const qint64 conta = f.Conta(u"C"_s, u"250.00"_s, QDate(2026, 4, 20));
    TlstCheques *lista = nullptr;
    TfchCheques *fc = Nova(lista);
    QVERIFY(fc);
    // Puts a date into the field before the account is picked. It must give way to the account's
    // due date, 20 April.
    f.fTelas.DM().zqCheques->FieldByName(u"bomPara"_s).SetValue(QDate(2026, 4, 1));
    op->Limpar();
    QTest::mouseClick(fc->btnConta, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Escolha um tipo de conta."_s);
    fc->cbTipo->setCurrentIndex(0);
    QCOMPARE(EscolherConta(fc, u"Maria"_s), 1);
    QCOMPARE(EscolherBanco(fc, u"Bradesco"_s), 1);
    QCOMPARE(fc->edtBomPara->text(), u"20/04/2026"_s);
    QCOMPARE(fc->edtCliente->text(), u"Maria Clara"_s);
    // The lookups were modal: the form's window takes the keys again.
    fc->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fc->window()));
    fc->edtAgencia->setFocus();
    // The letter and the hyphen are dropped by the field as they are typed, which leaves 123.
    QTest::keyClicks(fc->edtAgencia, u"12a-3"_s);
    QCOMPARE(fc->edtAgencia->text(), u"123"_s);
    apoiocadastros::Digitar(fc->edtNumero, u"998877"_s);
    fc->cbStatus->setCurrentIndex(1);
    f.fTelas.Foto(u"ficha-cheques"_s);
    // The answer has to be queued before the click, because the question is asked while the save
    // is running.
    op->Responder(IDNO); // no second cheque
    QTest::mouseClick(fc->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    // The amount was never typed: 250 comes from the account, as does the good-for date. Status
    // index 1 is stored as C, and the registration date is the fixed day.
    QCOMPARE(f.Um(u"SELECT idConta, codBanco, agencia, numero, valor, dtCadastro, bomPara, status FROM cheques"_s),
             u"%1:237:123:998877:250:2026-03-09:2026-04-20:C"_s.arg(conta));
    QCOMPARE(f.Um(u"SELECT tipo FROM contas"_s), u"C"_s);
  }

  // Ten digits are refused; an empty field, eleven and fourteen digits pass. The eleven-digit
  // sample does not carry correct check digits (123456789 would end in 09), so a stricter check
  // would make that row fail.
  void cpfCnpj_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("dez dígitos") << u"1234567890"_s << true;
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("CPF") << u"12345678901"_s << false;
    QTest::newRow("CNPJ") << u"12345678000190"_s << false;
  }
  void cpfCnpj()
  {
    QFETCH(QString, digitado);
    QFETCH(bool, recusado);
    TlstCheques *lista = nullptr;
    TfchCheques *fc = Nova(lista);
    QVERIFY(fc);
    fc->edtCpf->setFocus();
    QTest::keyClicks(fc->edtCpf, digitado);
    op->Limpar();
    // The check runs when the field loses the focus, so Tab sets it off without a save.
    QTest::keyClick(fc->edtCpf, Qt::Key_Tab);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), recusado ? 1 : 0);
    if (recusado)
      QCOMPARE(op->Ultima().texto, u"Valor inválido para CPF ou CNPJ."_s);
  }

  void listaFiltrada_data()
  {
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("linhas");
    // The first three numbers are combo or radio indexes, the last is the expected row count. By
    // registration the first three cheques fall in March; by good-for date the second one, of 10
    // April, drops out.
    QTest::newRow("mês por cadastro") << 0 << 0 << 0 << 3;
    QTest::newRow("mês por bom para") << 1 << 0 << 0 << 2;
    // Index 2 picks status C here, while index 1 stores it in the record form: in the list, index
    // 0 stands for no filter.
    QTest::newRow("compensados") << 0 << 2 << 0 << 1;
    QTest::newRow("contas a pagar") << 0 << 0 << 2 << 1;
  }
  void listaFiltrada()
  {
    QFETCH(int, data);
    QFETCH(int, status);
    QFETCH(int, tipo);
    QFETCH(int, linhas);
    const qint64 receber = f.Conta(u"C"_s, u"100.00"_s, QDate(2026, 3, 20));
    const qint64 pagar = f.Conta(u"D"_s, u"100.00"_s, QDate(2026, 3, 20), 12);
    // Dates sit on the edges of the month on purpose: the 1st and the 31st must be included, and
    // 28 February left out.
    Cheque(u"A"_s, QDate(2026, 3, 1), QDate(2026, 3, 31), receber);
    Cheque(u"C"_s, QDate(2026, 3, 31), QDate(2026, 4, 10), receber);
    Cheque(u"D"_s, QDate(2026, 3, 5), QDate(2026, 3, 6), pagar);
    Cheque(u"A"_s, QDate(2026, 2, 28), QDate(2026, 2, 28), receber);
    auto *l = Abrir<TlstCheques>(u"TlstCheques"_s);
    QVERIFY(l);
    l->rgData->SetItemIndex(data);
    l->cbStatus->setCurrentIndex(status);
    l->cbTipo->setCurrentIndex(tipo);
    ApoioTelas::Processar();
    QCOMPARE(l->FDQMestre->RecordCount(), linhas);
    // One picture is enough, so only the unfiltered row takes it.
    if (QByteArray(QTest::currentDataTag()) == "mês por cadastro")
      f.fTelas.Foto(u"lista-cheques"_s);
  }

  // Two operators on one cheque: one deletes it while the other edits it; the save is refused.
  void edicaoDeChequeApagado()
  {
    const qint64 conta = f.Conta(u"C"_s, u"100.00"_s, QDate(2026, 3, 20));
    const int id = Cheque(u"A"_s, QDate(2026, 3, 2), QDate(2026, 3, 20), conta);
    auto *l = Abrir<TlstCheques>(u"TlstCheques"_s);
    QVERIFY(l);
    QCOMPARE(l->FDQMestre->RecordCount(), 1);
    QTest::mouseClick(l->BtnEdit, Qt::LeftButton);
    ApoioTelas::Processar();
    TfchCheques *fc = Ficha();
    QVERIFY(fc);
    // The type is not stored in the cheque; the form shows the one of the linked account.
    QCOMPARE(fc->cbTipo->currentText(), u"[C] Crédito"_s);
    apoiocadastros::Digitar(fc->edtNumero, u"5555"_s);
    // The deletion goes through a second connection and comes after the form has loaded the
    // record, so the form still holds a row that no longer exists.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QVERIFY(Executar(outra, u"DELETE FROM cheques WHERE idCheque = %1"_s.arg(id)));
    QVERIFY(Executar(outra, u"COMMIT"_s));
    FecharConexao(outra);
    op->Limpar();
    QTest::mouseClick(fc->BtnOk, Qt::LeftButton);
    QVERIFY(!op->Chamadas(u"Mensagem"_s).isEmpty());
    // Still 0: the refused save has not put the deleted cheque back as a new one.
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM cheques"_s), u"0"_s);
  }

  // The report: "Prazo" negative when the good-for date comes first, and the totals per status.
  void relatorioCheques()
  {
    const qint64 conta = f.Conta(u"C"_s, u"100.00"_s, QDate(2026, 3, 20));
    // The term is good-for date minus registration date: 1 March less 5 March gives -4, and 16
    // March less 6 March gives 10.
    Cheque(u"A"_s, QDate(2026, 3, 5), QDate(2026, 3, 1), conta, u"150.00"_s);
    Cheque(u"D"_s, QDate(2026, 3, 6), QDate(2026, 3, 16), conta, u"40.00"_s);
    auto *r = Abrir<TrptCheques>(u"TrptCheques"_s);
    QVERIFY(r);
    QCOMPARE(r->Filtros.dtpInicio->date(), QDate(2026, 3, 1));
    QCOMPARE(r->Filtros.dtpFim->date(), QDate(2026, 3, 31));
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 1);
    QCOMPARE(r->QuickRep.Orientacao(), QPageLayout::Landscape);
    const QStringList textos = vis->chamadas.first().textos;
    QVERIFY2(textos.contains(u"-4"_s), qPrintable(textos.join(u" | ")));
    QVERIFY(textos.contains(u"10"_s));
    QVERIFY(textos.contains(u"Período de: 01/03/2026 a 31/03/2026 Status:  -  TODOS Tipo:  -  TODOS"_s));
    // 190,00 is the sum of the two statuses, 150 + 40.
    QVERIFY(textos.contains(u"150,00"_s) && textos.contains(u"40,00"_s) && textos.contains(u"190,00"_s));
    // The rows come by good-for date: the one of 01/03 first.
    QVERIFY(textos.indexOf(u"-4"_s) < textos.indexOf(u"10"_s));
  }

  void posicaoSemDados()
  {
    // Registered in February but good for March, so it is outside the period by the first date and
    // inside it by the second. Without rows, the screen gives a message and no report reaches the
    // viewer.
    Cheque(u"A"_s, QDate(2026, 2, 27), QDate(2026, 3, 10));
    auto *r = Abrir<TrptPosicaoCheques>(u"TrptPosicaoCheques"_s);
    QVERIFY(r);
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 0);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    // The same cheque by its good-for date falls in the month.
    r->Filtros.rgTipoData->SetItemIndex(1);
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 1);
  }

  // Groups by account type; a cheque without account is "DÉBITO"; a returned-only group writes
  // "0000" and zero amounts in the other rows; an unknown status is shown and counted nowhere.
  void posicaoAgrupada()
  {
    const qint64 receber = f.Conta(u"C"_s, u"100.00"_s, QDate(2026, 3, 20));
    // The returned cheques add up to 70 + 30 = 100. Of the two without an account, only the open
    // one of 55 is counted; 55 + 9 = 64 must not appear.
    Cheque(u"D"_s, QDate(2026, 3, 31), QDate(2026, 4, 10), receber, u"70.00"_s);
    Cheque(u"D"_s, QDate(2026, 3, 2), QDate(2026, 4, 10), receber, u"30.00"_s);
    Cheque(u"A"_s, QDate(2026, 3, 3), QDate(2026, 4, 10), 0, u"55.00"_s);
    Cheque(u"X"_s, QDate(2026, 3, 4), QDate(2026, 4, 10), 0, u"9.00"_s);
    auto *r = Abrir<TrptPosicaoCheques>(u"TrptPosicaoCheques"_s);
    QVERIFY(r);
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 1);
    const QStringList t = vis->chamadas.first().textos;
    // The texts come in printing order, so the positions of the two headings cut the list into
    // groups. Both must be found before the slices below make sense.
    const qsizetype debito = t.indexOf(u"DÉBITO"_s), credito = t.indexOf(u"CRÉDITO"_s);
    // Cheques without an account have no type: their group comes first.
    QVERIFY2(debito >= 0 && credito >= 0 && debito < credito, qPrintable(t.join(u" | ")));
    const QStringList grupoDebito = t.mid(debito, credito - debito);
    const QStringList grupoCredito = t.mid(credito);
    // Returned only: Aberto and Compensado at zero, both cheques (the one of the period's last day too).
    QCOMPARE(grupoCredito.count(u"0000"_s), 2);
    QVERIFY(grupoCredito.contains(u"0002"_s));
    QVERIFY(grupoCredito.contains(u"R$ 100,00"_s));
    QCOMPARE(grupoCredito.count(u"R$ 0,00"_s), 2);
    QVERIFY(grupoDebito.contains(u"X"_s));
    QCOMPARE(grupoDebito.count(u"0001"_s), 2); // Aberto and TOTAL
    QVERIFY(grupoDebito.contains(u"R$ 55,00"_s));
    QVERIFY(!grupoDebito.contains(u"R$ 64,00"_s));
    // With a type filter the cheques without an account drop out.
    r->Filtros.cbTipo->setCurrentIndex(2);
    op->Limpar();
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 1);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    r->Filtros.cbTipo->setCurrentIndex(1);
    QTest::mouseClick(r->BtnPrint, Qt::LeftButton);
    QCOMPARE(vis->chamadas.size(), 2);
    QVERIFY(!vis->chamadas.last().textos.contains(u"DÉBITO"_s));
  }
};

VZ_TEST(TestCheques)
#include "tst_Cheques.moc"

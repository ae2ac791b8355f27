/*
 * Drives the register screens against a real test database and checks refusals, lost connections
 * and other cases beyond a plain add. Each test seeds its rows through a second session and
 * commits them, opens a list by class name, clicks its buttons, and compares both the recorded
 * messages and the stored rows. DialogosRoteiro takes the place of the message boxes: it holds the
 * scripted answers and records what was asked. The order matters: seeds are committed before the
 * list opens, and an answer is queued before the click that needs it.
 */
#include "ApoioCadastros.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "registers/screens/CadastrosSimples.h"
#include "registers/screens/UfchNaturezaOperacao.h"
#include "registers/screens/UfchOperadores.h"
#include "registers/screens/UlstAIDF.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

#include <QDir>
#include <QFile>

using vztest::TestDb;
using namespace apoiocadastros;

// Declared by hand here, so the signature must match the definition or the link fails. The result
// is opened below as the log file of the given day.
QString ArquivoPostError(const QDate &dia);

// What some registers do beyond the table: deletes the database or a route refuses, the typed key
// another station took, the placeholder of the observation, the mobile password kept out of the
// post log, the voiding dialog of the AIDF list, and a save that meets a lost connection.
class TestCadastrosEspeciais : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // A session apart from the one the screens use. Its writes need a commit before the screens can
  // see them, and reading a row through it shows that the screens committed theirs.
  QSqlDatabase fOutra;

  // The cast gives null when the screen did not open or is not a TlstCadastro. Pending events are
  // run so that the caller gets a list that has finished opening.
  TlstCadastro *Lista(const QString &classe)
  {
    auto *l = qobject_cast<TlstCadastro *>(AbrirTela(classe));
    ApoioTelas::Processar();
    return l;
  }
  // Null when no such form is open, so the tests use it both to fetch a form and to check that it
  // stayed open.
  TfchCadastro *Ficha(const QString &classe) { return qobject_cast<TfchCadastro *>(fTelas.Mdi().FindForm(classe)); }
  // Takes the form's class from the list's own definition, so one helper serves every register
  // passed to it.
  TfchCadastro *Adicionar(TlstCadastro *lista)
  {
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    return Ficha(lista->Def().ClasseFicha);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init() { fTelas.AbrirJanela(); }
  // Qt runs this after every data row, also one whose check failed and returned early, so a list
  // left open goes away with the window.
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  // The statements of preparo run in order: the referencing table is emptied before the one it
  // points to, or the foreign key would refuse the clean-up. Both rows seed key 1, which is why
  // the test can expect one row and the text "1" for either query.
  void apagarRecusado_data()
  {
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("consulta");
    QTest::newRow("route with a customer")
        << "TlstRotas"
        << QStringList{"DELETE FROM pessoas", "DELETE FROM rotas", "INSERT INTO rotas (idRota, nome) VALUES (1, 'CENTRO')",
                       "INSERT INTO pessoas (idPessoa, razaoSocial, idRota) VALUES (1, 'CLIENTE', 1)"}
        << "Há Cliente cadastrados nesta rota" << "SELECT idRota FROM rotas";
    QTest::newRow("brand in use: the server's refusal")
        << "TlstMarcas"
        << QStringList{"DELETE FROM produtos", "DELETE FROM marcas", "INSERT INTO marcas (idMarca, descricao) VALUES (1, 'ACME')",
                       "INSERT INTO produtos (idProduto, nome, idMarca) VALUES (1, 'PARAFUSO', 1)"}
        << "foreign key" << "SELECT idMarca FROM marcas";
  }
  void apagarRecusado()
  {
    QFETCH(QString, classe);
    QFETCH(QStringList, preparo);
    QFETCH(QString, mensagem);
    QFETCH(QString, consulta);
    // Stops at the first statement that fails. Without the referencing row the delete would
    // succeed, and the failure would point at the screen instead of the seed.
    for (const QString &s : preparo)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(classe);
    QVERIFY(lista);
    op->Responder(IDYES);
    lista->BtnDelete->click();
    ApoioTelas::Processar();
    // The last message is the one examined, since a confirmation may have been recorded ahead of
    // the refusal.
    const auto erros = op->Chamadas(QStringLiteral("Mensagem"));
    QVERIFY(!erros.isEmpty());
    QVERIFY2(erros.last().texto.contains(mensagem, Qt::CaseInsensitive), qPrintable(erros.last().texto));
    QCOMPARE(erros.last().estilo & MB_ICONERROR, MB_ICONERROR);
    // The row stays, in the list and in the table.
    QCOMPARE(lista->FDQMestre->RecordCount(), 1);
    QCOMPARE(Linhas(fOutra, consulta), QStringLiteral("1"));
    lista->close();
  }

  // The counterpart of the refused route: with no customer on it, the delete is asked about and
  // carried out. The question must also be the last message, so an error after the answer would
  // fail the test. The count of 0 comes from the other session, so the delete was committed.
  void rotaSemClientePergunta()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM pessoas"));
    Executar(fOutra, QStringLiteral("DELETE FROM rotas"));
    Executar(fOutra, QStringLiteral("INSERT INTO rotas (idRota, nome) VALUES (2, 'NORTE')"));
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(QStringLiteral("TlstRotas"));
    op->Responder(IDYES);
    lista->BtnDelete->click();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Deseja apagar o registro atual?"));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM rotas")), QStringLiteral("0"));
    lista->close();
  }

  // A typed key another station saved first is refused by the database; the form keeps the row.
  void codigoDuplicadoDeOutraEstacao()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM cps"));
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(QStringLiteral("TlstCps"));
    TfchCadastro *ficha = Adicionar(lista);
    Preencher(ficha, ficha->Dados(), {QStringLiteral("edtCodigo=07"), QStringLiteral("edtDescricao=minha")});
    // Has to come after the form is filled and before Ok: the key 07 is free while it is typed and
    // taken when it is saved.
    Executar(fOutra, QStringLiteral("INSERT INTO cps (codServico, descricao) VALUES ('07', 'DA OUTRA')"));
    fOutra.commit();
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Já existe um registro com esse código."));
    QVERIFY(Ficha(QStringLiteral("TfchCps")));
    // Still inserting means that the typed values are kept and the operator can change the code
    // and save again.
    QCOMPARE(ficha->Dados()->State(), TDataSetState::dsInsert);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT codServico, descricao FROM cps")), QStringLiteral("07:DA OUTRA"));
  }

  // The session is gone when the operator saves: told, nothing written; saving again writes once.
  void gravarComConexaoPerdida()
  {
    Executar(fOutra, QStringLiteral("DELETE FROM centro_custo"));
    fOutra.commit();
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(QStringLiteral("TlstCentroCusto"));
    TfchCadastro *ficha = Adicionar(lista);
    Preencher(ficha, ficha->Dados(), {QStringLiteral("edtDescricao=lanches")});
    // CONNECTION_ID() gives the id of the session that asks, so it must run on the screens' own
    // connection. Asked through fOutra, it would make the test kill its own helper session.
    QSqlQuery q(fTelas.DM().FDConnection());
    QVERIFY(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
    const QString sessao = q.value(0).toString();
    q.finish();
    // Ends the transaction the reads had opened, so the killed session has no pending work and the
    // loss is first met by the save.
    fTelas.DM().FDConnection().rollback();
    Executar(fOutra, QStringLiteral("KILL CONNECTION ") + sessao);
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!op->Chamadas(QStringLiteral("Mensagem")).isEmpty());
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM centro_custo")), QStringLiteral("0"));
    // The table was empty just above, so the final check can pass only if the form stayed open and
    // this second click wrote exactly one row.
    if (Ficha(QStringLiteral("TfchCentroCusto"))) {
      op->Responder(IDNO);
      ficha->BtnOk->click();
      ApoioTelas::Processar();
    }
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT descricao FROM centro_custo")), QStringLiteral("LANCHES"));
  }

  void placeholderNaObservacao_data()
  {
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("inside the second line") << 1 << 6 << "LINHA UM\nLINHA @dataAtualDOIS";
    QTest::newRow("no focus loss yet: at the end") << -1 << -1 << "LINHA UM\nLINHA DOIS@dataAtual";
    QTest::newRow("point past the shortened text: at the end") << 3 << 0 << "LINHA UM\nLINHA DOIS@dataAtual";
  }
  void placeholderNaObservacao()
  {
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(QString, resultado);
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(QStringLiteral("TlstNaturezaOperacao"));
    auto *ficha = qobject_cast<TfchNaturezaOperacao *>(Adicionar(lista));
    QVERIFY(ficha);
    ficha->mmObs->setPlainText(QStringLiteral("LINHA UM\nLINHA DOIS\nLINHA TRES\nLINHA QUATRO"));
    if (linha >= 0) {
      ficha->mmObs->setFocus();
      // textCursor() returns a copy. The moves below have no effect on the memo until
      // setTextCursor() hands it back.
      QTextCursor c = ficha->mmObs->textCursor();
      c.movePosition(QTextCursor::Start);
      c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, linha);
      c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, coluna);
      ficha->mmObs->setTextCursor(c);
      // Taking the focus away is what makes the form note the insertion point, so the cursor has
      // to be in place before this.
      ficha->lbCampos->setFocus();
      ApoioTelas::Processar();
    }
    // The text was shortened after the memo lost the focus.
    ficha->mmObs->setPlainText(QStringLiteral("LINHA UM\nLINHA DOIS"));
    // The signal is emitted directly, which spares the test from working out where the item is
    // drawn. Item 0 is the one that inserts @dataAtual.
    emit ficha->lbCampos->itemDoubleClicked(ficha->lbCampos->item(0));
    QCOMPARE(ficha->mmObs->toPlainText(), resultado);
    if (linha == 1)
      fTelas.Foto(QStringLiteral("cadastro_natureza_observacao"));
  }

  // A failed post of the operators' dataset is logged without the mobile password.
  void logDePostSemSenha()
  {
    DialogosRoteiro::Guarda op;
    TlstCadastro *lista = Lista(QStringLiteral("TlstOperadores"));
    auto *ficha = qobject_cast<TfchOperadores *>(Adicionar(lista));
    QVERIFY(ficha);
    // No such sector: the foreign key refuses the post.
    Preencher(ficha, ficha->Dados(),
              {QStringLiteral("idOperador=1"), QStringLiteral("idSetor=999"), QStringLiteral("edtSenhaMobile=segredo9")});
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(Ficha(QStringLiteral("TfchOperadores")));
    QFile log(ArquivoPostError(vz::Today()));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString texto = QString::fromUtf8(log.readAll());
    // The table name and the mask show that the failed post was logged with its fields. Without
    // them an empty log would satisfy the last check. That check ignores case because text typed
    // into these forms can be stored in upper case.
    QVERIFY(texto.contains(QStringLiteral("setores_por_operador")));
    QVERIFY(texto.contains(QStringLiteral("***")));
    QVERIFY2(!texto.contains(QStringLiteral("SEGREDO9"), Qt::CaseInsensitive), qPrintable(texto));
    fTelas.Foto(QStringLiteral("cadastro_operadores_ficha"));
  }

  // "Inutilizar Sequência" opens the voiding dialog only for NF-e and NFC-e series.
  void inutilizarSoNFeENFCe_data()
  {
    // The match is exact: "nfe" in lower case counts as another kind and opens nothing.
    QTest::addColumn<QString>("especie");
    QTest::addColumn<bool>("abre");
    QTest::newRow("NFE") << "NFE" << true;
    QTest::newRow("NFCE") << "NFCE" << true;
    QTest::newRow("CFE") << "CFE" << false;
    QTest::newRow("NF1") << "NF1" << false;
    QTest::newRow("lower case nfe") << "nfe" << false;
  }
  void inutilizarSoNFeENFCe()
  {
    QFETCH(QString, especie);
    QFETCH(bool, abre);
    // With the table emptied first, the seeded row is the only one, so it is the current row when
    // the button is clicked.
    Executar(fOutra, QStringLiteral("DELETE FROM aidfs"));
    Executar(fOutra, QStringLiteral("INSERT INTO aidfs (idAidf, especie, serie, aidf, ultimoNumero) VALUES (1, '") + especie +
                         QStringLiteral("', '1', 'X', 10)"));
    fOutra.commit();
    int aberturas = 0;
    // Takes the place of the real dialog: an opening is only counted and nothing waits for input.
    // It must be registered before the click.
    RegistrarTelaModal(QStringLiteral("TfrmInutilizacaoNFe"), [&](QWidget *) { ++aberturas; });
    auto *lista = qobject_cast<TlstAIDF *>(Lista(QStringLiteral("TlstAIDF")));
    QVERIFY(lista);
    lista->FDQMestre->Refresh();
    lista->BitBtn2->click();
    QCOMPARE(aberturas, abre ? 1 : 0);
    lista->close();
  }
};
VZ_TEST(TestCadastrosEspeciais)

#include "tst_CadastrosEspeciais.moc"

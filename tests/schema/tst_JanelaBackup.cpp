/*
 * Drives the backup and restore windows as an operator would, by clicking their buttons while
 * scripted answers stand in for the file and message dialogs. Each case then compares the labels,
 * the dialogs asked for, the files on disk and the database's content. The windows work on the
 * connection that initTestCase sets up in TDM1, while the results are read through separate
 * connections, which see only committed data.
 */
#include "support/ApoioSchema.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "schema/BackupRestore.h"
#include "schema/screens/UfrmBackup.h"
#include "schema/screens/UfrmRestore.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

// The backup and restore windows over the application's connection, with the server's real tools.
class TestJanelaBackup : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QTemporaryDir fPasta;
  QTemporaryDir fTemp;
  vztest::TestDb fDb;
  std::unique_ptr<TDM1> fDM;

  // Opens a new connection for each question, so the answer shows what is committed and not what
  // the application's own transaction sees.
  QString Ler(const QString &sql)
  {
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    const QString v = Valor(db, sql).toString();
    FecharConexao(db);
    return v;
  }
  // The name is the label's objectName and must exist in the window, since the result of findChild
  // is used directly.
  static QString Texto(QWidget &janela, const char *nome) { return janela.findChild<QLabel *>(nome)->text(); }
  static void Clicar(QWidget &janela, const char *nome)
  {
    // A mouse event takes the operator's path: a disabled button would ignore it, unlike a direct
    // call to its slot.
    QTest::mouseClick(janela.findChild<QPushButton *>(nome), Qt::LeftButton);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    // The tools' option files go to a temporary folder of our own, checked empty at the end.
    qputenv("TMPDIR", fTemp.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fDM = std::make_unique<TDM1>();
    const TParametrosConexao p = fDb.Parametros();
    // A reference, so the settings below reach TDM1's own connection. Qt applies them only when a
    // connection is opened, hence before AbrirConexao.
    QSqlDatabase &app = fDM->FDConnection();
    app.setHostName(p.Host);
    app.setPort(p.Porta);
    app.setUserName(p.Usuario);
    app.setPassword(p.Senha);
    app.setDatabaseName(p.Banco);
    fDM->AbrirConexao();
    // A regular file where a folder is expected: no dump can be written under it.
    QFile arquivo(fPasta.filePath("um-arquivo"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
  }
  void cleanupTestCase()
  {
    // The data module goes first, so the folder is checked after the application's connection is
    // finished with. Hidden files are listed too, as a leftover may start with a dot.
    fDM.reset();
    QCOMPARE(QDir(fTemp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  void backup_data()
  {
    QTest::addColumn<QString>("destino"); // under the temporary folder; empty: the operator cancels
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("concluido");
    // The folder "nova" does not exist yet, so the backup has to create it.
    QTest::newRow("pasta nova") << "nova/copia.sql" << "Concluido!" << true;
    QTest::newRow("pasta sob um arquivo") << "um-arquivo/sub/copia.sql" << "Falha no backup do banco de dados." << false;
    // The status after a cancel ends in a full stop, while the window opens with "Aguardando"
    // without one, which tells a cancelled click from no click at all.
    QTest::newRow("cancelado") << QString() << "Aguardando." << false;
  }
  void backup()
  {
    QFETCH(QString, destino);
    QFETCH(QString, status);
    QFETCH(bool, concluido);
    QSqlDatabase &app = TConnectionFactory::GetInstance();
    {
      // An old date, committed so that other connections see it, makes it plain afterwards whether
      // the backup recorded a new one.
      TTransacao t(app);
      SetConfig("Backup", "data", "01/01/2000", app, false);
      t.commit();
    }
    const QString arquivo = destino.isEmpty() ? QString() : fPasta.filePath(destino);
    DialogosRoteiro::Guarda op;
    // The answer is queued before the click, because the dialog is asked for while the click is
    // being handled. An empty answer is a cancel.
    op->Responder(arquivo);

    TfrmBackup janela;
    janela.show();
    QCOMPARE(Texto(janela, "Lbd"), fDb.Nome());
    QCOMPARE(Texto(janela, "LqtdeTabs"),
             Ler("SELECT COUNT(*) FROM information_schema.TABLES WHERE table_schema = '" + fDb.Nome() + "'"));
    QCOMPARE(Texto(janela, "LdtBkp"), QStringLiteral("01/01/2000"));
    QCOMPARE(Texto(janela, "lStatus"), QStringLiteral("Aguardando"));

    Clicar(janela, "btnBackup");
    QCOMPARE(Texto(janela, "lStatus"), status);
    const auto salvar = op->Chamadas("SalvarArquivo");
    QCOMPARE(salvar.size(), 1);
    QCOMPARE(salvar.first().titulo, QStringLiteral("Backup do Banco de dados"));
    QCOMPARE(salvar.first().detalhe, QStringLiteral("Backup (*.sql)"));
    // Proposed in the backup folder of the program's own folder, not wherever the process runs.
    const QString pastaBackup = QDir(fHome.path()).filePath("Backup") + u'/';
    QVERIFY2(salvar.first().texto.startsWith(pastaBackup + fDb.Nome().toUpper() + vz::Today().toString(" yyyyMMdd ")),
             qPrintable(salvar.first().texto)); // + time
    QVERIFY(QFileInfo(pastaBackup).isDir());

    // Only a complete dump leaves a file and records the day; a failure is told as one.
    QCOMPARE(!arquivo.isEmpty() && QFile::exists(arquivo), concluido);
    if (concluido) {
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::ReadOnly));
      // mysqldump writes this line last, so finding it shows the dump was not cut short.
      QVERIFY(f.readAll().contains("-- Dump completed"));
    }
    const QString ultimo = concluido ? vz::Today().toString("dd/MM/yyyy") : QStringLiteral("01/01/2000");
    QCOMPARE(Ler("SELECT valor FROM configuracoes WHERE grupo = 'BACKUP' AND chave = 'DATA'"), ultimo);
    // The window shows the backup it has just made.
    QCOMPARE(Texto(janela, "LdtBkp"), ultimo);
    const auto mensagens = op->Chamadas("Mensagem");
    // A cancel is not a failure: it leaves no file and the old date, but must show no message.
    const bool falhou = !concluido && !arquivo.isEmpty();
    QCOMPARE(mensagens.size(), falhou ? 1 : 0);
    if (falhou) {
      QCOMPARE(mensagens.first().estilo, int(MB_ICONERROR));
      QVERIFY(mensagens.first().texto.startsWith(QStringLiteral("Falha no backup do banco de dados.")));
    }
  }

  void restaurar()
  {
    QSqlDatabase &app = TConnectionFactory::GetInstance();
    // The dump is made now under a name with a past date, so the date the window shows later can
    // only come from the file name: 20211231 235959 becomes 31/12/2021 23:59:59.
    const QString arquivo = fPasta.filePath(fDb.Nome().toUpper() + " 20211231 235959.sql");
    {
      TBackup backup;
      backup.SetConector(app);
      backup.SetLocal(arquivo);
      QVERIFY2(backup.Execute(false), qPrintable(backup.Erro()));
    }
    QSqlQuery q(app);
    // Written after the dump and committed, so its absence at the end proves that the restore
    // replaced the table's content.
    QVERIFY(q.exec("INSERT INTO acesso_operadores (idOperador, nomeExibicao) VALUES (77, 'depois')"));
    QVERIFY(app.commit());
    QFile lixo(fPasta.filePath("lixo.sql"));
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("ISTO NAO E SQL;\n");
    // Closing flushes the text to disk before the restore reads the file.
    lixo.close();

    QMainWindow principal;
    principal.setCentralWidget(new QMdiArea);
    principal.resize(800, 600);
    principal.show();
    TMDI mdi;
    SetMDI(&mdi);
    mdi.SetFormPai(&principal);
    // QPointer turns null when the window is destroyed, which the end of the case relies on.
    QPointer<QWidget> janela = mdi.CriaForm<TfrmRestore>();
    QVERIFY(janela);
    QCOMPARE(Texto(*janela, "labelArquivo"), QStringLiteral("Arquivo"));
    DialogosRoteiro::Guarda op;

    // A file the server refuses: the failure is told and nothing is "concluído".
    op->Responder(lixo.fileName());
    Clicar(*janela, "BitBtn1");
    Clicar(*janela, "btnRestore");
    QCOMPARE(op->Chamadas("Mensagem").size(), 1);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    QVERIFY(op->Ultima().texto.startsWith(QStringLiteral("Falha ao restaurar o banco de dados.")));

    // Drops the calls recorded for the refused file, so that first() below means the new choice.
    op->Limpar();
    op->Responder(arquivo);
    Clicar(*janela, "BitBtn1");
    QCOMPARE(op->Chamadas("AbrirArquivo").first().titulo, QStringLiteral("Restore do Banco de dados"));
    QCOMPARE(op->Chamadas("AbrirArquivo").first().texto, QDir(fHome.path()).filePath("Backup") + u'/');
    QCOMPARE(Texto(*janela, "labelArquivo"), arquivo);
    QCOMPARE(Texto(*janela, "Lbd"), fDb.Nome().toUpper());
    QCOMPARE(Texto(*janela, "LdtBkp"), QStringLiteral("31/12/2021 23:59:59"));
    // The shared connection holds a read of its own, as it does after any commit.
    QVERIFY(q.exec("SELECT COUNT(*) FROM acesso_operadores"));
    // The read above leaves the shared connection in a transaction, and MySQL keeps a metadata
    // lock on the table until that ends. The restore has to finish in spite of it.
    Clicar(*janela, "btnRestore");
    QCOMPARE(op->Ultima().texto, QStringLiteral("Restore concluído"));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Restore"));
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(Ler("SELECT COUNT(*) FROM acesso_operadores WHERE idOperador = 77"), QStringLiteral("0"));

    // Cancelling the choice keeps the file to restore; the labels keep only their separators.
    op->Responder(QString());
    Clicar(*janela, "BitBtn1");
    QCOMPARE(Texto(*janela, "LdtBkp"), QStringLiteral("// ::"));
    // The file is kept in the restore object, apart from the labels, so a cancelled choice clears
    // only what is shown.
    QCOMPARE(qobject_cast<TfrmRestore *>(janela.data())->Restore().Arquivo(), arquivo);

    Clicar(*janela, "btnSair");
    // A deferred delete waits for the event loop, which does not run here, so it is delivered by
    // hand before the window is checked as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!janela);
    QVERIFY(!mdi.FindForm<TfrmRestore>());
    // mdi is a local object, so the global pointer to it is cleared before it goes out of scope.
    SetMDI(nullptr);
  }
};

VZ_TEST(TestJanelaBackup)
#include "tst_JanelaBackup.moc"

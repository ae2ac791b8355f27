#include "support/ApoioSchema.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Sistema.h"
#include "schema/BackupRestore.h"
#include "schema/SequenciasChaves.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QStandardPaths>
#include <QTest>

namespace {

// Rows per table, read in a transaction of its own that ends here: a read left open would hold
// the tables against the restore.
QMap<QString, int> Contagens(QSqlDatabase &db)
{
  db.rollback();
  QMap<QString, int> r;
  {
    QSqlQuery t(db);
    t.exec("SHOW TABLES");
    while (t.next())
      r.insert(t.value(0).toString(), Valor(db, "SELECT COUNT(*) FROM `" + t.value(0).toString() + u'`').toInt());
  }
  db.rollback();
  return r;
}

int Gatilhos(QSqlDatabase &db, const QString &banco)
{
  const int n = Valor(db, "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = '" + banco + u'\'').toInt();
  db.rollback();
  return n;
}

// The dump as the tool wrote it with -B: it creates and chooses the database it came from.
void ComoDumpAntigo(const QString &arquivo, const QString &banco)
{
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QByteArray dump = f.readAll();
  f.close();
  const qsizetype antes = dump.indexOf("\n--\n-- Table structure");
  QVERIFY(antes > 0);
  dump.insert(antes + 1, "--\n-- Current Database: `" + banco.toUtf8() + "`\n--\n\nCREATE DATABASE /*!32312 IF NOT EXISTS*/ `" +
                             banco.toUtf8() + "` /*!40100 DEFAULT CHARACTER SET utf8mb3 */;\n\nUSE `" + banco.toUtf8() + "`;\n\n");
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dump);
}

// The dump with linha put in before the table section in its middle, between two statements.
void InserirNoMeio(const QString &arquivo, const QByteArray &linha)
{
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QByteArray dump = f.readAll();
  f.close();
  QList<qsizetype> secoes;
  for (qsizetype i = dump.indexOf("\n--\n-- Table structure"); i >= 0; i = dump.indexOf("\n--\n-- Table structure", i + 1))
    secoes << i;
  QVERIFY(secoes.size() > 2);
  dump.insert(secoes.at(secoes.size() / 2) + 1, linha + '\n');
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dump);
}

// The backup of the connected database into arquivo, as the operator takes it.
void Copiar(QSqlDatabase &db, const QString &arquivo)
{
  TBackup backup;
  backup.SetConector(db);
  backup.SetLocal(arquivo);
  QVERIFY2(backup.Execute(false), qPrintable(backup.Erro()));
}

// A database of its own with one table and one row, committed.
void BancoComUmaLinha(const QString &banco)
{
  vztest::TestDb::ExecAdmin("DROP DATABASE IF EXISTS `" + banco + u'`');
  vztest::TestDb::ExecAdmin("CREATE DATABASE `" + banco + u'`');
  vztest::TestDb::ExecAdmin("CREATE TABLE `" + banco + "`.block (serial VARCHAR(50))");
  QSqlDatabase db = AbrirConexao(vztest::TestDb::Parametros(banco));
  QVERIFY(QSqlQuery(db).exec("INSERT INTO block VALUES ('de " + banco + "')"));
  QVERIFY(db.commit());
  FecharConexao(db);
}

// The scratch databases of a restore into banco that still hold tables (other test classes
// restore at the same time). The server can leave an emptied scratch folder behind when its own
// trigger DDL left a file there; the restore logs that and goes on.
QStringList Rascunhos(const QString &banco)
{
  QStringList r;
  QSqlDatabase db = AbrirConexao(vztest::TestDb::Parametros(QString()));
  {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT DISTINCT TABLE_SCHEMA FROM information_schema.TABLES"));
    while (q.next())
      if (q.value(0).toString().startsWith(banco.left(40) + QStringLiteral("_restauro_")))
        r << q.value(0).toString();
  }
  FecharConexao(db);
  return r;
}

} // namespace

class TestBackupRestore : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QTemporaryDir fFerramentas;
  QTemporaryDir fTemp;
  DialogosRoteiro *fOp = nullptr;
  vztest::TestDb fDb;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    // The tools' option files go to a temporary folder of this test alone, so the check that none
    // is left behind sees no other test's.
    qputenv("TMPDIR", fTemp.path().toUtf8());
    fOp = &DialogosRoteiro::Instalar();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    // Tools that record the command line the process list shows, then run the real ones.
    const QString real = QFileInfo(QStandardPaths::findExecutable("mariadb-dump")).absolutePath();
    for (const QString &nome : {QStringLiteral("mariadb-dump"), QStringLiteral("mariadb")}) {
      QFile f(fFerramentas.filePath(nome));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QStringLiteral("#!/bin/sh\ntr '\\0' ' ' < /proc/$$/cmdline >> \"%1/cmdline.txt\"\necho >> \"%1/cmdline.txt\"\n"
                             "exec \"%2/%3\" \"$@\"\n")
                  .arg(fFerramentas.path(), real, nome)
                  .toUtf8());
      f.close();
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TMySQL::SetPastaFerramentas(fFerramentas.path());
  }
  void cleanupTestCase()
  {
    TMySQL::SetPastaFerramentas(QString());
    DialogosRoteiro::Desinstalar();
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
  }

  void ida_e_volta()
  {
    TParametrosConexao p = fDb.Parametros();
    p.ChaveZero = true; // the row with key 0
    QSqlDatabase db = AbrirConexao(p);
    QSqlQuery q(db);
    QVERIFY(q.exec("INSERT INTO acesso_operadores (idOperador, nomeExibicao) VALUES (0, 'zero'), (1, 'um'), (2, 'dois')"));
    QVERIFY(q.exec("INSERT INTO block VALUES ('abc')"));
    QVERIFY(q.exec("INSERT INTO cd_relatorios (cubo, `sql`) VALUES ('c', 'linha1\\nlinha2 \\'x\\'')"));
    db.commit();
    const auto antes = Contagens(db);
    QCOMPARE(TReturnString(TMySQL::Find()).Value, fFerramentas.path() + u'/');

    {
      TBackup backup;
      backup.SetConector(db);
      backup.SetLocal(fHome.filePath("Backup/copia.sql"));
      QVERIFY2(backup.Execute(true), qPrintable(backup.Erro()));
      // The server lists the key sequences among the tables.
      QCOMPARE(backup.QuantidadeTabelas(), 110 + int(TabelasComSequencia().size()));
    }

    QFile linhas(fFerramentas.filePath("cmdline.txt"));
    QVERIFY(linhas.open(QIODevice::ReadOnly));
    const QString cmdline = QString::fromUtf8(linhas.readAll());
    QVERIFY(cmdline.contains(QStringLiteral("--defaults-extra-file=")));
    QVERIFY(!cmdline.contains(fDb.Parametros().Senha));
    QVERIFY(cmdline.contains(fDb.Nome()));

    // Lost and made again empty: the restore fills the database it is connected to.
    // Dropped as the fixture drops, which waits out the files a cut statement leaves in the folder.
    q = QSqlQuery();
    FecharConexao(db);
    vztest::TestDb::ExecAdmin("DROP DATABASE `" + fDb.Nome() + u'`');
    vztest::TestDb::ExecAdmin("CREATE DATABASE `" + fDb.Nome() + u'`');
    db = AbrirConexao(fDb.Parametros());
    {
      TRestore restore;
      restore.SetConector(db);
      restore.SetArquivo(fHome.filePath("Backup/copia.sql"));
      QVERIFY2(restore.Execute(), qPrintable(restore.Erro()));
    }
    FecharConexao(db);

    db = AbrirConexao(fDb.Parametros());
    QCOMPARE(Contagens(db), antes);
    QCOMPARE(Valor(db, "SELECT nomeExibicao FROM acesso_operadores WHERE idOperador = 0").toString(), QStringLiteral("zero"));
    QCOMPARE(Valor(db, "SELECT getId('config_form')").toInt(), 1);
    FecharConexao(db);
    // No option file is left behind.
    QCOMPARE(QDir(QDir::tempPath()).entryList({"vz-client-*"}, QDir::Files), QStringList());
  }

  // A company's backup restored while connected to another company's database fills that one only.
  void restauraSoNoBancoConectado_data()
  {
    QTest::addColumn<bool>("antigo");
    QTest::newRow("dump as taken now") << false;
    QTest::newRow("old dump that creates and chooses its database") << true;
  }
  void restauraSoNoBancoConectado()
  {
    QFETCH(bool, antigo);
    const QString outro = fDb.Nome() + QStringLiteral("_b");
    vztest::TestDb::ExecAdmin("DROP DATABASE IF EXISTS `" + outro + u'`');
    vztest::TestDb::ExecAdmin("CREATE DATABASE `" + outro + u'`');
    QSqlDatabase a = AbrirConexao(fDb.Parametros());
    QSqlQuery qa(a);
    // A trigger whose name and body name its database, as the capture triggers do.
    QVERIFY(qa.exec("DROP TRIGGER IF EXISTS block_eco_tr"));
    QVERIFY(qa.exec("CREATE TRIGGER `" + fDb.Nome() + "`.`block_eco_tr` AFTER INSERT ON `" + fDb.Nome() +
                    "`.`block` FOR EACH ROW INSERT INTO `" + fDb.Nome() + "`.`cd_relatorios` (cubo, `sql`) "
                    "VALUES (NEW.serial, 'eco')"));
    const QString arquivo = fHome.filePath("Backup/empresa_a.sql");
    Copiar(a, arquivo);
    if (antigo)
      ComoDumpAntigo(arquivo, fDb.Nome());
    const auto copiados = Contagens(a);
    const int gatilhos = Gatilhos(a, fDb.Nome());
    // Company A goes on working after its backup.
    QVERIFY(qa.exec("INSERT INTO block VALUES ('depois')"));
    QVERIFY(a.commit());
    const auto deA = Contagens(a);

    QSqlDatabase b = AbrirConexao(vztest::TestDb::Parametros(outro));
    {
      TRestore restore;
      restore.SetConector(b);
      restore.SetArquivo(arquivo);
      QVERIFY2(restore.Execute(), qPrintable(restore.Erro()));
    }
    QCOMPARE(Contagens(b), copiados);
    QCOMPARE(Contagens(a), deA);
    QCOMPARE(Valor(a, "SELECT COUNT(*) FROM block WHERE serial = 'depois'").toInt(), 1);
    QCOMPARE(Gatilhos(a, fDb.Nome()), gatilhos);
    QCOMPARE(Gatilhos(b, outro), gatilhos);
    // The restored trigger works on the restored tables.
    QSqlQuery qb(b);
    QVERIFY(qb.exec("INSERT INTO block VALUES ('em b')"));
    QVERIFY(b.commit());
    QCOMPARE(Valor(b, "SELECT COUNT(*) FROM cd_relatorios WHERE cubo = 'em b'").toInt(), 1);
    QCOMPARE(Contagens(a), deA);

    QVERIFY(qa.exec("DROP TRIGGER block_eco_tr"));
    QVERIFY(qa.exec("DELETE FROM block"));
    QVERIFY(qa.exec("DELETE FROM cd_relatorios WHERE `sql` = 'eco'"));
    QVERIFY(a.commit());
    qa = QSqlQuery();
    qb = QSqlQuery();
    FecharConexao(a);
    FecharConexao(b);
    vztest::TestDb::ExecAdmin("DROP DATABASE `" + outro + u'`');
  }

  // A dump cut before its closing line is refused before anything is touched.
  void dumpSemFinalRecusado()
  {
    const QString outro = fDb.Nome() + QStringLiteral("_c");
    vztest::TestDb::ExecAdmin("DROP DATABASE IF EXISTS `" + outro + u'`');
    vztest::TestDb::ExecAdmin("CREATE DATABASE `" + outro + u'`');
    vztest::TestDb::ExecAdmin("CREATE TABLE `" + outro + "`.block (serial VARCHAR(50))");
    vztest::TestDb::ExecAdmin("INSERT INTO `" + outro + "`.block VALUES ('de c')");
    QSqlDatabase a = AbrirConexao(fDb.Parametros());
    const QString arquivo = fHome.filePath("Backup/cortado.sql");
    Copiar(a, arquivo);
    QFile f(arquivo);
    QVERIFY(f.resize(f.size() / 2));
    QSqlDatabase c = AbrirConexao(vztest::TestDb::Parametros(outro));
    const auto deA = Contagens(a);
    const auto deC = Contagens(c);
    QFile linhas(fFerramentas.filePath("cmdline.txt"));
    const qint64 execucoes = linhas.size();

    fOp->Limpar();
    {
      TRestore restore;
      restore.SetConector(c);
      restore.SetArquivo(arquivo);
      QVERIFY(!restore.Execute());
    }
    QCOMPARE(fOp->Textos({"Mensagem"}),
             QStringList{"Falha ao restaurar o banco de dados.\rO arquivo de backup está incompleto e não foi restaurado."});
    QCOMPARE(fOp->Ultima().titulo, QStringLiteral("Restore"));
    QCOMPARE(linhas.size(), execucoes); // the tool never ran
    QCOMPARE(Contagens(a), deA);
    QCOMPARE(Contagens(c), deC);

    // Connected to no database, a restore has nowhere to go: refused the same way.
    QSqlDatabase nenhum = AbrirConexao(vztest::TestDb::Parametros(QString()));
    {
      TRestore restore;
      restore.SetConector(nenhum);
      restore.SetArquivo(fHome.filePath("Backup/empresa_a.sql"));
      QVERIFY(!restore.Execute());
    }
    QCOMPARE(linhas.size(), execucoes);
    FecharConexao(nenhum);
    FecharConexao(a);
    FecharConexao(c);
    vztest::TestDb::ExecAdmin("DROP DATABASE `" + outro + u'`');
  }

  // A dump that the server stops in its middle (a statement it refuses, as a damaged file gives)
  // leaves the receiving database as it was, and says so.
  void dumpInterrompidoNaoAltera()
  {
    const QString outro = fDb.Nome() + QStringLiteral("_d");
    BancoComUmaLinha(outro);
    QSqlDatabase a = AbrirConexao(fDb.Parametros());
    const QString arquivo = fHome.filePath("Backup/interrompido.sql");
    Copiar(a, arquivo);
    InserirNoMeio(arquivo, "INSERT INTO `tabela_que_nao_existe` VALUES (1);");
    QSqlDatabase d = AbrirConexao(vztest::TestDb::Parametros(outro));
    const auto deA = Contagens(a);
    const auto deD = Contagens(d);

    fOp->Limpar();
    {
      TRestore restore;
      restore.SetConector(d);
      restore.SetArquivo(arquivo);
      QVERIFY(!restore.Execute());
    }
    const QStringList mensagens = fOp->Textos({"Mensagem"});
    QCOMPARE(mensagens.size(), 1);
    QVERIFY2(mensagens.first().startsWith(QStringLiteral(
                 "Falha ao restaurar o banco de dados.\rO backup não pôde ser restaurado e o banco de dados não foi alterado.\r")),
             qPrintable(mensagens.first()));
    QVERIFY2(mensagens.first().contains(QStringLiteral("tabela_que_nao_existe")), qPrintable(mensagens.first()));
    const QString deDestino = Valor(d, "SELECT serial FROM block").toString();
    d.rollback();
    QCOMPARE(deDestino, "de " + outro);
    QCOMPARE(Contagens(d), deD);
    QCOMPARE(Contagens(a), deA);
    QCOMPARE(Rascunhos(fDb.Nome()), QStringList());
    QVERIFY(QFile::exists(arquivo));
    FecharConexao(a);
    FecharConexao(d);
    vztest::TestDb::ExecAdmin("DROP DATABASE `" + outro + u'`');
  }

  // A dump whose statements reach another database is refused before the tool runs; naming one
  // inside a text is only data.
  void dumpDeOutroBancoRecusado_data()
  {
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("chooses another") << QByteArray("USE `%1`;") << true;
    QTest::newRow("creates another") << QByteArray("CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%1_novo`;") << true;
    QTest::newRow("drops another") << QByteArray("DROP DATABASE IF EXISTS `%1`;") << true;
    QTest::newRow("writes into another") << QByteArray("INSERT INTO `%1`.`block` VALUES ('invasao');") << true;
    QTest::newRow("unquoted, spaced") << QByteArray("DELETE FROM %1 . block;") << true;
    QTest::newRow("system database") << QByteArray("/*!40000 UPDATE mysql.`user` SET User = User WHERE 0 = 1 */;") << true;
    QTest::newRow("named in a text") << QByteArray("INSERT INTO `block` VALUES ('`%1`.`block` e %1.block');") << false;
  }
  void dumpDeOutroBancoRecusado()
  {
    QFETCH(QByteArray, linha);
    QFETCH(bool, recusado);
    const QString alheio = fDb.Nome() + QStringLiteral("_e");
    const QString destino = fDb.Nome() + QStringLiteral("_f");
    for (const QString &b : {alheio, destino})
      BancoComUmaLinha(b);
    vztest::TestDb::ExecAdmin("DROP DATABASE IF EXISTS `" + alheio + "_novo`");
    QSqlDatabase a = AbrirConexao(fDb.Parametros());
    const QString arquivo = fHome.filePath("Backup/alheio.sql");
    Copiar(a, arquivo);
    InserirNoMeio(arquivo, QString::fromUtf8(linha).arg(alheio).toUtf8());
    QSqlDatabase e = AbrirConexao(vztest::TestDb::Parametros(alheio));
    QSqlDatabase f = AbrirConexao(vztest::TestDb::Parametros(destino));
    const auto deE = Contagens(e);
    const auto deF = Contagens(f);
    QFile linhas(fFerramentas.filePath("cmdline.txt"));
    const qint64 execucoes = linhas.size();

    fOp->Limpar();
    bool ok = false;
    {
      TRestore restore;
      restore.SetConector(f);
      restore.SetArquivo(arquivo);
      ok = restore.Execute();
    }
    const QString deAlheio = Valor(e, "SELECT serial FROM block").toString();
    e.rollback();
    QCOMPARE(deAlheio, "de " + alheio);
    QCOMPARE(Contagens(e), deE);
    if (recusado) {
      QVERIFY(!ok);
      const QStringList mensagens = fOp->Textos({"Mensagem"});
      QCOMPARE(mensagens.size(), 1);
      QVERIFY2(mensagens.first().startsWith(QStringLiteral("Falha ao restaurar o banco de dados.\rO arquivo de backup faz "
                                                           "referência a outro banco de dados (")),
               qPrintable(mensagens.first()));
      QVERIFY2(mensagens.first().endsWith(QStringLiteral(") e não foi restaurado.")), qPrintable(mensagens.first()));
      QCOMPARE(linhas.size(), execucoes); // the tool never ran
      QCOMPARE(Contagens(f), deF);
    } else {
      QVERIFY2(ok, qPrintable(fOp->Textos({"Mensagem"}).join(u'\n')));
      const int dados = Valor(f, "SELECT COUNT(*) FROM block WHERE serial LIKE '%" + alheio + "%'").toInt();
      f.rollback();
      QCOMPARE(dados, 1);
    }
    const int novos = Valor(a, "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" + alheio + "_novo'").toInt();
    a.rollback();
    QCOMPARE(novos, 0);
    QCOMPARE(Rascunhos(fDb.Nome()), QStringList());
    FecharConexao(a);
    FecharConexao(e);
    FecharConexao(f);
    for (const QString &b : {alheio, destino})
      vztest::TestDb::ExecAdmin("DROP DATABASE `" + b + u'`');
  }

  void pastaInacessivelFalha()
  {
    QFile arquivo(fHome.filePath("um-arquivo"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    fOp->Limpar();
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    auto backupPtr = std::make_unique<TBackup>();
    TBackup &backup = *backupPtr;
    backup.SetConector(db);
    const QString destino = fHome.filePath("um-arquivo/sub/copia.sql");
    backup.SetLocal(destino);
    QVERIFY(!backup.Execute(true));
    QVERIFY(!QFile::exists(destino));
    const QStringList mensagens = fOp->Textos({"Mensagem", "MensagemTempo"});
    QCOMPARE(mensagens.size(), 1);
    QVERIFY(mensagens.first().startsWith(QStringLiteral("Falha no backup do banco de dados.")));

    // The tool itself fails (unknown database): the partial file is removed and reported.
    backup.SetDataBase(QStringLiteral("nao_existe_mesmo"));
    backup.SetLocal(fHome.filePath("Backup/falha.sql"));
    QVERIFY(!backup.Execute(false));
    QVERIFY(!QFile::exists(fHome.filePath("Backup/falha.sql")));
    QVERIFY(backup.Erro().contains(QStringLiteral("nao_existe_mesmo")));
    backupPtr.reset();
    FecharConexao(db);
  }

  void dumpTruncadoFalha()
  {
    // A tool that ends well but leaves a dump without its closing line.
    QTemporaryDir falsa;
    QFile f(falsa.filePath("mariadb-dump"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --result-file=*) echo '-- MariaDB dump' > \"${a#--result-file=}\";; "
            "esac; done\nexit 0\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TMySQL::SetPastaFerramentas(falsa.path());
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    bool ok = true;
    {
      TBackup backup;
      backup.SetConector(db);
      backup.SetLocal(fHome.filePath("Backup/truncado.sql"));
      ok = backup.Execute(false);
    }
    FecharConexao(db);
    TMySQL::SetPastaFerramentas(fFerramentas.path());
    QVERIFY(!ok);
    QVERIFY(!QFile::exists(fHome.filePath("Backup/truncado.sql")));
  }

  void backupAntesDaAtualizacaoUmaVezPorVersao()
  {
    const QString arquivo = fHome.filePath("Backup/" + fDb.Nome() + "_v" + VersaoPrograma().section(u'.', 3) + ".sql");
    QFile::remove(arquivo);
    // The switch is the chosen company's configuration file.
    SetArquivoConfiguracao(fHome.filePath("VRZM.cfg"));
    ConfigIni = TConfigIni::GetInstance();
    ConfigIni->SetBackupAutomatico(false);
    for (int vez = -1; vez < 2; ++vez) {
      QSqlDatabase app = ConexaoConfigurada(fDb.Nome());
      QVERIFY(app.open());
      {
        TDefVRZM def(app, false);
        def.CriarBD();
      }
      app.close();
      if (vez < 0) {
        QVERIFY(!QFile::exists(arquivo));
        ConfigIni->SetBackupAutomatico(true);
        continue;
      }
      QVERIFY(QFile::exists(arquivo));
      if (vez == 0) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("marca");
      }
    }
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("marca"));
  }

  void semFerramentas()
  {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir vazia;
    TMySQL::SetPastaFerramentas(vazia.path());
    qputenv("PATH", vazia.path().toUtf8());
    bool desligou = false;
    DefinirDesligarBackupAutomatico([&desligou] { desligou = true; });
    fOp->Limpar();
    TBackup backup;
    backup.SetLocal(fHome.filePath("x.sql"));
    const bool ok = backup.Execute(false);
    qputenv("PATH", path);
    TMySQL::SetPastaFerramentas(fFerramentas.path());
    DefinirDesligarBackupAutomatico(nullptr);
    QVERIFY(!ok);
    QVERIFY(desligou);
    QCOMPARE(fOp->Textos({"Mensagem", "MensagemTempo"}), QStringList());
  }
};

VZ_TEST(TestBackupRestore)
#include "tst_BackupRestore.moc"

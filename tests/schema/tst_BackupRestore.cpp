#include "ApoioSchema.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/Sistema.h"
#include "schema/BackupRestore.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QMap<QString, int> Contagens(QSqlDatabase &db)
{
  QMap<QString, int> r;
  QSqlQuery t(db);
  t.exec("SHOW TABLES");
  while (t.next())
    r.insert(t.value(0).toString(), Valor(db, "SELECT COUNT(*) FROM `" + t.value(0).toString() + u'`').toInt());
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
    ConstruirSchema(fDb.Nome(), false);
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
      QCOMPARE(backup.QuantidadeTabelas(), 93);
    }

    QFile linhas(fFerramentas.filePath("cmdline.txt"));
    QVERIFY(linhas.open(QIODevice::ReadOnly));
    const QString cmdline = QString::fromUtf8(linhas.readAll());
    QVERIFY(cmdline.contains(QStringLiteral("--defaults-extra-file=")));
    QVERIFY(!cmdline.contains(fDb.Parametros().Senha));
    QVERIFY(cmdline.contains(fDb.Nome()));

    QVERIFY(q.exec("DROP DATABASE `" + fDb.Nome() + u'`'));
    q = QSqlQuery();
    FecharConexao(db);
    db = AbrirConexao(vztest::TestDb::Parametros(QString()));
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

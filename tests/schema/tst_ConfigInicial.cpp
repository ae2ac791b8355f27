#include "support/ApoioSchema.h"
#include "foundation/Configuracoes.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>

class TestConfigInicial : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    QDir(fHome.path()).mkpath("Schemas");
    fDb.Apagar();
    ConstruirSchema(fDb.Nome(), false);
  }
  void cleanupTestCase() { TDefVRZM::DefinirProtecaoSegredo(nullptr); }

  void primeiraInstalacaoSoUmaVez()
  {
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    TEmailPadrao email{"envio@exemplo.com.br", "envio", "s3gredo", "smtp.exemplo.com.br"};
    TDefVRZM::ConfigInicial(db, email);
    db.rollback(); // ConfigInicial committed its rows
    QCOMPARE(GetConfig("InfoGeral", "tpEmissao", QString(), db).toString(), QStringLiteral("1"));
    QCOMPARE(GetConfig("InfoGeral", "BloquearEstoqueNegativo", QString(), db).toString(), QStringLiteral("True"));
    QCOMPARE(GetConfig("NFe", "pastaSchemas", QString(), db).toString(), QString(fHome.path() + "/Schemas/"));
    QCOMPARE(GetConfig("Email", "NomeRemetente", QString(), db).toString(), QStringLiteral("Halvetra"));
    QCOMPARE(GetConfig("Email", "PortaEmail", QString(), db).toString(), QStringLiteral("587"));
    QCOMPARE(GetConfig("Email", "ServidorSMTP", QString(), db).toString(), QStringLiteral("smtp.exemplo.com.br"));
    // Without the protection installed the password is not stored at all.
    QCOMPARE(GetConfig("Email", "SenhaEmail", QStringLiteral("<nada>"), db).toString(), QStringLiteral("<nada>"));

    SetConfig("Email", "NomeRemetente", QStringLiteral("Outro"), db, true);
    TDefVRZM::DefinirProtecaoSegredo([](const QString &s) { return QString(QStringLiteral("protegido:") + QString::number(s.size())); });
    TDefVRZM::ConfigInicial(db, email);
    QCOMPARE(GetConfig("Email", "NomeRemetente", QString(), db).toString(), QStringLiteral("Outro"));
    QCOMPARE(GetConfig("Email", "SenhaEmail", QStringLiteral("<nada>"), db).toString(), QStringLiteral("<nada>"));

    // A new installation with the protection in place stores only the protected form.
    QSqlQuery(db).exec("DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'EMAIL')");
    TDefVRZM::ConfigInicial(db, email);
    QCOMPARE(GetConfig("Email", "SenhaEmail", QString(), db).toString(), QStringLiteral("protegido:7"));
    FecharConexao(db);
  }
};

VZ_TEST(TestConfigInicial)
#include "tst_ConfigInicial.moc"

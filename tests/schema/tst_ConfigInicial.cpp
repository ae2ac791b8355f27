/*
 * Checks which settings the first-run configuration writes and that running it again leaves
 * existing ones alone. Both tests share one database prepared in initTestCase, and each opens and
 * closes a connection of its own. Their order matters: the second reads a cash plan it does not
 * create, then removes the setting groups to make the next call count as a first run.
 */
#include "support/ApoioSchema.h"
#include "foundation/Configuracoes.h"
#include "support/VzTest.h"

#include <QDir>
#include <QSqlQuery>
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
    // The folder has to exist: an installation without its own Schemas folder gets the path of the
    // shipped package, and the pastaSchemas check would fail.
    QDir(fHome.path()).mkpath("Schemas");
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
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
    // This protection returns only the length of its input, so the seven-character test password
    // becomes "protegido:7" and its plain text cannot pass the last check.
    TDefVRZM::DefinirProtecaoSegredo([](const QString &s) { return QString(QStringLiteral("protegido:") + QString::number(s.size())); });
    // The settings already exist, so this run must keep the changed sender name and must not add
    // the password left out the first time.
    TDefVRZM::ConfigInicial(db, email);
    QCOMPARE(GetConfig("Email", "NomeRemetente", QString(), db).toString(), QStringLiteral("Outro"));
    QCOMPARE(GetConfig("Email", "SenhaEmail", QStringLiteral("<nada>"), db).toString(), QStringLiteral("<nada>"));

    // A new installation with the protection in place stores only the protected form.
    QSqlQuery(db).exec("DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'EMAIL')");
    TDefVRZM::ConfigInicial(db, email);
    QCOMPARE(GetConfig("Email", "SenhaEmail", QString(), db).toString(), QStringLiteral("protegido:7"));
    FecharConexao(db);
  }

  // The first start leaves one cash plan, named by the restaurant's default plan; a database that
  // has plans of its own keeps them as they are.
  void planoVendasInicial()
  {
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    const auto linhas = [&db](const QString &sql) {
      QSqlQuery q(db);
      QStringList r;
      if (q.exec(sql))
        while (q.next())
          r << q.value(0).toString();
      return r.join(u'|');
    };
    // CONCAT_WS skips NULL values, so COALESCE keeps the place of intervalo: an empty one shows as
    // the two colons after 100.00. A second plan would add a "|" and fail the comparison.
    QCOMPARE(linhas(QStringLiteral("SELECT CONCAT_WS(':', nome, ativo, entradaMin, COALESCE(intervalo, ''), codTipoPgEnt, "
                                   "codTipoPgPar, baixarEntrada) FROM plano_vendas")),
             QStringLiteral("A VISTA:S:100.00::01:01:S"));
    QCOMPARE(GetConfig("VRZM", "PlanoVendasPadrao", QString(), db).toString(),
             linhas(QStringLiteral("SELECT idPlanoVenda FROM plano_vendas")));

    // With the settings gone but the plan kept, the next call meets a new configuration in a
    // database that already has a plan.
    QVERIFY(QSqlQuery(db).exec("DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'VRZM')"));
    QVERIFY(QSqlQuery(db).exec("UPDATE plano_vendas SET nome = 'CARTAO 2X', entradaMin = 0, intervalo = '30\\30'"));
    QVERIFY(db.commit());
    TDefVRZM::ConfigInicial(db, std::nullopt);
    QCOMPARE(linhas(QStringLiteral("SELECT nome FROM plano_vendas")), QStringLiteral("CARTAO 2X"));
    QCOMPARE(GetConfig("VRZM", "PlanoVendasPadrao", QStringLiteral("<nada>"), db).toString(), QStringLiteral("<nada>"));
    db.rollback();
    FecharConexao(db);
  }
};

VZ_TEST(TestConfigInicial)
#include "tst_ConfigInicial.moc"

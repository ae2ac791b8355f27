/*
 * Runs writes of several steps on the build's TMysql connection while a second connection keeps a
 * row lock in their way. Each data row carries an operation that returns its error as text,
 * whether the call throws or reports it in a result. The test reads the configuracoes rows as one
 * string before the lock is taken and again after the build's connection has ended, so a first
 * step that stayed behind would show as a difference.
 */
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "core/Exceptions.h"
#include "schema/Extras.h"
#include "schema/Mysql.h"
#include "support/VzTest.h"

#include <QTest>
#include <functional>

// What the build's connection writes, step by step, when another station holds one of its rows:
// the step that waits fails and what its steps wrote before goes with it, also once the build's
// connection ends.
using OperacaoConstrucao = std::function<QString(TMysql &)>;
Q_DECLARE_METATYPE(OperacaoConstrucao)

class TestUnidadesConstrucao : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  // The rows come back as one string ordered by chave, so a plain text comparison reveals a
  // changed value, a lost row or an added one.
  QString Versoes() const
  {
    return LinhasDeOutraEstacao(fDb.Parametros(), QStringLiteral("SELECT GROUP_CONCAT(CONCAT(chave, '=', valor) "
                                                                 "ORDER BY chave) FROM configuracoes"));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
  }
  void cleanupTestCase() { fDb.Apagar(); }

  void passoQueEsperaDesfazOsAnteriores_data()
  {
    QTest::addColumn<OperacaoConstrucao>("operacao");
    QTest::newRow("manutenção extra") << OperacaoConstrucao([](TMysql &m) {
      TExtras e(false);
      e.SetNome(QStringLiteral("teste"));
      e.SQLConsulta() << QStringLiteral("SELECT 1 AS v");
      e.SetCampoRetConsulta(QStringLiteral("v"));
      e.SetIgualdade(QStringLiteral("1"));
      *e.AddSQLExecucao() << QStringLiteral("UPDATE `:schema`.configuracoes SET valor = '9.9.9.9' "
                                            "WHERE chave = 'VERSAOATUAL'");
      *e.AddSQLExecucao() << QStringLiteral("UPDATE `:schema`.configuracoes SET valor = '99' WHERE chave = 'VERSAO_BD'");
      try {
        m.ExecutaExtras(e);
      } catch (const std::exception &erro) {
        return ExceptionMessage(erro);
      }
      return QString();
    });
    QTest::newRow("versões zeradas") << OperacaoConstrucao([](TMysql &m) {
      return m.ZeraVersaoTabela({QStringLiteral("vendas")}).Mensage;
    });
  }
  void passoQueEsperaDesfazOsAnteriores()
  {
    QFETCH(OperacaoConstrucao, operacao);
    QSqlDatabase &outra = fDb.Conexao();
    QVERIFY(Executar(outra, QStringLiteral("DROP TABLE IF EXISTS configuracoes")));
    // The index on chave lets an UPDATE that filters by chave alone reach its row without scanning
    // the table; a scan in InnoDB could also stop at the held row during the first step.
    QVERIFY(Executar(outra, QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, "
                                           "chave VARCHAR(50) NOT NULL, valor VARCHAR(500) NOT NULL, "
                                           "PRIMARY KEY (grupo, chave), KEY ix_chave (chave)) ENGINE=InnoDB")));
    QVERIFY(Executar(outra, QStringLiteral("INSERT INTO configuracoes VALUES ('MYSQL', 'VERSAOATUAL', '1.2.3.4'), "
                                           "('MYSQL', 'VERSAO_BD', '7'), ('MYSQL', 'VERSAO_BD_vendas', '3')")));
    outra.commit();
    const QString antes = Versoes();
    QCOMPARE(antes, QStringLiteral("VERSAOATUAL=1.2.3.4,VERSAO_BD=7,VERSAO_BD_vendas=3"));

    // Another station holds the row the second step writes; the build's session gives up on it
    // after the server's lock wait.
    QVERIFY(Executar(outra, QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' "
                                           "AND chave = 'VERSAO_BD' FOR UPDATE")));
    const TParametrosConexao p = fDb.Parametros();
    {
      TMysql mysql(p.Host, p.Usuario, p.Senha, p.Porta);
      mysql.SetNome(fDb.Nome());
      {
        // This handle is a copy, and the block drops it before Finish ends the connection.
        QSqlDatabase construcao = mysql.Conexao();
        // One second replaces InnoDB's default of 50, and only for this session.
        QVERIFY(Executar(construcao, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
      }
      const QString erro = operacao(mysql);
      QVERIFY2(erro.contains(QStringLiteral("Lock wait timeout")), qPrintable(erro));
      // The build's connection ends as it does after a failed build.
      mysql.Finish();
    }
    outra.rollback();
    QCOMPARE(Versoes(), antes);
  }
};

VZ_TEST(TestUnidadesConstrucao)
#include "tst_UnidadesConstrucao.moc"

#include "core/IniFile.h"
#include "core/Validadores.h"
#include "core/Instalacao.h"
#include "schema/DefVRZM.h"
#include "schema/tables/UDefEmpresa.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The company of a new installation comes from the installation file and is written once.
class TstEmpresaInstalacao : public QObject
{
  Q_OBJECT

  vztest::TestDb fDb;
  QTemporaryDir fHome;
  QSqlDatabase &Con() { return fDb.Conexao(); }

  void Empresa(const QString &razao, const QString &fantasia, const QString &cnpj)
  {
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(u"Empresa"_s, u"RazaoSocial"_s, razao);
    ini.WriteString(u"Empresa"_s, u"NomeFantasia"_s, fantasia);
    ini.WriteString(u"Empresa"_s, u"CNPJ"_s, cnpj);
    ini.Gravar();
  }
  void Construir()
  {
    Con().commit();
    TDefVRZM(Con(), false).CriarBD();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    qputenv("VZ_HOME", fHome.path().toUtf8());
    // Quotes, a backslash and the schema placeholder reach the row as typed.
    Empresa(u"PADARIA D'OURO \\ :schema LTDA"_s, u"PÃO D'OURO"_s, u"11.222.333/0001-81"_s);
    fDb.Criar();
    Construir();
  }
  void cleanupTestCase()
  {
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
    qunsetenv("VZ_HOME");
  }

  void primeiraConstrucao()
  {
    QCOMPARE(Linhas(Con(), "SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"),
             u"PADARIA D'OURO \\ :schema LTDA:PÃO D'OURO:11222333000181"_s);
    Con().commit();
  }

  // The placeholder company that the run script writes off a terminal passes the settings' check,
  // so the first save of the settings is not refused for it.
  void cnpjProvisorioValido()
  {
    QFile run(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/scripts/run"_s);
    QVERIFY(run.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch m =
        QRegularExpression(u"\\bcnpj=\"(\\d+)\""_s).match(QString::fromUtf8(run.readAll()));
    QVERIFY(m.hasMatch());
    QVERIFY(CNPJValido(m.captured(1)));
    QVERIFY(CNPJValido(Linhas(Con(), "SELECT cnpj FROM empresa")));
    Con().commit();
  }

  // A later build (an upgrade, another station's first start) keeps the company the shop has.
  void escritaUmaVez()
  {
    Empresa(u"OUTRA EMPRESA"_s, u"OUTRA"_s, u"99.888.777/0001-66"_s);
    Construir();
    QCOMPARE(Linhas(Con(), "SELECT COUNT(*), MIN(razaoSocial) FROM empresa"), u"1:PADARIA D'OURO \\ :schema LTDA"_s);
    Con().commit();
  }
  // At each start, each value the company row still holds as its placeholder takes the file's; a
  // CNPJ that is not valid is refused, naming the file and the key, and the placeholder stays.
  void cadaValorDoArquivo_data()
  {
    QTest::addColumn<QString>("antes"); // razão social:nome fantasia:CNPJ of the row
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<bool>("recusado");
    const QString ph = u"EMPRESA A INFORMAR:EMPRESA A INFORMAR:11222333000181"_s;
    QTest::newRow("os nomes antes do CNPJ") << ph << u"MERCADO UM LTDA:MERCADO UM:11.222.333/0001-81"_s
                                           << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s << false;
    QTest::newRow("o CNPJ depois dos nomes") << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s
                                            << u"OUTRO NOME:OUTRO:11.444.777/0001-61"_s
                                            << u"MERCADO UM LTDA:MERCADO UM:11444777000161"_s << false;
    QTest::newRow("dígito errado") << ph << u"MERCADO UM LTDA:MERCADO UM:12.345.678/0001-96"_s
                                   << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s << true;
    QTest::newRow("curto") << ph << u"MERCADO UM LTDA:MERCADO UM:1234567800019"_s
                           << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s << true;
    QTest::newRow("letra onde vai dígito") << ph << u"MERCADO UM LTDA:MERCADO UM:12345678000I95"_s
                                           << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s << true;
    QTest::newRow("alfanumérico") << ph << u"MERCADO UM LTDA:MERCADO UM:12.abc.345/01de-35"_s
                                  << u"MERCADO UM LTDA:MERCADO UM:12ABC34501DE35"_s << false;
    QTest::newRow("alfanumérico com dígito errado") << ph << u"MERCADO UM LTDA:MERCADO UM:12.ABC.345/01DE-53"_s
                                                    << u"MERCADO UM LTDA:MERCADO UM:11222333000181"_s << true;
    QTest::newRow("empresa já informada") << u"MERCADO UM LTDA:MERCADO UM:11444777000161"_s
                                          << u"OUTRO NOME:OUTRO:12.abc.345/01de-53"_s
                                          << u"MERCADO UM LTDA:MERCADO UM:11444777000161"_s << false;
  }
  void cadaValorDoArquivo()
  {
    QFETCH(QString, antes);
    QFETCH(QString, arquivo);
    QFETCH(QString, depois);
    QFETCH(bool, recusado);
    const QStringList a = antes.split(u':');
    QSqlQuery q(Con());
    q.prepare(u"UPDATE empresa SET razaoSocial = ?, nomeFantasia = ?, cnpj = ?"_s);
    for (const QString &v : a)
      q.addBindValue(v);
    QVERIFY(q.exec());
    Con().commit();
    const QStringList f = arquivo.split(u':');
    Empresa(f[0], f[1], f[2]);
    const TEmpresaInstalacao r = AssumirEmpresaInstalacao(Con());
    Con().commit();
    QCOMPARE(Linhas(Con(), "SELECT razaoSocial, nomeFantasia, cnpj FROM empresa"), depois);
    Con().commit();
    if (recusado)
      QVERIFY2(r.recusa.contains(u"\""_s + f[2] + u"\" da chave CNPJ da seção [Empresa] do arquivo "_s + ArquivoInstalacao()),
               qPrintable(r.recusa));
    else
      QCOMPARE(r.recusa, QString());
  }
};

VZ_TEST(TstEmpresaInstalacao)
#include "tst_EmpresaInstalacao.moc"

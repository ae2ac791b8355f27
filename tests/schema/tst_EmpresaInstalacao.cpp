#include "core/IniFile.h"
#include "core/Validadores.h"
#include "core/Instalacao.h"
#include "schema/DefVRZM.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QFile>
#include <QRegularExpression>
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
};

VZ_TEST(TstEmpresaInstalacao)
#include "tst_EmpresaInstalacao.moc"

#include "foundation/ConfigIni.h"
#include "foundation/BaseConfig.h"
#include "foundation/DM1.h"
#include "foundation/IniFile.h"
#include "foundation/Instalacao.h"
#include "foundation/Sistema.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "schema/DefVRZM.h"
#include "shell/screens/Programa.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using vztest::TestDb;

class TestPrograma : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QString fBanco;

  void Reiniciar()
  {
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    TControleCaixa::ResetInstanceForTests();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fBanco = TestDb::NomeDoBanco();
    TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fBanco + u'`');
    TIniFile ini(ArquivoInstalacao());
    TestDb::EscreverConexaoPadrao(ini, fBanco, TestDb::Parametros(QString()).Porta);
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@exemplo.com.br"));
    ini.WriteString(QStringLiteral("EmailPadrao"), QStringLiteral("SenhaEmail"), QStringLiteral("segredo-do-email"));
    ini.Gravar();
  }

  void cleanupTestCase()
  {
    Reiniciar();
    if (TestDb::Disponivel())
      TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fBanco + u'`');
  }

  void primeiraPartidaChegaAJanelaPrincipal()
  {
    DialogosRoteiro::Guarda op;
    {
      TDM1 dm;
      auto principal = IniciarPrograma(dm);
      QVERIFY2(principal, qPrintable(op->Ultima().texto));
      principal->resize(1100, 700);
      principal->show();
      QVERIFY(QTest::qWaitForWindowExposed(principal.get()));
      QVERIFY(principal->findChild<QMdiArea *>(QStringLiteral("MDIClient")));
      QVERIFY(principal->findChild<QStatusBar *>(QStringLiteral("StatusBar1")));
      QCOMPARE(MDI()->Area(), principal->AreaMDI());
      QVERIFY(!principal->findChild<QWidget *>(QStringLiteral("frmAbertura")));
      const QString arquivo = QDir(vztest::ArtifactDir()).filePath(QStringLiteral("janela-principal.png"));
      QVERIFY(principal->grab().save(arquivo));

      // The new installation's settings hold the mail password sealed, never in clear.
      QSqlQuery q(dm.FDConnection());
      QVERIFY(q.exec(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo='EMAIL' AND chave='SENHAEMAIL'")));
      QVERIFY(q.next());
      QVERIFY(!q.value(0).toString().isEmpty());
      QVERIFY(!q.value(0).toString().contains(QStringLiteral("segredo")));
    }
    QVERIFY(op->Chamadas(QStringLiteral("Mensagem")).isEmpty());
  }

  void segundaPartidaSemAtualizacao()
  {
    Reiniciar();
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    {
      QSqlDatabase db = AbrirConexao(TestDb::Parametros(fBanco));
      QCOMPARE(VerificarVersaoBD(CodigoProduto(), db, TDefVRZM::VersaoBDPrograma()), 0);
      FecharConexao(db);
    }
    auto principal = IniciarPrograma(dm);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));
  }
};
VZ_TEST(TestPrograma)

#include "tst_Programa.moc"

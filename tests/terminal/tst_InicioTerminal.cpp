#include "ApoioTerminal.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/SerialMaquina.h"
#include "monitors/terminal/InstanciaUnica.h"
#include "monitors/terminal/screens/UfrmQuorvel.h"
#include "qmc/web/DeliveryManipulator.h"
#include "shell/VerificacaoBanco.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The monitor's start: the company's database as it is (never its schema), this machine's update
// lock released, a cancelled company choice, and one monitor per machine.
class TestInicioTerminal : public QObject
{
  Q_OBJECT
  ApoioTerminal f;

  std::unique_ptr<TDM1> Iniciar(bool escolher, int *finalizacoes)
  {
    TIniFile ini(ArquivoInstalacao());
    vztest::TestDb::EscreverConexaoPadrao(ini, f.Db.Nome(), vztest::TestDb::Parametros(QString()).Porta);
    ini.Gravar();
    auto dm = std::make_unique<TDM1>();
    dm->EscolherEmpresa = [escolher](QString &escolha) {
      escolha.clear();
      return escolher;
    };
    dm->Finalizar = [finalizacoes] { ++*finalizacoes; };
    ChkBancoTerminal(*dm);
    return dm;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Preparar(); }
  void cleanup()
  {
    TDeliveryManipulator::DeleteInstance();
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
  }

  void versoesDoBanco_data()
  {
    QTest::addColumn<QString>("versao");
    QTest::newRow("mais antiga") << u"1.0.0.1"_s;
    QTest::newRow("mais nova") << u"99.0.0.1"_s;
  }
  void versoesDoBanco()
  {
    QFETCH(QString, versao);
    f.Configurar(u"VersaoAtual"_s, versao);
    QVERIFY(Executar(f.Outra, u"DELETE FROM block"_s));
    QVERIFY(Executar(f.Outra, u"INSERT INTO block (serial) VALUES ('"_s + GetSerialMaquina() + u"')"_s));
    QVERIFY(f.Outra.commit());
    DialogosRoteiro::Guarda op;
    int fim = 0;
    auto dm = Iniciar(true, &fim);
    QVERIFY2(dm->ConexaoOk(), qPrintable(op->Ultima().texto));
    QCOMPARE(fim, 0);
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(f.L(u"SELECT valor FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'VersaoAtual'"_s), versao);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM block"_s), u"0"_s);

    // The monitor works on it: a bill request is printed (the printer set in the file it chose).
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    ConfigIni = TConfigIni::GetInstance();
    f.Ocupada(12, 700);
    QVERIFY(Executar(f.Outra, u"INSERT INTO impressao_conferencia (idQmc) VALUES (12)"_s) && f.Outra.commit());
    TfrmQuorvel janela;
    janela.FormCreate(dm->FDConnection());
    janela.Conferencia()->Tick();
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    QCOMPARE(f.Previas(), 1);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void outraMaquinaMantemTrava()
  {
    QVERIFY(Executar(f.Outra, u"DELETE FROM block"_s));
    QVERIFY(Executar(f.Outra, u"INSERT INTO block (serial) VALUES ('OUTRA-MAQUINA')"_s) && f.Outra.commit());
    DialogosRoteiro::Guarda op;
    int fim = 0;
    auto dm = Iniciar(true, &fim);
    QCOMPARE(f.L(u"SELECT serial FROM block"_s), u"OUTRA-MAQUINA"_s);
    QVERIFY(Executar(f.Outra, u"DELETE FROM block"_s) && f.Outra.commit());
  }

  void escolhaCancelada()
  {
    DialogosRoteiro::Guarda op;
    int fim = 0;
    auto dm = Iniciar(false, &fim);
    QVERIFY(!dm->ConexaoOk());
    QVERIFY(!dm->FDConnection().isOpen());
    QCOMPARE(fim, 0);
    // The window is made all the same, silently, and its queue finds no database.
    TfrmQuorvel janela;
    janela.FormCreate(dm->FDConnection());
    janela.Conferencia()->Tick();
    QVERIFY(op->Chamadas().isEmpty());
  }

  void segundaInstanciaTerminaLogo()
  {
    QTemporaryDir execucao;
    const QByteArray antigo = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao.path()));
    {
      const std::unique_ptr<QLockFile> primeira = TravarInstanciaMonitor();
      QVERIFY(primeira);
      QVERIFY(!TravarInstanciaMonitor());
      QProcess segunda;
      segunda.start(QCoreApplication::applicationDirPath() + u"/Quorvel"_s, {});
      QVERIFY(segunda.waitForFinished(10000));
      QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
      QCOMPARE(segunda.exitCode(), 0);
    }
    // Gone with the first: the next start may run.
    QVERIFY(TravarInstanciaMonitor());
    qputenv("XDG_RUNTIME_DIR", antigo);
  }
};

VZ_TEST(TestInicioTerminal)
#include "tst_InicioTerminal.moc"

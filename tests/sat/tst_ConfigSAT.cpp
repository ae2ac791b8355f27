// The SAT settings (configuration file and settings table) and the driver factory built on them.
#include "data/EmpresaAtual.h"
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/SatFactory.h"
#include "fiscal/sat/SatIntegrador.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/LogErro.h"
#include "sat/ApoioBancoSAT.h"
#include "sat/ApoioSAT.h"
#include "support/ApoioErros.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

class TestConfigSAT : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;
  ApoioBancoSAT fBanco;
  config::TSatConfig &S() { return TConfigSATBlo::GetInstance()->fSat; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fApoio.Preparar();
    fBanco.Abrir();
  }
  void cleanupTestCase()
  {
    fBanco.Fechar();
    fApoio.Encerrar();
  }
  void init()
  {
    fBanco.LimparConfig();
    QFile::remove(ArquivoConfiguracao());
    TConfigSATBlo::DeleteInstance();
  }

  void padroes_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("padrao");
    QTest::newRow("Sat_EquipamentoSAT") << "EquipamentoSAT" << "0";
    QTest::newRow("Sat_Modelo") << "Modelo" << "1";
    QTest::newRow("Sat_NomeDll") << "NomeDLL" << "{home}libsat.so";
    QTest::newRow("Sat_ArqLog") << "ArqLog" << "{home}Log/Sat.txt";
    QTest::newRow("Sat_IntegradorInput") << "IntegradorInput" << "{home}Integrador/Input/";
    QTest::newRow("Sat_IntegradorOutput") << "IntegradorOutput" << "{home}Integrador/Output/";
    QTest::newRow("Sat_TpAmb") << "TpAmb" << "1";
    QTest::newRow("Sat_RegTrib") << "RegTrib" << "0";
    QTest::newRow("Sat_RegTribIssqn") << "RegTribIssqn" << "5";
    QTest::newRow("Sat_IndRateio") << "IndRateioIssqn" << "0";
    QTest::newRow("Sat_DiretorioXML") << "DiretorioXML" << "{home}";
    QTest::newRow("Sat_CodAtiv") << "CodigoAtivacao" << "";
    QTest::newRow("Sat_versaoDadosEnt") << "versaoDadosEnt" << "0.08";
    QTest::newRow("Rede_Senha") << "Rede.senha" << "";
  }
  void padroes()
  {
    QFETCH(QString, valor);
    QFETCH(QString, padrao);
    config::TSatConfig &s = S();
    const QMap<QString, std::function<QString()>> getters = {
      {"EquipamentoSAT", [&] { return QString::number(s.EquipamentoSAT()); }},
      {"Modelo", [&] { return QString::number(s.Modelo()); }},
      {"NomeDLL", [&] { return s.NomeDLL(); }},
      {"ArqLog", [&] { return s.ArqLog(); }},
      {"IntegradorInput", [&] { return s.IntegradorInput(); }},
      {"IntegradorOutput", [&] { return s.IntegradorOutput(); }},
      {"TpAmb", [&] { return QString::number(s.TpAmb()); }},
      {"RegTrib", [&] { return QString::number(s.RegTrib()); }},
      {"RegTribIssqn", [&] { return QString::number(s.RegTribIssqn()); }},
      {"IndRateioIssqn", [&] { return QString::number(int(s.IndRateioIssqn())); }},
      {"DiretorioXML", [&] { return s.DiretorioXML(); }},
      {"CodigoAtivacao", [&] { return s.CodigoAtivacao(); }},
      {"versaoDadosEnt", [&] { return s.versaoDadosEnt(); }},
      {"Rede.senha", [&] { return s.Rede.senha(); }}};
    QCOMPARE(getters.value(valor)(), QString(padrao).replace(QStringLiteral("{home}"), PastaPrograma()));
  }

  void semCacheEGravacaoImediata()
  {
    config::TSatConfig &s = S();
    s.SetEquipamentoSAT(2);
    s.SetTpAmb(0);
    s.SetversaoDadosEnt(QStringLiteral("0.08"));
    QCOMPARE(s.EquipamentoSAT(), 2);
    QCOMPARE(s.TpAmb(), 0);
    // Another writer (another station, the settings form) is seen at the next read.
    TBaseConfig outro;
    outro.GravarValor(QStringLiteral("SAT"), QStringLiteral("Sat_EquipamentoSAT"), 1);
    QCOMPARE(s.EquipamentoSAT(), 1);
    QSqlDatabase outra = AbrirConexao(TestDbParametros());
    QSqlQuery q(outra);
    QVERIFY(q.exec(QStringLiteral("UPDATE configuracoes SET valor = '0.07' WHERE grupo = 'SAT' AND chave = 'SAT_VERSAODADOSENT'")));
    QVERIFY(q.exec(QStringLiteral("COMMIT")));
    FecharConexao(outra);
    QCOMPARE(s.versaoDadosEnt(), QStringLiteral("0.07"));
    Confirmar(TConnectionFactory::GetInstance());
  }

  void pastasDoWindowsNormalizadas()
  {
    TBaseConfig outro;
    outro.GravarValor(QStringLiteral("sat"), QStringLiteral("Sat_IntegradorInput"), QStringLiteral("C:\\Integrador\\Input\\"));
    outro.GravarValor(QStringLiteral("sat"), QStringLiteral("Sat_IntegradorOutput"), QStringLiteral("/srv/mfe/saida"));
    QCOMPARE(S().IntegradorInput(), PastaPrograma() + QStringLiteral("Integrador/Input/"));
    QCOMPARE(S().IntegradorOutput(), QStringLiteral("/srv/mfe/saida/"));
  }

  void segredosSeladosForaDosLogs()
  {
    config::TSatConfig &s = S();
    const QStringList segredos = {QStringLiteral("ativacao-7391"), QStringLiteral("wifi-5521"),
                                  QStringLiteral("pppoe-8832"), QStringLiteral("proxy-6610")};
    s.SetCodigoAtivacao(segredos[0]);
    s.Rede.Setcodigo(segredos[1]);
    s.Rede.Setsenha(segredos[2]);
    s.Rede.Proxy.SetSenha(segredos[3]);
    const QString arquivo = fApoio.Ler(ArquivoConfiguracao());
    for (const QString &t : segredos)
      QVERIFY2(!arquivo.contains(t), qPrintable(t));
    QCOMPARE(s.CodigoAtivacao(), segredos[0]);
    QCOMPARE(s.Rede.codigo(), segredos[1]);
    QCOMPARE(s.Rede.senha(), segredos[2]);
    QCOMPARE(s.Rede.Proxy.Senha(), segredos[3]);
    // A clear value of an older file still reads.
    TBaseConfig().GravarValor(QStringLiteral("sat"), QStringLiteral("Rede_Senha"), QStringLiteral("antiga"));
    QCOMPARE(s.Rede.senha(), QStringLiteral("antiga"));
    s.Rede.Setsenha(segredos[2]);

    // The driver at work, and a failure written to the error log as a screen does.
    s.SetEquipamentoSAT(1);
    s.SetNomeDLL(fApoio.Arquivo(QStringLiteral("libsat.so")));
    QFile::copy(QStringLiteral(VZ_SAT_STANDIN), fApoio.Arquivo(QStringLiteral("libsat.so")));
    s.SetversaoDadosEnt(QStringLiteral("0.08"));
    ISat *sat = TSatFactory::GetTSat();
    QVERIFY(sat);
    fApoio.Roteiro({QStringLiteral("{sessao}|06004|1999|Rejeição|||")});
    TSATDto v;
    PreencherVendaExemplo(v);
    // The settings' company is of the Simples Nacional: its items carry CSOSN.
    v.Itens.GetObject(0)->Impostos.ICMS.CST = csosn102;
    v.Itens.GetObject(1)->Impostos.ICMS.CST = csosn500;
    QVERIFY(!sat->EnviarVenda(&v));
    sat->ConsultarSat();
    GravarLogErro(sat->GetResposta().MensagemRetorno);
    GravarLogErro(Erro([&] { sat->TrocarCodigoAtivacao(stcAtivacao, QString(), segredos[0]); }));
    TSat::DeleteInstance();
    const QStringList logs = fApoio.Arquivos(PastaLog());
    QVERIFY(logs.contains(QStringLiteral("Sat.txt")));
    QVERIFY(logs.size() >= 2);
    for (const QString &log : logs) {
      const QString texto = fApoio.Ler(PastaLog() + log);
      for (const QString &t : segredos)
        QVERIFY2(!texto.contains(t), qPrintable(log + u' ' + t));
    }
  }

private:
  static TParametrosConexao TestDbParametros() { return vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()); }
};
VZ_TEST(TestConfigSAT)

class TestFabricaSAT : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;
  ApoioBancoSAT fBanco;
  config::TSatConfig &S() { return TConfigSATBlo::GetInstance()->fSat; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fApoio.Preparar();
    fBanco.Abrir();
  }
  void cleanupTestCase()
  {
    fBanco.Fechar();
    fApoio.Encerrar();
  }
  void init()
  {
    TSat::DeleteInstance();
    fBanco.LimparConfig();
    QFile::remove(ArquivoConfiguracao());
    Empresa() = TEmpresa{};
    Empresa().CNPJ = QStringLiteral("14.200.166/0001-66");
    Empresa().IE = QStringLiteral("110042490");
    Empresa().IM = QStringLiteral("12345");
    QFile::remove(fApoio.Arquivo(QStringLiteral("libsat.so")));
    QFile::copy(QStringLiteral(VZ_SAT_STANDIN), fApoio.Arquivo(QStringLiteral("libsat.so")));
  }
  void cleanup() { TSat::DeleteInstance(); }

  void semEquipamentoNenhumDriver()
  {
    QCOMPARE(TSatFactory::GetTSat(), nullptr);
    QVERIFY(TSat::InstanceIsNull());
    S().SetEquipamentoSAT(5);
    QCOMPARE(TSatFactory::GetTSat(), nullptr);
  }

  void driverDaBiblioteca()
  {
    S().SetEquipamentoSAT(1);
    S().SetversaoDadosEnt(QStringLiteral("0.08"));
    S().SetNumeroCaixa(3);
    ISat *sat = TSatFactory::GetTSat();
    QVERIFY(dynamic_cast<TSatACBr *>(sat));
    QVERIFY(!dynamic_cast<TSatIntegrador *>(sat));
    QVERIFY(static_cast<TSat *>(sat)->IntegradorAtivo());
    const TConfigSat c = sat->GetConfigSat();
    QCOMPARE(c.Emitente.IE, QStringLiteral("000110042490"));
    QCOMPARE(c.Emitente.CNPJ, QStringLiteral("14200166000166"));
    QCOMPARE(c.Emitente.IM, QStringLiteral("12345"));
    QCOMPARE(c.CnpjSH, QStringLiteral("16716114000172"));
    QCOMPARE(c.TpAmb, taHomologacao);
    QCOMPARE(c.NumeroCaixa, 3);
    QVERIFY(c.EhUTF8);
    QCOMPARE(c.DirArquivoAut, PastaPrograma() + QStringLiteral("CF-e/Aut/"));
    QVERIFY(QDir(PastaPrograma() + QStringLiteral("CF-e/Env")).exists());
    QVERIFY(QDir(PastaPrograma() + QStringLiteral("CF-e/Canc")).exists());
    QCOMPARE(sat->GetConfigImpressao().ImprimeQRCode, true);
  }

  void layoutInvalido_data()
  {
    QTest::addColumn<int>("equipamento");
    QTest::addColumn<QString>("erro");
    QTest::newRow("biblioteca: recusa") << 1 << "TSatFactory.GetTSat: 'x.08' não é um valor numérico válido.";
    QTest::newRow("integrador: lê como 0") << 2 << "";
  }
  void layoutInvalido()
  {
    QFETCH(int, equipamento);
    QFETCH(QString, erro);
    S().SetEquipamentoSAT(equipamento);
    S().SetversaoDadosEnt(QStringLiteral("x.08"));
    ISat *sat = nullptr;
    QCOMPARE(Erro([&] { sat = TSatFactory::GetTSat(); }), erro);
    if (erro.isEmpty())
      QCOMPARE(sat->GetConfigSat().versaoDadosEnt, QStringLiteral("0.00"));
  }

  // A version saved empty (as a new installation once did) reads as the current layout, and the
  // sale's driver starts.
  void versaoVaziaEALayoutAtual_data()
  {
    QTest::addColumn<int>("equipamento");
    QTest::newRow("biblioteca") << 1;
    QTest::newRow("integrador") << 2;
  }
  void versaoVaziaEALayoutAtual()
  {
    QFETCH(int, equipamento);
    S().SetEquipamentoSAT(equipamento);
    S().SetversaoDadosEnt(QString());
    ISat *sat = nullptr;
    QCOMPARE(Erro([&] { sat = TSatFactory::GetTSat(); }), QString());
    QVERIFY(sat);
    QCOMPARE(sat->GetConfigSat().versaoDadosEnt, QStringLiteral("0.08"));
  }

  void softwareHouse()
  {
    QCOMPARE(TSatFactory::CnpjSoftwareHouse(QStringLiteral("61.099.008/0001-41")), QStringLiteral("16716114000172"));
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(QStringLiteral("SAT"), QStringLiteral("CnpjSoftwareHouse"), QStringLiteral("11222333000181"));
    ini.Gravar();
    QCOMPARE(TSatFactory::CnpjSoftwareHouse(QStringLiteral("11.111.111/0001-11")), QStringLiteral("11222333000181"));
    QCOMPARE(TSatFactory::CnpjSoftwareHouse(QStringLiteral("14200166000166")), QStringLiteral("16716114000172"));
  }
};
VZ_TEST(TestFabricaSAT)

#include "tst_ConfigSAT.moc"

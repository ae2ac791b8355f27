#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "foundation/ValoresProcesso.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/SerialMaquina.h"
#include "core/Sistema.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "schema/DefVRZM.h"
#include "shell/Atualizador.h"
#include "shell/VerificacaoBanco.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QApplication>
#include <QDialog>
#include <QTest>

using vztest::TestDb;

namespace {

QVariant Valor(const QString &banco, const QString &sql)
{
  QSqlDatabase db = AbrirConexao(TestDb::Parametros(banco));
  QVariant v;
  {
    QSqlQuery q(db);
    if (q.exec(sql) && q.next())
      v = q.value(0);
  }
  FecharConexao(db);
  return v;
}

void Exec(const QString &banco, const QString &sql)
{
  QSqlDatabase db = AbrirConexao(TestDb::Parametros(banco));
  {
    QSqlQuery q(db);
    if (!q.exec(sql))
      qFatal("%s", qPrintable(sql));
  }
  db.commit();
  FecharConexao(db);
}

int PortaLivre()
{
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort(); // closed again when s goes: nothing listens there afterwards
}

} // namespace

class TestDM1 : public QObject
{
  Q_OBJECT

  QTemporaryDir fHome;
  QString fBanco;
  int fFinalizacoes = 0;

  void EscreverInstalacao(const QString &banco, int porta)
  {
    TIniFile ini(ArquivoInstalacao());
    TestDb::EscreverConexaoPadrao(ini, banco, porta);
    ini.Gravar();
  }

  // A data module as the program block makes it, with the end of the program recorded.
  std::unique_ptr<TDM1> NovoDM()
  {
    auto dm = std::make_unique<TDM1>();
    dm->Finalizar = [this] { ++fFinalizacoes; };
    return dm;
  }

  QString ArquivoCfg() const { return QDir(fHome.path()).filePath(QStringLiteral("VRZM.cfg")); }

  // A database built by a first start, for the tests that need one.
  void PartidaInicial()
  {
    EscreverInstalacao(fBanco, TestDb::Parametros(QString()).Porta);
    DialogosRoteiro::Guarda op;
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY2(dm->ConexaoOk(), qPrintable(op->Ultima().texto));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fBanco = TestDb::NomeDoBanco() + QStringLiteral("_app");
    TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fBanco + u'`');
  }

  void cleanup()
  {
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    QFile::remove(ArquivoCfg());
    SetVersaoProgramaParaTestes(QString());
    TControleCaixa::ResetInstanceForTests();
    fFinalizacoes = 0;
  }

  void cleanupTestCase()
  {
    if (TestDb::Disponivel())
      TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fBanco + u'`');
  }

  void primeiraESegundaPartida()
  {
    DialogosRoteiro::Guarda op;
    EscreverInstalacao(fBanco, TestDb::Parametros(QString()).Porta);
    {
      auto dm = NovoDM();
      ChkBanco(*dm);
      QVERIFY2(dm->ConexaoOk(), qPrintable(op->Ultima().texto));
      QVERIFY(dm->FDConnection().isOpen());
      QCOMPARE(dm->FDConnection().databaseName(), fBanco);
    }
    // The file was seeded from the installation's defaults, scrambled and private.
    QVERIFY(QFile::exists(ArquivoCfg()));
    QCOMPARE(QFile::permissions(ArquivoCfg()) & 0x0077, QFileDevice::Permissions());
    const QString texto = QString::fromUtf8([&] { QFile f(ArquivoCfg()); f.open(QIODevice::ReadOnly); return f.readAll(); }());
    QVERIFY(!texto.contains(TestDb::Parametros(QString()).Senha));
    QVERIFY(TIniFile(ArquivoCfg()).ValueExists(QStringLiteral("Servidor"), QStringLiteral("Port")));
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT valor FROM configuracoes WHERE grupo='VRZM' AND chave='VERSAOATUAL'")).toString(),
             VersaoPrograma());
    QVERIFY(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='") + fBanco +
                              u'\'').toInt() > 0);

    // Second start: same program, no upgrade.
    TConfigIni::DeleteInstance();
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY(dm->ConexaoOk());
    QCOMPARE(VerificarVersaoBD(CodigoProduto(), dm->FDConnection(), TDefVRZM::VersaoBDPrograma()), 0);
    QCOMPARE(fFinalizacoes, 0);
  }

  // The start-up check's upgrade of a built database adds no reference row twice.
  void atualizacaoNaoDuplicaReferencia()
  {
    PartidaInicial();
    const QString contar = QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM cidades), ':', (SELECT COUNT(*) FROM "
                                          "contas_caixa), ':', (SELECT COUNT(*) FROM configuracoes WHERE grupo = "
                                          "'REFERENCIA'))");
    const QString antes = Valor(fBanco, contar).toString();
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM contas_caixa WHERE codContasCaixa = '1.01'")).toInt(), 1);
    Exec(fBanco, QStringLiteral("UPDATE configuracoes SET valor = '4.1.0.1' WHERE grupo = 'VRZM' AND chave = 'VERSAOATUAL'"));
    cleanup();
    PartidaInicial();
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'VERSAOATUAL'"))
                 .toString(),
             VersaoPrograma());
    QCOMPARE(Valor(fBanco, contar).toString(), antes);
  }

  void portaSoQuandoOPadraoANomeia()
  {
    SetArquivoConfiguracao(ArquivoCfg());
    TConfigIni *config = TConfigIni::GetInstance();
    QVERIFY(config->NewConfig());
    SemearServidor(*config, TConexaoPadrao{QStringLiteral("vorda_zelm"), QStringLiteral("localhost"),
                                           QStringLiteral("u"), QStringLiteral("p"), std::nullopt});
    QVERIFY(!TIniFile(ArquivoCfg()).ValueExists(QStringLiteral("Servidor"), QStringLiteral("Port")));
    QCOMPARE(config->ConectorServidor()->Port(), 3306);
    QCOMPARE(config->ConectorServidor()->User(), QStringLiteral("u"));
    SemearServidor(*config, TConexaoPadrao{QStringLiteral("vorda_zelm"), QStringLiteral("localhost"),
                                           QStringLiteral("u"), QStringLiteral("p"), 3307});
    QVERIFY(TIniFile(ArquivoCfg()).ValueExists(QStringLiteral("Servidor"), QStringLiteral("Port")));
  }

  void servidorInalcancavel()
  {
    DialogosRoteiro::Guarda op;
    EscreverInstalacao(fBanco, PortaLivre());
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY(!dm->ConexaoOk());
    QCOMPARE(op->Ultima().texto, QStringLiteral("Erro na conexão.\rNão foi possivel se conectar ao servidor."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("MySQL"));
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(fFinalizacoes, 1);
  }

  void versaoMySQL_data()
  {
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("mysql 5.7") << "5.7.33-log" << true;
    QTest::newRow("mariadb 10.11") << "10.11.19-MariaDB" << true;
    QTest::newRow("mariadb 10.4") << "10.4.21-MariaDB" << true;
    QTest::newRow("mysql 5.5") << "5.5.62" << true;
    QTest::newRow("mysql 5.1") << "5.1.73" << false;
  }
  void versaoMySQL()
  {
    QFETCH(QString, versao);
    QFETCH(bool, aceita);
    DialogosRoteiro::Guarda op;
    QCOMPARE(VersaoMySQLAceita(versao), aceita);
    if (aceita) {
      QVERIFY(op->Chamadas().isEmpty());
    } else {
      QCOMPARE(op->Ultima().texto,
               QStringLiteral("A versão atual do mysql é inferior a 5.5, por favor instale a versão 5.5 ou superior."));
      QCOMPARE(op->Ultima().titulo, QStringLiteral("Versão"));
    }
  }

  void versaoBD_data()
  {
    QTest::addColumn<QString>("gravada");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<int>("qtdeServ");
    QTest::addColumn<int>("idServ");
    QTest::addColumn<int>("versaoBD");
    QTest::addColumn<int>("esperado");
    QTest::newRow("same version") << "4.1.10.190" << "4.1.10.190" << 1 << 1 << 0 << 0;
    QTest::newRow("newer program") << "4.1.10.190" << "4.1.11.1" << 1 << 1 << 0 << 1;
    QTest::newRow("older program") << "4.1.10.190" << "4.1.9.500" << 1 << 1 << 0 << 2;
    QTest::newRow("new database") << "" << "4.1.10.190" << 1 << 1 << 0 << 1;
    QTest::newRow("secondary behind") << "" << "4.1.10.190" << 2 << 2 << 50 << 3;
    QTest::newRow("secondary up to date") << "4.1.10.190" << "4.1.11.1" << 2 << 2 << 100 << 1;
    QTest::newRow("main of a group") << "4.1.10.190" << "4.1.11.1" << 2 << 1 << 50 << 1;
  }
  void versaoBD()
  {
    QFETCH(QString, gravada);
    QFETCH(QString, programa);
    QFETCH(int, qtdeServ);
    QFETCH(int, idServ);
    QFETCH(int, versaoBD);
    QFETCH(int, esperado);
    TestDb db;
    db.Criar();
    QSqlQuery(db.Conexao()).exec(QStringLiteral(
        "CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT NULL, valor TEXT, "
        "PRIMARY KEY (grupo, chave))"));
    SetConfig(QStringLiteral("MYSQL"), QStringLiteral("QTDESERV"), qtdeServ, db.Conexao(), false);
    SetConfig(QStringLiteral("MYSQL"), QStringLiteral("IDSERV"), idServ, db.Conexao(), false);
    SetConfig(QStringLiteral("MYSQL"), QStringLiteral("VERSAO_BD"), versaoBD, db.Conexao(), false);
    if (!gravada.isEmpty())
      SetConfig(QStringLiteral("VRZM"), QStringLiteral("VersaoAtual"), gravada, db.Conexao(), false);
    db.Conexao().commit();
    SetVersaoProgramaParaTestes(programa);

    DialogosRoteiro::Guarda op;
    QCOMPARE(VerificarVersaoBD(QStringLiteral("VRZM"), db.Conexao(), 100), esperado);
    QVERIFY(!db.Conexao().isOpen());
    if (esperado == 2)
      QCOMPARE(op->Ultima().texto,
               QStringLiteral("A Versão atual do Sistema(4.1.9.500)\ré diferente da Versão do Banco de Dados(4.1.10.190)."
                              "\rO Uso poderá provocar instabilidade em algumas partes do sistema."));
    else
      QVERIFY(op->Chamadas().isEmpty());
  }

  // A server setting that is no number makes the decision from what was read before it.
  void versaoBDIlegivel()
  {
    TestDb db;
    db.Criar();
    QSqlQuery(db.Conexao()).exec(QStringLiteral(
        "CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT NULL, valor TEXT, "
        "PRIMARY KEY (grupo, chave))"));
    SetConfig(QStringLiteral("MYSQL"), QStringLiteral("QTDESERV"), QStringLiteral("dois"), db.Conexao(), false);
    SetConfig(QStringLiteral("VRZM"), QStringLiteral("VersaoAtual"), QStringLiteral("4.1.10.190"), db.Conexao(), false);
    db.Conexao().commit();
    SetVersaoProgramaParaTestes(QStringLiteral("4.1.10.190"));
    DialogosRoteiro::Guarda op;
    QCOMPARE(VerificarVersaoBD(QStringLiteral("VRZM"), db.Conexao(), 100), 1);
    QVERIFY(!db.Conexao().isOpen());
  }

  void servidorSecundarioAguardaOPrincipal()
  {
    PartidaInicial();
    cleanup();
    Exec(fBanco, QStringLiteral("REPLACE INTO configuracoes (grupo, chave, valor) VALUES "
                                "('MYSQL','QTDESERV','2'), ('MYSQL','IDSERV','2'), ('MYSQL','VERSAO_BD','0')"));
    SetVersaoProgramaParaTestes(QStringLiteral("4.1.99.1"));
    EscreverInstalacao(fBanco, TestDb::Parametros(QString()).Porta);
    DialogosRoteiro::Guarda op;
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY(!dm->ConexaoOk());
    QCOMPARE(op->Ultima().texto, QStringLiteral("Versão atualizada.\rAguarde a atualização do servidor principal."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Banco Online"));
    // QTDESERV 2 turned the synchronisation on in the file before anything else.
    QVERIFY(ConfigIni->Sincronizar());
    TConfigIni::DeleteInstance();
    QVERIFY(TConfigIni::GetInstance()->Sincronizar());
    Exec(fBanco, QStringLiteral("DELETE FROM configuracoes WHERE grupo='MYSQL' AND chave IN ('QTDESERV','IDSERV')"));
  }

  void bloqueioDeAtualizacao()
  {
    PartidaInicial();
    cleanup();
    // This machine's own lock is released at start.
    Exec(fBanco, QStringLiteral("INSERT INTO block (serial) VALUES ('") + GetSerialMaquina() + QStringLiteral("')"));
    DialogosRoteiro::Guarda op;
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY(dm->ConexaoOk());
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM block")).toInt(), 0);

    // Our own program update takes the lock once; it does not stop this station.
    {
      TAtualizador atualizador;
      atualizador.SetConector(dm->FDConnection());
      atualizador.TomarBloqueio();
      atualizador.TomarBloqueio();
      QCOMPARE(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM block")).toInt(), 1);
      QVERIFY(atualizador.ChecaPermissaoConexao());
      dm->FDConnection().rollback();
      Exec(fBanco, QStringLiteral("DELETE FROM block"));
    }

    // Another machine takes the lock: our next commit ends the program.
    Exec(fBanco, QStringLiteral("INSERT INTO block (serial) VALUES ('OUTRA-MAQUINA')"));
    TTransacao t(dm->FDConnection());
    ExecutarSQL(dm->FDConnection(), QStringLiteral("UPDATE configuracoes SET valor = valor WHERE 1 = 0"), false);
    t.commit();
    QCOMPARE(op->Ultima().texto,
             QStringLiteral("O Banco de dados está sendo atualizado por outra máquina por favor tente novamente mais tarde"));
    QVERIFY(!dm->ConexaoOk());
    QVERIFY(!dm->FDConnection().isOpen());
    QCOMPARE(fFinalizacoes, 1);
    Exec(fBanco, QStringLiteral("DELETE FROM block"));
  }

  void conexaoPerdidaDesfazAOperacao()
  {
    PartidaInicial();
    cleanup();
    Exec(fBanco, QStringLiteral("CREATE TABLE IF NOT EXISTS perda (id INT)"));
    auto dm = NovoDM();
    ChkBanco(*dm);
    QVERIFY(dm->ConexaoOk());
    QSqlDatabase &conexao = dm->FDConnection();
    const qint64 sessao = [&] { QSqlQuery q(conexao); q.exec(QStringLiteral("SELECT CONNECTION_ID()")); q.next(); return q.value(0).toLongLong(); }();

    DialogosRoteiro::Guarda op;
    op->Responder(IDRETRY);
    {
      TTransacao t(conexao);
      ExecutarSQL(conexao, QStringLiteral("INSERT INTO perda VALUES (1)"), false);
      TestDb::ExecAdmin(QStringLiteral("KILL CONNECTION ") + QString::number(sessao));
      QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, ExecutarSQL(conexao, QStringLiteral("INSERT INTO perda VALUES (2)"), false));
    }
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).first().titulo, QStringLiteral("CONEXÃO PERDIDA!"));
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).first().estilo, 69);
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM perda")).toInt(), 0);

    // The reopened session has its state again, and the operator's redo works.
    QSqlQuery q(conexao);
    QVERIFY(q.exec(QStringLiteral("SELECT @@autocommit")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    TTransacao t(conexao);
    ExecutarSQL(conexao, QStringLiteral("INSERT INTO perda VALUES (3)"), false);
    t.commit();
    QCOMPARE(Valor(fBanco, QStringLiteral("SELECT COUNT(*) FROM perda")).toInt(), 1);

    // A retry that cannot reconnect asks again; Cancel then ends the program after the farewell message.
    op->Limpar();
    op->Responder(IDRETRY);
    op->Responder(IDCANCEL);
    const int porta = conexao.port();
    conexao.setPort(PortaLivre());
    QVERIFY(!dm->FDConnectionRecover());
    conexao.setPort(porta);
    const auto avisos = op->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(avisos.size(), 3);
    QCOMPARE(avisos.at(1).titulo, QStringLiteral("CONEXÃO PERDIDA!"));
    QCOMPARE(op->Ultima().texto, QStringLiteral("Aguarde aplicação ser finalizada"));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Finalizando"));
    QCOMPARE(op->Ultima().estilo, 64);
    QCOMPARE(fFinalizacoes, 1);
  }

  void lembreteSPED()
  {
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    QCOMPARE(dm.TimerSPED()->interval(), 1800000);
    QVERIFY(!dm.TimerSPED()->isActive());
    dm.TimerSPEDTimer();
    QCOMPARE(op->Ultima().rotina, QStringLiteral("MensagemTempo"));
    QCOMPARE(op->Ultima().segundos, 15);
    QVERIFY(op->Ultima().texto.startsWith(QStringLiteral("AVISO!\r\r\r")));
  }

  // The reminder due while a dialog is open or a counter sale is in progress waits for it to end.
  void lembreteSPEDEspera_data()
  {
    QTest::addColumn<bool>("venda");
    QTest::newRow("diálogo aberto") << false;
    QTest::newRow("venda em andamento") << true;
  }
  void lembreteSPEDEspera()
  {
    QFETCH(bool, venda);
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    dm.TimerSPED()->start();
    QDialog dialogo;
    if (venda) {
      VendaAberta = true;
    } else {
      dialogo.setModal(true);
      dialogo.show();
      QTRY_COMPARE(QApplication::activeModalWidget(), &dialogo);
    }
    dm.TimerSPEDTimer();
    QVERIFY(op->Chamadas(QStringLiteral("MensagemTempo")).isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(op->Chamadas(QStringLiteral("MensagemTempo")).isEmpty());
    VendaAberta = false;
    dialogo.hide();
    QTRY_COMPARE(op->Chamadas(QStringLiteral("MensagemTempo")).size(), 1);
    QVERIFY(op->Ultima().texto.startsWith(QStringLiteral("AVISO!\r\r\r")));
    dm.TimerSPED()->stop();
  }
};
VZ_TEST(TestDM1)

#include "tst_DM1.moc"

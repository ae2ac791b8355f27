#include "data/EmpresaAtual.h"
#include "foundation/ConfigIni.h"
#include "foundation/BaseConfig.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Sistema.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "schema/DefVRZM.h"
#include "schema/Mysql.h"
#include "schema/Registro.h"
#include "shell/screens/Programa.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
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
    ini.WriteString(QStringLiteral("Suporte"), QStringLiteral("Email"), QStringLiteral("suporte@exemplo.com.br"));
    ini.WriteString(QStringLiteral("Suporte"), QStringLiteral("Senha"), QStringLiteral("Pw7#kx2Lq9"));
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
      // The first start made the privileged user and waits for the log-in.
      // The log-in window comes once the window shows.
      QTRY_VERIFY(MDI()->FindForm(QStringLiteral("TfrmLoginWindow"), QString()));
      {
        QSqlQuery u(dm.FDConnection());
        QVERIFY(u.exec(QStringLiteral("SELECT login, operadorMaster FROM acesso_operadores")));
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), QStringLiteral("Suporte"));
        QCOMPARE(u.value(1).toInt(), 1);
        QVERIFY(!u.next());
        // Its first "Abrir Caixa" finds the station's cash boxes released to it.
        QCOMPARE(Linhas(dm.FDConnection(), u"SELECT o.login, c.idCaixa FROM operador_caixa c "
                                           "JOIN acesso_operadores o USING (idOperador) ORDER BY c.idCaixa"_s),
                 u"Suporte:1|Suporte:2"_s);
        dm.FDConnection().rollback();
      }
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

    // With the main window up and idle, this station holds no lock: another station's schema
    // change on a table the start-up read goes through at once.
    QSqlDatabase outra = AbrirConexao(TestDb::Parametros(fBanco));
    QSqlQuery q(outra);
    QVERIFY(q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 2")));
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY2(q.exec(QStringLiteral("ALTER TABLE configuracoes ADD INDEX ix_teste (valor(10))")),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("ALTER TABLE configuracoes DROP INDEX ix_teste")), qPrintable(q.lastError().text()));
    QVERIFY(relogio.elapsed() < 1500);
    FecharConexao(outra);
  }

  // A database made with three-byte utf8 is converted by the next start that upgrades it.
  void bancoUtf8ConvertidoNaPartida()
  {
    Reiniciar();
    {
      QSqlDatabase db = AbrirConexao(TestDb::Parametros(fBanco));
      QSqlQuery q(db);
      // The server changes no column of a foreign key: the keys go and come back around the change.
      const auto registro = TabelasRegistradas(false, db);
      for (const auto &r : registro)
        for (const auto &fk : r.Tabela->ChavesEstrangeiras())
          QVERIFY(q.exec(QStringLiteral("ALTER TABLE `") + fk->TabelaDetalhe() + QStringLiteral("` DROP FOREIGN KEY `") +
                         fk->Nome() + u'`'));
      QVERIFY(q.exec(QStringLiteral("ALTER TABLE contas DROP INDEX IDX_Contas3")));
      QVERIFY(q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")));
      QStringList tabelas;
      while (q.next())
        tabelas << q.value(0).toString();
      for (const QString &t : tabelas)
        QVERIFY2(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE `") + t + QStringLiteral("` CONVERT TO CHARACTER SET utf8")),
                 qPrintable(t));
      for (const auto &r : registro)
        for (const auto &fk : r.Tabela->ChavesEstrangeiras())
          QVERIFY2(q.exec(TMysql::TrocarSchema(TMysql::SqlChaveEstrangeira(*fk), fBanco)), qPrintable(fk->Nome()));
      // In three-byte characters the key held the whole column.
      QVERIFY(q.exec(QStringLiteral("ALTER TABLE contas ADD INDEX IDX_Contas3 "
                                    "(idOrigem, tpOrigem, status, tipo, idCaixa, historico)")));
      QVERIFY(q.exec(QStringLiteral("INSERT INTO marcas (idMarca, descricao) VALUES (77, 'AÇAÍ DA VOVÓ')")));
      QVERIFY(q.exec(QStringLiteral("UPDATE configuracoes SET valor = '4.1.10.1' WHERE grupo = 'VRZM' AND chave = 'VERSAOATUAL'")));
      QVERIFY(db.commit());
      FecharConexao(db);
    }
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    auto principal = IniciarPrograma(dm);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));

    QSqlDatabase db = AbrirConexao(TestDb::Parametros(fBanco));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_COLLATION NOT LIKE 'utf8mb4%' AND TABLE_TYPE <> 'SEQUENCE'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS "
                                  "WHERE CONSTRAINT_SCHEMA = DATABASE()")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 78);
    QVERIFY(q.exec(QStringLiteral("SELECT SUB_PART FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND INDEX_NAME = 'IDX_Contas3' AND COLUMN_NAME = 'historico'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 600);
    QVERIFY(q.exec(QStringLiteral("SELECT descricao FROM marcas WHERE idMarca = 77")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("AÇAÍ DA VOVÓ"));
    QVERIFY(q.exec(QStringLiteral("UPDATE marcas SET descricao = 'AÇAÍ 🍇' WHERE idMarca = 77")));
    QVERIFY(q.exec(QStringLiteral("SELECT descricao FROM marcas WHERE idMarca = 77")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("AÇAÍ 🍇"));
    db.rollback();
    FecharConexao(db);
  }

  // Each value that an installation without a terminal wrote as a placeholder is taken from the
  // installation file, edited since, at the next start; a value the shop has given stays.
  void empresaDaInstalacaoNaPartida_data()
  {
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("provisória") << u"EMPRESA A INFORMAR:EMPRESA A INFORMAR:11222333000181"_s
                                << u"PADARIA NOVA LTDA:PADARIA NOVA:11444777000161"_s;
    QTest::newRow("real") << u"MERCADO REAL LTDA:MERCADO REAL:12345678000195"_s
                          << u"MERCADO REAL LTDA:MERCADO REAL:12345678000195"_s;
    QTest::newRow("nomes sem o CNPJ") << u"MERCADO REAL LTDA:MERCADO REAL:11222333000181"_s
                                      << u"MERCADO REAL LTDA:MERCADO REAL:11444777000161"_s;
    QTest::newRow("fantasia da loja") << u"EMPRESA A INFORMAR:MERCADO REAL:11222333000181"_s
                                      << u"PADARIA NOVA LTDA:MERCADO REAL:11444777000161"_s;
  }
  void empresaDaInstalacaoNaPartida()
  {
    QFETCH(QString, linha);
    QFETCH(QString, esperada);
    Reiniciar();
    {
      QSqlDatabase db = AbrirConexao(TestDb::Parametros(fBanco));
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("DELETE FROM empresa")));
      const QStringList v = linha.split(u':');
      QVERIFY(q.prepare(QStringLiteral("INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj) VALUES (?, ?, ?)")));
      for (const QString &c : v)
        q.addBindValue(c);
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
      QVERIFY(db.commit());
      FecharConexao(db);
    }
    // The installer edits the file after the first start.
    {
      TIniFile ini(ArquivoInstalacao());
      ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("RazaoSocial"), QStringLiteral("PADARIA NOVA LTDA"));
      ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("NomeFantasia"), QStringLiteral("PADARIA NOVA"));
      ini.WriteString(QStringLiteral("Empresa"), QStringLiteral("CNPJ"), QStringLiteral("11.444.777/0001-61"));
      ini.Gravar();
    }
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    auto principal = IniciarPrograma(dm);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));
    QSqlDatabase db = AbrirConexao(TestDb::Parametros(fBanco));
    QCOMPARE(Linhas(db, QStringLiteral("SELECT razaoSocial, nomeFantasia, cnpj FROM empresa")), esperada);
    db.rollback();
    FecharConexao(db);
    QCOMPARE(Empresa().RazaoSocial, esperada.section(u':', 0, 0));
    QCOMPARE(Empresa().CNPJ, esperada.section(u':', 2, 2));
  }
};
VZ_TEST(TestPrograma)

#include "tst_Programa.moc"

/*
 * Builds the schema on a real server and checks the outcome in the server's own catalogue: a new
 * build, a repeated one, one after version records changed, and small TDB definitions put together
 * by hand. The tests share one database and depend on their order, since the first creates it and
 * later ones alter and rebuild it. Tests that call ConstruirSchema hold no connection of their own
 * during the call and open one afterwards to read the result. The texts gathered in fStatus tell
 * which steps a build took, and CreateTables gives the snapshots by which whole schemas are
 * compared.
 */
#include "support/ApoioSchema.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "foundation/LabelStatus.h"
#include "schema/DB.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>

namespace {

// Maps each name from SHOW TABLES to its SHOW CREATE TABLE text, so comparing two maps covers
// columns, keys, indexes and table options at once. The map sorts by name, which makes the
// server's listing order irrelevant. A failed inner query leaves an empty text under that name.
QMap<QString, QString> CreateTables(QSqlDatabase &db)
{
  QMap<QString, QString> r;
  QSqlQuery tabelas(db);
  tabelas.exec(QStringLiteral("SHOW TABLES"));
  while (tabelas.next()) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SHOW CREATE TABLE `") + tabelas.value(0).toString() + u'`');
    q.next();
    r.insert(tabelas.value(0).toString(), q.value(1).toString());
  }
  return r;
}

} // namespace

class TestConstrucaoSchema : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  // The start-up status line; the separate status window is never used by a build.
  QStringList fStatus;
  // Instalar returns a reference and only its address is kept here, so this class must not delete
  // it; cleanupTestCase calls Desinstalar instead.
  DialogosRoteiro *fOp = nullptr;
  vztest::TestDb fDb;

  // The schema builder pointed at this class's database.
  void Apontar(TDB &db) const
  {
    const TParametrosConexao p = fDb.Parametros();
    db.SetNome(fDb.Nome());
    db.SetHost(p.Host);
    db.SetPorta(p.Porta);
    db.SetUsuario(p.Usuario);
    db.SetSenha(p.Senha);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fOp = &DialogosRoteiro::Instalar();
    SetLabelStatus([this](const QString &texto) { fStatus << texto; });
    // The first test expects the message about creating the database, so one left by an earlier
    // run has to be gone before it starts.
    fDb.Apagar();
  }
  void cleanupTestCase()
  {
    // The installed callback captures this object and must not outlive it. The cast selects the
    // overload that takes a QObject pointer.
    SetLabelStatus(static_cast<QObject *>(nullptr));
    DialogosRoteiro::Desinstalar();
  }

  void construcaoNovaEDepoisNada()
  {
    // The false builds without change capture, which the later check for triggers mentioning
    // sql_sync relies on.
    ConstruirSchema(fDb.Nome(), false);
    QVERIFY(fStatus.contains(QStringLiteral("Criando Banco de dados: ") + fDb.Nome()));
    QVERIFY(fStatus.contains(QStringLiteral("Criando tabela: sql_sync")));
    QCOMPARE(fOp->Textos({"ExibirStatus"}), QStringList());
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    const QStringList esperadas{"acesso_logados", "acesso_menu", "acesso_menuex", "acesso_operadores", "block",
                                "cd_relatorios",  "config_form", "configuracoes", "logs", "mensagens", "sql_sync"};
    // Kept for the comparison after the second build, which must leave each statement identical,
    // AUTO_INCREMENT counters included.
    const auto antes = CreateTables(db);
    // The registered tables and the key sequences the server lists among them.
    QCOMPARE(antes.size(), 118);
    for (const QString &t : esperadas)
      QVERIFY2(antes.contains(t), qPrintable(t));

    QCOMPARE(GetConfig("MYSQL", "VERSAO_GETID", QString(), db).toString(), QStringLiteral("5"));
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() "
                       "AND ROUTINE_NAME = 'getId'").toInt(), 1);
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD", QString(), db).toInt(), TDefVRZM::VersaoBDPrograma());
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD_CD_RELATORIOS", QString(), db).toString(), QStringLiteral("4"));
    // The escaped underscores match literally, so this counts the records with a suffix, such as
    // VERSAO_BD_LOGS, and leaves out VERSAO_BD itself.
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM configuracoes WHERE chave LIKE 'VERSAO\\_BD\\_%'").toInt(), 110);
    // The default rows, upper-cased, values as written (single backslashes, accents kept).
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM configuracoes WHERE grupo <> 'MYSQL'").toInt(), 39);
    QCOMPARE(GetConfig("Vendas", "ClienteVendaBalcaoPadrao", QString(), db).toString(),
             QStringLiteral("[0] CLIENTE VENDA BALCÃO"));
    QCOMPARE(GetConfig("INFOGERAL", "CodContaCaixaFrete", QString(), db).toString(), QStringLiteral("2.19.04"));
    // The fallback "x" tells a missing row from an empty one: getting an empty text back proves
    // that the row is there with no value.
    QCOMPARE(GetConfig("INFOGERAL", "TipoBalanca", QStringLiteral("x"), db).toString(), QString());
    QCOMPARE(GetConfig("SAT", "Sat_ArqLog", QString(), db).toString(), QString(fHome.path() + QStringLiteral("/Log/")));
    QCOMPARE(Valor(db, "SELECT @exec_trigger IS NULL").toInt(), 1);
    // Without capture no trigger writes the change log.
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                       "AND ACTION_STATEMENT LIKE '%sql_sync%'").toInt(), 0);

    // A settings value changed by the screens is not overwritten by the next build.
    SetConfig("VRZM", "QtdeViasCozinha", 2, db, true);
    FecharConexao(db);

    fStatus.clear();
    ConstruirSchema(fDb.Nome(), false);
    // Only the capture switch and the stock seeds, which look for missing total rows at every build.
    QCOMPARE(fStatus, (QStringList{QStringLiteral("Manutenção extra 1 de 1(VERIFICANDO VERSAO DO BANCO)"),
                                   QStringLiteral("Manutenção extra 1 de 1(ESTOQUE POR LOCAL)"),
                                   QStringLiteral("Manutenção extra 1 de 1(ESTOQUE POR LOCAL E GRADE)"),
                                   QStringLiteral("Manutenção extra 1 de 1(ESTOQUE DO LOCAL UNICO)"),
                                   QStringLiteral("Manutenção extra 1 de 1(ESTOQUE POR GRADE)"),
                                   QStringLiteral("Manutenção extra 1 de 2(ESTOQUE DOS PRODUTOS)"),
                                   QStringLiteral("Manutenção extra 2 de 2(ESTOQUE DOS PRODUTOS)")}));
    db = AbrirConexao(fDb.Parametros());
    QCOMPARE(CreateTables(db), antes);
    QCOMPARE(GetConfig("VRZM", "QtdeViasCozinha", QString(), db).toString(), QStringLiteral("2"));
    FecharConexao(db);
  }

  // A new table is made whole, its keys and indexes inside it; a synchronised server makes it step by
  // step, each step recorded for its peers. Both leave the same tables, keys and indexes.
  void construcaoInteiraIgualAPassoAPasso()
  {
    // The step-by-step build gets a database of its own, to be set beside the one the first test
    // made whole. Any leftover of an interrupted run is dropped first.
    const QString passos = fDb.Nome() + QStringLiteral("_passos");
    vztest::TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + passos + u'`');
    ConstruirSchema(passos, true);
    const QRegularExpression contador(QStringLiteral(" AUTO_INCREMENT=\\d+"));
    // The counter follows the rows inserted, not the structure, so a part such as "
    // AUTO_INCREMENT=40" is cut before comparing. The map is taken by value, leaving the caller's
    // copy as it was.
    auto semContador = [&contador](QMap<QString, QString> tabelas) {
      for (QString &ddl : tabelas)
        ddl.remove(contador);
      return tabelas;
    };
    QSqlDatabase inteira = AbrirConexao(fDb.Parametros());
    QSqlDatabase passoAPasso = AbrirConexao(vztest::TestDb::Parametros(passos));
    const auto esperadas = semContador(CreateTables(passoAPasso));
    const auto obtidas = semContador(CreateTables(inteira));
    // Closing and dropping come before the comparisons because a failed QCOMPARE returns from the
    // function at once and would leave the connections and the second database behind.
    FecharConexao(passoAPasso);
    FecharConexao(inteira);
    vztest::TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + passos + u'`');
    QCOMPARE(obtidas.keys(), esperadas.keys());
    // The names were found equal above, so value() cannot fall back to an empty text for a missing
    // table, and a failure here points to a difference in one table's statement.
    for (auto i = esperadas.cbegin(); i != esperadas.cend(); ++i)
      QCOMPARE(obtidas.value(i.key()), i.value());
  }

  // A trigger statement cut halfway leaves the server's backup or half-written trigger file in the
  // database folder, and the server then refuses to drop the database. The test fixture takes such
  // files away and drops it, however the statement names the database.
  void bancoComSobraDeGatilhoSeApaga_data()
  {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("sobra");
    // ExecAdmin receives nothing but the statement text, so the rows vary its quoting, letter
    // case, IF EXISTS and closing semicolon. The %1 is replaced by the database name when the test
    // runs.
    QTest::newRow("entre crases") << QStringLiteral("DROP DATABASE IF EXISTS `%1`") << QStringLiteral("contas_caixa.TRG-");
    QTest::newRow("sem crases") << QStringLiteral("DROP DATABASE IF EXISTS %1") << QStringLiteral("contas_caixa.TRG-");
    QTest::newRow("sem if exists") << QStringLiteral("drop database %1;") << QStringLiteral("contas_caixa.TRG-");
    QTest::newRow("gatilho a meio") << QStringLiteral("DROP DATABASE `%1`") << QStringLiteral("contas_caixa_after_insert_tr.TRN~");
  }
  void bancoComSobraDeGatilhoSeApaga()
  {
    QFETCH(QString, comando);
    QFETCH(QString, sobra);
    const QString banco = fDb.Nome() + QStringLiteral("_sobra");
    vztest::TestDb::ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + banco + u'`');
    vztest::TestDb::ExecAdmin(QStringLiteral("CREATE DATABASE `") + banco + u'`');
    vztest::TestDb::ExecAdmin(QStringLiteral("CREATE TABLE `") + banco + QStringLiteral("`.contas_caixa (id INT)"));
    vztest::TestDb::ExecAdmin(QStringLiteral("CREATE TRIGGER `") + banco +
                              QStringLiteral("`.contas_caixa_after_insert_tr AFTER INSERT ON `") + banco +
                              QStringLiteral("`.contas_caixa FOR EACH ROW SET @x = NEW.id"));
    QSqlDatabase admin = AbrirConexao(vztest::TestDb::Parametros(QString()));
    const QString pastaDados = Valor(admin, "SELECT @@datadir").toString();
    FecharConexao(admin);
    // The test plants the leftover itself: opening for writing creates an empty file in the
    // database's folder under the server's data directory. This needs a server on the same machine
    // and write access to that directory; otherwise the check below stops the test and prints the
    // path.
    QFile arquivo(QDir(pastaDados).absoluteFilePath(banco + u'/' + sobra));
    QVERIFY2(arquivo.open(QIODevice::WriteOnly), qPrintable(arquivo.fileName()));
    arquivo.close();

    // The exception is turned into text so that a refused drop shows the server's message in the
    // comparison instead of escaping from the test.
    QString erro;
    try {
      vztest::TestDb::ExecAdmin(comando.arg(banco));
    } catch (const std::exception &e) {
      erro = ExceptionMessage(e);
    }
    QCOMPARE(erro, QString());
    admin = AbrirConexao(vztest::TestDb::Parametros(QString()));
    // Starting at -1 keeps a failed query from passing as "no database left". The inner block
    // destroys the query before its connection is closed.
    int restantes = -1;
    {
      QSqlQuery q(admin);
      q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
      q.addBindValue(banco);
      if (q.exec() && q.next())
        restantes = q.value(0).toInt();
    }
    FecharConexao(admin);
    QCOMPARE(restantes, 0);
    QVERIFY(!QFileInfo::exists(arquivo.fileName()));
  }

  // Items an older version wrote to place 0 ("Todos", no place) go to the first place at the next
  // build, and that place's total receives them; the product total stays as it was.
  void itensSemLocalVaoAoPrimeiroLocal()
  {
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    QSqlQuery q(db);
    // Sessions run with autocommit off, so the list ends with COMMIT; without it the build, on
    // another connection, would not see these rows. Place 2 may exist already, hence INSERT
    // IGNORE.
    for (const char *sql :
         {"INSERT IGNORE INTO estoque (idEstoque, status, descricao) VALUES (2, 'A', 'DEPÓSITO')",
          "INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (901, 'MERCEARIA', 'P', '00')",
          "INSERT INTO produtos (idProduto, idgrupoProduto, nome, status, tpManufatura) VALUES (901, 901, 'ARROZ', 'A', 'T')",
          "INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, dtMovimentacao, dtEmissao) VALUES "
          "(901, 'E', 'E', 'NFe', '2025-03-01', '2025-03-01'), (902, 'E', 'S', 'VB', '2025-03-02', '2025-03-02')",
          "INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, cancelado) VALUES "
          "(901, 1, 901, 0, 40, 'N'), (902, 1, 901, 2, 3, 'N')",
          "COMMIT"})
      QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
    const QString porLocal = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(idEstoque, '=', CAST(estoque AS DECIMAL(10,1))) "
                                            "ORDER BY idEstoque) FROM estoque_multiplo WHERE idProduto = 901");
    // The 40 units that came in at place 0 count for no place, so place 1 shows 0.0, while the 3
    // that left place 2 give -3.0. After the build place 1 holds the 40, and the product total is
    // 40 - 3 = 37.
    QCOMPARE(Valor(db, porLocal).toString(), QStringLiteral("1=0.0,2=-3.0"));
    db.rollback();
    FecharConexao(db);
    ConstruirSchema(fDb.Nome(), false);
    db = AbrirConexao(fDb.Parametros());
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM itens WHERE idEstoque = 0").toInt(), 0);
    QCOMPARE(Valor(db, porLocal).toString(), QStringLiteral("1=40.0,2=-3.0"));
    QCOMPARE(Valor(db, "SELECT CONCAT(CAST(estoque AS DECIMAL(10,1))) FROM produtos_estoque WHERE idProduto = 901").toString(),
             QStringLiteral("37.0"));
    FecharConexao(db);
  }

  void versaoAlteradaLimpaTabelaEBanco()
  {
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    QSqlQuery q(db);
    QVERIFY(q.exec("CREATE TABLE sobra (id INT PRIMARY KEY)"));
    QVERIFY(q.exec("CREATE VIEW view_produtos AS SELECT 1 AS um"));
    QVERIFY(q.exec("ALTER TABLE logs ADD COLUMN antiga INT"));
    QVERIFY(q.exec("ALTER TABLE mensagens ADD COLUMN antiga INT"));
    // Both logs and mensagens received an extra column, but only the record of logs is changed
    // here, so the build may clean only that table. The changed VERSAO_BD is what makes it remove
    // the undefined table and view.
    QVERIFY(q.exec("UPDATE configuracoes SET valor = '0' WHERE chave IN ('VERSAO_BD', 'VERSAO_BD_LOGS')"));
    QVERIFY(q.exec("UPDATE configuracoes SET valor = '' WHERE chave = 'VERSAO_GETID'"));
    // The two updates are still pending, unlike the DDL before them, which commits by itself.
    // Closing without this commit would lose them, and the build would find its versions
    // unchanged.
    db.commit();
    FecharConexao(db);

    // As at start-up: the application's connection is closed while the build runs.
    ConstruirSchema(fDb.Nome(), false, nullptr, false);
    db = AbrirConexao(fDb.Parametros());
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_NAME IN ('sobra', 'view_produtos')").toInt(), 0);
    // Only the table whose version record differed loses its undefined column.
    QCOMPARE(Valor(db, "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND COLUMN_NAME = 'antiga'").toInt(), 1);
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD_LOGS", QString(), db).toString(), QStringLiteral("1"));
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD", QString(), db).toInt(), TDefVRZM::VersaoBDPrograma());
    QCOMPARE(GetConfig("MYSQL", "VERSAO_GETID", QString(), db).toString(), QStringLiteral("5"));
    QCOMPARE(GetId(db, QStringLiteral("config_form")), qint64(1));
    FecharConexao(db);
  }

  void tabelaExistenteGanhaColunasEChave()
  {
    QSqlDatabase con = AbrirConexao(fDb.Parametros());
    QSqlQuery q(con);
    // The existing table has no primary key, lacks b and c, and has an index called ix_a on a
    // different column from the one the definition below gives it.
    QVERIFY(q.exec("CREATE TABLE novo (a INT NOT NULL, velho INT, KEY ix_a (velho)) DEFAULT CHARSET=utf8"));

    TDB db;
    Apontar(db);
    auto t = std::make_unique<TTabela>(1);
    t->SetNome(QStringLiteral("NOVO"));
    t->AddCampo(QStringLiteral("a"), tpInteger, 0, 0, QString(), false, NaoNulo, true, QString());
    t->AddCampo(QStringLiteral("b"), tpInteger, 0, 0, QStringLiteral("5"), false, NaoNulo, true, QString());
    // The fifth argument becomes the default and the last the column comment, while the true after
    // NaoNulo puts a and b in the primary key. The quote in o'c checks that the comment is
    // escaped: the server must show it doubled, as 'o''c'.
    t->AddCampo(QStringLiteral("c"), tpString, 10, 0, QString(), false, Nulo, false, QStringLiteral("o'c"));
    auto i = std::make_unique<TIndice>();
    i->SetNome(QStringLiteral("ix_a"));
    i->SetTabela(QStringLiteral("novo"));
    i->AddCampo(QStringLiteral("a"));
    t->AddIndice(std::move(i));
    db.AddTabela(std::move(t), 0, nullptr, tsTodos);
    fStatus.clear();
    db.CriarDB();
    QVERIFY(fStatus.contains(QStringLiteral("Criando campos da tabela: NOVO")));
    QVERIFY(!fStatus.contains(QStringLiteral("Criando Índices: ix_a")));
    QVERIFY(q.exec("SHOW CREATE TABLE novo"));
    QVERIFY(q.next());
    const QString ddl = q.value(1).toString();
    QVERIFY2(ddl.contains("`b` int(11) NOT NULL DEFAULT 5"), qPrintable(ddl));
    QVERIFY(ddl.contains("`c` varchar(10) DEFAULT NULL COMMENT 'o''c'"));
    QVERIFY(ddl.contains("PRIMARY KEY (`a`,`b`)"));
    // The index is matched by name alone: an ix_a already existed, so it is neither created again
    // nor moved from velho to a.
    QVERIFY(ddl.contains("KEY `ix_a` (`velho`)"));
    QVERIFY(q.exec("DROP TABLE novo"));
    FecharConexao(con);
  }

  void extraQueFalhaGuardaOComando()
  {
    TDB db;
    Apontar(db);
    auto t = std::make_unique<TTabela>(1);
    t->SetNome(QStringLiteral("logs"));
    auto e = std::make_unique<TExtras>(false);
    e->SetNome(QStringLiteral("teste"));
    e->SetOrdemExecucao(oeDepoisDasTabelas);
    // The commands run when the named field holds the text given to SetIgualdade: the query yields
    // 1 and "1" is asked for, so they do. PRONTO finds the column pronto, so letter case does not
    // matter in the field name.
    e->SQLConsulta() << QStringLiteral("SELECT 1 AS pronto");
    e->SetCampoRetConsulta(QStringLiteral("PRONTO"));
    e->SetIgualdade(QStringLiteral("1"));
    // Tolerated: a column that exists, a column already gone; then a real failure.
    *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.logs ADD COLUMN MSG INT");
    *e->AddSQLExecucao() << QStringLiteral("ALTER TABLE `:schema`.logs DROP COLUMN nao_existe");
    *e->AddSQLExecucao() << QStringLiteral("INSERT INTO `:schema`.nao_existe VALUES (1)");
    t->AddExtras(std::move(e));
    db.AddTabela(std::move(t), 0, nullptr, tsTodos);
    try {
      db.CriarDB();
      QFAIL("the build should have failed");
    } catch (const Exception &erro) {
      // Each level puts its own name and a carriage return before the message it passes on, so the
      // outermost routine comes first.
      QVERIFY2(erro.Message().startsWith(QStringLiteral("TDB.CriarDB:\rTMysql.ExecutaExtras:\r")),
               qPrintable(erro.Message()));
      QVERIFY(erro.Message().contains(QStringLiteral("nao_existe")));
    }
    QFile log(fHome.path() + QStringLiteral("/Log/SQL_ExecutaExtras.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The whole file is compared, so it must hold the failing command alone, without the two
    // tolerated ones, and with :schema already replaced by the database name.
    QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("INSERT INTO `") + fDb.Nome() + "`.nao_existe VALUES (1)");
  }

  void checagemExataECampoAusente()
  {
    TDB db;
    Apontar(db);
    auto e = std::make_unique<TExtras>(false);
    e->SQLConsulta() << QStringLiteral("SELECT '1' AS v");
    e->SetCampoRetConsulta(QStringLiteral("v"));
    // The trailing space is the point: the comparison must be exact, where many SQL collations
    // would ignore the blank. The command is not valid SQL, so CriarDB would throw if the two
    // texts were taken as equal.
    e->SetIgualdade(QStringLiteral("1 "));
    *e->AddSQLExecucao() << QStringLiteral("THIS IS NOT SQL");
    db.AddExtras(std::move(e));
    db.CriarDB(); // "1" is not "1 ": nothing runs

    // The first extra was moved into db and is still there, but again runs nothing. The exception
    // therefore comes from this second one, whose query returns v and no field called outro.
    e = std::make_unique<TExtras>(false);
    e->SQLConsulta() << QStringLiteral("SELECT 1 AS v");
    e->SetCampoRetConsulta(QStringLiteral("outro"));
    db.AddExtras(std::move(e));
    QVERIFY_THROWS_EXCEPTION(Exception, db.CriarDB());
  }
};

VZ_TEST(TestConstrucaoSchema)
#include "tst_ConstrucaoSchema.moc"

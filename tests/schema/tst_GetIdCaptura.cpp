/*
 * Checks, against a live MySQL database, how record keys are drawn and how row changes are
 * captured into sql_sync. The first class sets the server shares, the table's counter and the last
 * reserved key, then compares what GetId, GetIds and the SQL function getId return, with a second
 * connection playing another station. The second class writes rows through the capture triggers
 * and reads back their text, then drops triggers or alters version records and lets a rebuild
 * repair them. Each class keeps one connection for its cases, so the cases reset the rows they
 * depend on.
 */
#include "support/ApoioSchema.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "schema/Mysql.h"
#include "schema/SequenciasChaves.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QTest>

// getId over the key space of several servers.
class TestGetId : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  // The cases share this connection, so its open transaction, locks and session variables pass
  // from one case to the next unless something ends them.
  QSqlDatabase fCon;

  // The servers' key shares (none without qtdeServ), config_form empty with proximo next, no key
  // handed out yet.
  void Servidores(const QString &qtdeServ, const QString &idServ, int proximo)
  {
    QSqlQuery q(fCon);
    // Rows left by the previous case go first, so that an empty qtdeServ really leaves the server
    // without share settings.
    QVERIFY(q.exec("DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave IN ('QTDESERV', 'IDSERV')"));
    if (!qtdeServ.isEmpty()) {
      SetConfig("MYSQL", "QTDESERV", qtdeServ, fCon, false);
      SetConfig("MYSQL", "IDSERV", idServ, fCon, false);
    }
    // InnoDB does not set AUTO_INCREMENT below the highest key present, so the table is emptied
    // before its counter is moved.
    QVERIFY(q.exec("DELETE FROM config_form"));
    // ALTER TABLE commits implicitly: the share settings written above are permanent from here,
    // whatever the caller rolls back later.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE config_form AUTO_INCREMENT = %1").arg(proximo)));
    QVERIFY(q.exec("DELETE FROM chaves_reservadas"));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    // When initTestCase ends before opening the connection, fCon is still the invalid default and
    // there is nothing to close.
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The next key after the table's and after the last one handed out, in this server's share.
  void passoDoServidor_data()
  {
    QTest::addColumn<QString>("qtdeServ");
    QTest::addColumn<QString>("idServ");
    QTest::addColumn<int>("proximo");
    QTest::addColumn<qint64>("ultima");
    QTest::addColumn<qint64>("esperado");
    // A key is in the server's share when key and idServ leave the same remainder by qtdeServ.
    // Here 10 % 3 is 1, so server 2 moves on to 11; in the next row 11 % 3 is already 2 and 11 is
    // taken as it stands.
    QTest::newRow("3 servers, server 2, next 10") << "3" << "2" << 10 << qint64(-1) << qint64(11);
    QTest::newRow("3 servers, server 2, next 11") << "3" << "2" << 11 << qint64(-1) << qint64(11);
    QTest::newRow("3 servers, server 1, next 12") << "3" << "1" << 12 << qint64(-1) << qint64(13);
    // With one server the share is the whole key space whatever idServ says, since any number
    // modulo 1 is 0.
    QTest::newRow("one server") << "1" << "2" << 10 << qint64(-1) << qint64(10);
    QTest::newRow("no rows") << QString() << QString() << 10 << qint64(-1) << qint64(10);
    // The search starts at the larger of the table's next key and the last reserved key plus one:
    // max(10, 12) is 12, and server 2's first key from there is 14.
    QTest::newRow("11 handed out, not yet written") << "3" << "2" << 10 << qint64(11) << qint64(14);
    // Here the table's counter wins: max(20, 12) is 20, and 20 % 3 is 2.
    QTest::newRow("table ahead of the last handed out") << "3" << "2" << 20 << qint64(11) << qint64(20);
    // The reserved key need not belong to this server: from 13 on, the first key with remainder 2
    // is 14.
    QTest::newRow("last handed out in another share") << "3" << "2" << 10 << qint64(12) << qint64(14);
    QTest::newRow("one server, 10 handed out") << "1" << "2" << 10 << qint64(10) << qint64(11);
    QTest::newRow("no rows, 15 handed out") << QString() << QString() << 10 << qint64(15) << qint64(16);
  }
  void passoDoServidor()
  {
    QFETCH(QString, qtdeServ);
    QFETCH(QString, idServ);
    QFETCH(int, proximo);
    QFETCH(qint64, ultima);
    QFETCH(qint64, esperado);
    Servidores(qtdeServ, idServ, proximo);
    QSqlQuery q(fCon);
    // -1 means no reserved row, so only the table's counter decides the key.
    if (ultima >= 0)
      QVERIFY(q.exec(QStringLiteral("INSERT INTO chaves_reservadas VALUES ('config_form', %1)").arg(ultima)));
    QCOMPARE(GetId(fCon, QStringLiteral("config_form")), esperado);
    fCon.commit();
  }

  // A key once handed out is never handed out again, even when the unit of work that drew it rolls
  // back, and a second station draws its keys without waiting for the first one's commit.
  void chaveTiradaNaoVolta()
  {
    QSqlQuery q(fCon);
    QVERIFY(q.exec("DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave IN ('QTDESERV', 'IDSERV')"));
    SetConfig("MYSQL", "QTDESERV", "3", fCon, false);
    SetConfig("MYSQL", "IDSERV", "2", fCon, false);
    QVERIFY(q.exec("DELETE FROM config_form"));
    QVERIFY(q.exec("ALTER TABLE config_form AUTO_INCREMENT = 10"));
    QVERIFY(q.exec("DELETE FROM chaves_reservadas"));
    // Ends the setup, so that the rollback further down undoes only the unit of work that draws
    // the keys.
    fCon.commit();

    // From 10 on, server 2 owns 11, 14, 17, 20, 23, 26. No row is written for 11 or 14, so the
    // second call can move on only because the first key was recorded.
    QCOMPARE(GetId(fCon, QStringLiteral("config_form")), qint64(11));
    QCOMPARE(GetId(fCon, QStringLiteral("config_form")), qint64(14));
    // Both calls sit in one statement, and each row must still get a key of its own.
    QVERIFY(q.exec("INSERT INTO config_form (idConfigForm, form) VALUES (getId('config_form'), 'a'), "
                   "(getId('config_form'), 'b')"));
    QCOMPARE(Valor(fCon, "SELECT GROUP_CONCAT(idConfigForm ORDER BY idConfigForm) FROM config_form").toString(),
             QStringLiteral("17,20"));

    // This unit stays open while another station draws: it neither waits nor gets these keys.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QSqlQuery o(outra);
    // A wait on the open unit's row or metadata locks becomes an error after one second instead of
    // a long stall.
    QVERIFY(o.exec("SET SESSION innodb_lock_wait_timeout = 1, SESSION lock_wait_timeout = 1"));
    QVERIFY2(o.exec("SELECT getId('config_form')") && o.next(), qPrintable(o.lastError().text()));
    QCOMPARE(o.value(0).toLongLong(), qint64(23));
    // The query lets go of the connection before it is closed; Qt warns when a connection is
    // removed while a query still uses it.
    o = QSqlQuery();
    outra.rollback();
    FecharConexao(outra);

    // Takes back the two rows inserted above. The other station rolled back as well, yet the next
    // key is 26: neither rollback returns a key.
    fCon.rollback();
    QCOMPARE(GetId(fCon, QStringLiteral("config_form")), qint64(26));
    fCon.rollback();
  }

  // A block of keys drawn in one statement is what as many getId calls give: this server's share,
  // ascending, none handed out twice, and none another station draws in between.
  void blocoDeChaves_data()
  {
    QTest::addColumn<QString>("qtdeServ");
    QTest::addColumn<QString>("idServ");
    QTest::addColumn<int>("quantidade");
    QTest::newRow("3 servers, server 2, 7 keys") << "3" << "2" << 7;
    QTest::newRow("one server, more than one statement's block") << "1" << "1" << 61;
    QTest::newRow("no rows, 1 key") << QString() << QString() << 1;
  }
  void blocoDeChaves()
  {
    QFETCH(QString, qtdeServ);
    QFETCH(QString, idServ);
    QFETCH(int, quantidade);
    Servidores(qtdeServ, idServ, 10);
    // The second connection opened below must find the setup committed.
    fCon.commit();
    // Without share rows the step is 1 and the offset 0, which makes the remainder check below
    // hold for any key.
    const int passo = qtdeServ.isEmpty() ? 1 : qtdeServ.toInt();
    const int parte = qtdeServ.isEmpty() ? 0 : idServ.toInt();

    // The order of these draws is the test: one key before the block, the block, one key on
    // another connection, and one more here, all before this unit ends.
    const qint64 antes = GetId(fCon, QStringLiteral("config_form"));
    const QList<qint64> bloco = GetIds(fCon, QStringLiteral("config_form"), quantidade);
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    const qint64 daOutra = GetId(outra, QStringLiteral("config_form"));
    outra.rollback();
    FecharConexao(outra);
    const qint64 depois = GetId(fCon, QStringLiteral("config_form"));
    fCon.rollback();

    QCOMPARE(bloco.size(), quantidade);
    qint64 anterior = antes;
    for (const qint64 id : bloco) {
      // Starting from antes, this also rules out a block that repeats the key drawn just before
      // it.
      QVERIFY2(id > anterior, qPrintable(QString::number(id)));
      // For server 2 of 3, key 14 gives 12 % 3 and key 17 gives 15 % 3, both 0.
      QCOMPARE((id - parte) % passo, 0);
      anterior = id;
    }
    // The other station must land past the whole block, although the block's unit is still
    // uncommitted when it draws.
    QVERIFY(daOutra > bloco.last());
    QVERIFY(depois > daOutra);
  }
};

// The capture triggers and their JSON text in sql_sync.
class TestCaptura : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Gives the captured rows in the order they were written, each as its fields joined by a bar.
  // Kinds 0, 1 and 2 are insert, update and delete; kind 4, the schema's own statements, is left
  // out. Reading through fCon shows rows the running case has not committed.
  QStringList Capturado()
  {
    QStringList r;
    QSqlQuery q(fCon);
    q.exec("SELECT ordem, tabela, transacao, versao, `sql` FROM sql_sync WHERE transacao < 4 ORDER BY idSqlSync");
    while (q.next())
      r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()}.join(u'|');
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    // The second argument builds the database with the capture triggers, which the key tests above
    // do without.
    SchemaPronto(fDb.Nome(), true);
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    QSqlQuery q(fCon);
    // A user variable lasts as long as the session and no rollback restores it, so a switch set by
    // one case is cleared here for the next.
    QVERIFY(q.exec("SET @exec_trigger = NULL"));
    QVERIFY(q.exec("DELETE FROM sql_sync"));
    fCon.commit();
  }

  void gatilhosSoDasTabelasComPrioridade()
  {
    QSqlQuery q(fCon);
    // A table without triggers gives no row, so being absent from this list means having none.
    q.exec("SELECT EVENT_OBJECT_TABLE, COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
           "GROUP BY EVENT_OBJECT_TABLE ORDER BY 1");
    QStringList r;
    while (q.next())
      r << q.value(0).toString() + u'=' + q.value(1).toString();
    for (const char *t : {"acesso_operadores=3", "cd_relatorios=3", "configuracoes=3"})
      QVERIFY2(r.contains(QString::fromLatin1(t)), t);
    // Priority 0: never captured.
    for (const QString &t : r)
      QVERIFY2(!QRegularExpression("^(acesso_logados|acesso_menu|acesso_menuex|block|config_form)=").match(t).hasMatch(),
               qPrintable(t));
    // Three capture triggers each; besides, sales have a before-insert trigger of their own, the
    // products the three that keep the pieces of their names, and the tables with a key sequence
    // their key trigger.
    for (const QString &t : r) {
      const QString tabela = t.section(u'=', 0, 0);
      // Gives 3 for an ordinary table, 4 for vendas and 6 for produtos, before the loop adds one
      // for a table with a key sequence.
      int esperados = 3 + (tabela == u"vendas" ? 1 : 0) + (tabela == u"produtos" ? 3 : 0);
      for (const auto &[comSequencia, campo] : TabelasComSequencia())
        esperados += comSequencia == tabela ? 1 : 0;
      QVERIFY2(t == tabela + u'=' + QString::number(esperados), qPrintable(t));
    }
  }

  void insercaoAlteracaoRemocao()
  {
    // Each captured row carries the schema version, read here so that the expected text follows
    // it.
    const QString versao = GetConfig("MYSQL", "VERSAO_BD", QString(), fCon).toString();
    QSqlQuery q(fCon);
    q.prepare("INSERT INTO acesso_operadores (idOperador, nomeExibicao, login, userExpired) VALUES (5, ?, ?, 0)");
    // Quote, backslash and line feed must come out escaped in the JSON, and the carriage return
    // before the line feed is dropped.
    q.addBindValue(QStringLiteral("a\"b\\c\r\nd"));
    q.addBindValue(QStringLiteral("p\nq"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(q.exec("UPDATE acesso_operadores SET login = 'y' WHERE idOperador = 5"));
    QVERIFY(q.exec("DELETE FROM acesso_operadores WHERE idOperador = 5"));
    QVERIFY(q.exec("INSERT INTO cd_relatorios (idRelatorios, cubo) VALUES (7, 'c')"));

    const QString resto = QStringLiteral(
        "\"senha\" : null,\"dataExpiracao\" : null,\"userExpired\" : 0,\"userDaySun\" : null,\"email\" : null,"
        "\"operadorMaster\" : null,\"tipo\" : null,\"idGrupoOperadores\" : null,\"keyUsers\" : null,\"status\" : null");
    // An insert carries the whole row, an update the new row plus the previous key as
    // idOperador_OLD, and a delete the key alone.
    const QStringList esperado{
      "1|acesso_operadores|0|" + versao + "|{\"idOperador\" : 5,\"nomeExibicao\" : \"a\\\"b\\\\c\\nd\","
                                          "\"login\" : \"p\\nq\"," + resto + "}",
      "1|acesso_operadores|1|" + versao + "|{\"idOperador\" : 5,\"nomeExibicao\" : \"a\\\"b\\\\c\\nd\","
                                          "\"login\" : \"y\"," + resto + ",\"idOperador_OLD\" : 5}",
      "1|acesso_operadores|2|" + versao + "|{\"idOperador\" : 5}",
      "1|cd_relatorios|0|" + versao + "|{\"idRelatorios\" : 7,\"cubo\" : \"c\",\"nome\" : null,\"sql\" : null,"
                                      "\"filtros\" : null,\"config\" : null}",
    };
    QCOMPARE(Capturado(), esperado);
    fCon.rollback();
  }

  void desligadoNaoCaptura()
  {
    QSqlQuery q(fCon);
    // The switch holds for this session only; while it is 0, none of the three kinds of write may
    // leave a row in sql_sync.
    QVERIFY(q.exec("SET @exec_trigger = 0"));
    QVERIFY(q.exec("INSERT INTO acesso_operadores (idOperador, login) VALUES (6, 'z')"));
    QVERIFY(q.exec("UPDATE acesso_operadores SET login = 'w' WHERE idOperador = 6"));
    QVERIFY(q.exec("DELETE FROM acesso_operadores WHERE idOperador = 6"));
    QCOMPARE(Capturado(), QStringList());
    fCon.rollback();
  }

  void gatilhosFaltandoEVersoesZeradas()
  {
    QSqlQuery q(fCon);
    // DROP TRIGGER commits implicitly, so no rollback brings these two back; the rebuild at the
    // end of the case does.
    QVERIFY(q.exec("DROP TRIGGER acesso_operadores_after_insert_tr"));
    QVERIFY(q.exec("DROP TRIGGER acesso_operadores_before_delete_tr"));
    const TParametrosConexao p = fDb.Parametros();
    TMysql mysql(p.Host, p.Usuario, p.Senha, p.Porta);
    mysql.SetNome(fDb.Nome());
    std::vector<std::unique_ptr<TTabelaGatilho>> lista;
    for (const char *t : {"acesso_operadores", "configuracoes"})
      for (const char *g : {"_after_insert_tr", "_after_update_tr", "_before_delete_tr"})
        lista.push_back(std::make_unique<TTabelaGatilho>(QString::fromLatin1(t), QString::fromLatin1(t) + QString::fromLatin1(g)));
    const TReturnList<QString> faltando = mysql.ChecaTriggers(lista);
    // HasError reports that triggers are missing, and Value names their tables: two triggers are
    // gone from one table, which is listed once.
    QVERIFY(faltando.HasError);
    QCOMPARE(faltando.Value, QStringList{"acesso_operadores"});

    // An empty list is answered with an error, not taken as a request to reset every table.
    QVERIFY(mysql.ZeraVersaoTabela({}).HasError);
    const TReturnBoolean zerou = mysql.ZeraVersaoTabela(faltando.Value);
    QVERIFY(!zerou.HasError);
    mysql.Commit();
    // Ends any transaction on fCon, so that its next reads use a new snapshot that includes what
    // mysql has just committed.
    fCon.rollback();
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD_ACESSO_OPERADORES", QString(), fCon).toString(), QStringLiteral("0"));
    // The general version falls to 0 together with the table's own, while configuracoes, whose
    // triggers are complete, keeps its 2.
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD", QString(), fCon).toString(), QStringLiteral("0"));
    QCOMPARE(GetConfig("MYSQL", "VERSAO_BD_CONFIGURACOES", QString(), fCon).toString(), QStringLiteral("2"));
    mysql.Finish();

    // The next build puts the triggers back.
    ConstruirSchema(fDb.Nome(), true);
    QCOMPARE(Valor(fCon, "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                         "AND EVENT_OBJECT_TABLE = 'acesso_operadores'").toInt(), 3);
  }

  void comandosDoSchemaRegistrados()
  {
    // A rebuild with a table whose version record differs logs its schema statements (kind 4)
    // without the database name and without the capture switch.
    QSqlQuery q(fCon);
    // The schema has no such column, so the rebuild must drop it; the 0 stored next makes the
    // table's version differ.
    QVERIFY(q.exec("ALTER TABLE logs ADD COLUMN antiga INT"));
    QVERIFY(q.exec("UPDATE configuracoes SET valor = '0' WHERE chave = 'VERSAO_BD_LOGS'"));
    // ConstruirSchema receives the database's name, not this connection, so the altered version
    // must be committed before the build.
    fCon.commit();
    ConstruirSchema(fDb.Nome(), true);
    // The filter relies on LIKE ignoring case: the second expected statement has "logs" only
    // within VERSAO_BD_LOGS.
    const QString sql = Valor(fCon, "SELECT GROUP_CONCAT(`sql` ORDER BY idSqlSync SEPARATOR '|') FROM sql_sync "
                                    "WHERE transacao = 4 AND ordem = 0 AND tabela = DATABASE() "
                                    "AND `sql` LIKE '%logs%'").toString();
    QCOMPARE(sql, QStringLiteral("ALTER TABLE `logs` DROP COLUMN `antiga`|INSERT INTO `configuracoes` (grupo, chave, "
                                 "valor) VALUES (\"MYSQL\", 'VERSAO_BD_LOGS', '1') ON DUPLICATE KEY UPDATE valor = '1'"));
  }
};

VZ_TEST(TestGetId)
VZ_TEST(TestCaptura)
#include "tst_GetIdCaptura.moc"

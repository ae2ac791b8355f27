#include "schema/DB.h"
#include "schema/Mysql.h"
#include "schema/tables/UDefAcessoMenus.h"
#include "schema/tables/UDefConfiguracoes.h"
#include "support/VzTest.h"

#include <QTest>

class TestDefinicaoTabela : public QObject
{
  Q_OBJECT
private slots:
  void coluna_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<bool>("semSinal");
    QTest::addColumn<int>("obrigatoriedade");
    QTest::addColumn<QString>("comentario");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("int ignores its size") << int(tpInteger) << 11 << 0 << QString() << false << int(Nulo) << QString()
                                          << "`c` INT,";
    QTest::newRow("varchar(1)") << int(tpString) << 1 << 0 << QString() << false << int(NaoNulo) << QString()
                                << "`c` VARCHAR(1) NOT NULL,";
    QTest::newRow("unsigned decimal with quoted zero default")
        << int(tpDecimal) << 9 << 3 << "0" << true << int(Nulo) << QString() << "`c` DECIMAL(9, 3) UNSIGNED DEFAULT '0',";
    QTest::newRow("small int is INT(4)") << int(tpSmallInt) << 0 << 0 << QString() << false << int(Nulo) << QString()
                                         << "`c` INT(4),";
    QTest::newRow("timestamp ignores its default")
        << int(tpTimeStampUp) << 0 << 0 << "2020-01-01" << false << int(Nulo) << QString()
        << "`c` TIMESTAMP DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,";
    QTest::newRow("comment apostrophe doubled") << int(tpText) << 0 << 0 << QString() << false << int(Nulo)
                                                << "d'água" << "`c` TEXT COMMENT 'd''água',";
    QTest::newRow("auto increment") << int(tpBigInt) << 20 << 0 << QString() << true << int(AutoInc) << QString()
                                    << "`c` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,";
    QTest::newRow("default apostrophe, tinyint") << int(tpTinyInt) << 0 << 0 << "a'b" << false << int(NaoNulo)
                                                 << QString() << "`c` TINYINT NOT NULL DEFAULT 'a''b',";
  }
  void coluna()
  {
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(int, decimais);
    QFETCH(QString, padrao);
    QFETCH(bool, semSinal);
    QFETCH(int, obrigatoriedade);
    QFETCH(QString, comentario);
    QFETCH(QString, esperado);
    const TCampo c(QStringLiteral("c"), TTipo(tipo), tamanho, int8_t(decimais), padrao, semSinal,
                   TObrigatoriedade(obrigatoriedade), false, comentario);
    QCOMPARE(TMysql::GetSqlCampo(c), esperado);
  }

  void versaoSomaAoEscrever()
  {
    TTabela t(1);
    t.SetVersao(3);
    t.SetVersao(2);
    QCOMPARE(t.Versao(), 6);
  }

  void criarTabelaEChaveEstrangeira()
  {
    const auto t = DefAcessoMenus();
    QCOMPARE(TMysql::SqlCriarTabela(*t),
             QStringLiteral("CREATE TABLE `:schema`.`acesso_menu` (\n"
                            "  `idOperador` INT UNSIGNED NOT NULL,\n"
                            "  `modulo` VARCHAR(50),\n"
                            "  `menu` VARCHAR(50),\n"
                            "  `keyForm` VARCHAR(250),\n"
                            "  PRIMARY KEY (`idOperador`, `modulo`, `menu`)\n"
                            ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;"));

    TChaveEstrangeira fk;
    fk.SetNome(QStringLiteral("fk_x"));
    fk.SetTabelaDetalhe(QStringLiteral("itens"));
    fk.SetTabelaMestre(QStringLiteral("vendas"));
    fk.SetOnDelete(SetDefault);
    fk.SetOnUpdate(SetNull);
    fk.AddPar()->SetCampoMestre(QStringLiteral("idVenda"));
    fk.Par()->SetCampoDetalhe(QStringLiteral("idVendaItem"));
    fk.AddPar();
    fk.Par()->SetCampoMestre(QStringLiteral("idEmpresa"));
    fk.Par()->SetCampoDetalhe(QStringLiteral("idEmpresaItem"));
    QCOMPARE(fk.Pares().size(), size_t(2));
    QCOMPARE(TMysql::SqlChaveEstrangeira(fk),
             QStringLiteral("ALTER TABLE `:schema`.itens\n"
                            "  ADD CONSTRAINT `fk_x`\n"
                            "    FOREIGN KEY `fk_x` (`idVendaItem`, `idEmpresaItem`)\n"
                            "    REFERENCES `vendas` (`idVenda`, `idEmpresa`)\n"
                            "    ON DELETE Restrict\n"
                            "    ON UPDATE Set Null"));

    TIndice i;
    i.SetNome(QStringLiteral("uk_a"));
    i.SetTabela(QStringLiteral("itens"));
    i.SetIndexKind(ikUnique);
    i.AddCampo(QStringLiteral("a"));
    i.AddCampo(QStringLiteral("b"));
    QCOMPARE(i.Campo(), QStringLiteral("b"));
    QCOMPARE(TMysql::SqlIndice(i), QStringLiteral("ALTER TABLE `:schema`.itens\n  ADD UNIQUE `uk_a` (`a`, `b`)"));
  }

  void getIdPorVersaoDoServidor()
  {
    const QString novo = TextoGetId(8).join(u'\n');
    const QString antigo = TextoGetId(1).join(u'\n');
    QVERIFY(novo.contains("select `AUTOINC` into _id from information_schema.`INNODB_TABLESTATS` where NAME = "
                          "CONCAT(SCHEMA(), \"/\", _tabela);"));
    QVERIFY(antigo.contains("select `auto_increment` into _id from information_schema.`TABLES` where TABLE_SCHEMA = "
                            "SCHEMA() and TABLE_NAME = _tabela;"));
    QVERIFY(TextoGetId(5).join(u'\n') == antigo);
    QVERIFY(antigo.startsWith("CREATE FUNCTION `:schema`.`getId`(_tabela varchar(100)) RETURNS bigint(20) DETERMINISTIC\nBEGIN"));
  }

  void placeholderEmQualquerCaixa()
  {
    QCOMPARE(TMysql::TrocarSchema(QStringLiteral("SELECT * FROM `:SCHEMA`.a, :schema.b"), QStringLiteral("loja")),
             QStringLiteral("SELECT * FROM `loja`.a, loja.b"));
  }

  void gatilhosSemCapturaESemPrioridade()
  {
    TDB db;
    db.SetSincronizar(true);
    auto t = std::make_unique<TTabela>(2);
    t->SetNome(QStringLiteral("estoque_x"));
    t->AddCampo(QStringLiteral("id"), tpInteger, 0, 0, QString(), false, NaoNulo, true, QString());
    auto sql = std::make_unique<TSQL>();
    sql->Insert() << QStringLiteral("  SET @x = NEW.id;");
    db.AddTabela(std::move(t), 7, std::move(sql), TSincronizacao{});
    auto t0 = std::make_unique<TTabela>(1);
    t0->SetNome(QStringLiteral("nunca"));
    db.AddTabela(std::move(t0), 0, nullptr, tsTodos);

    QCOMPARE(db.VersaoBD(), 3);
    QCOMPARE(db.Tabelas()[1]->Extras().size(), size_t(0));
    const TExtras &e = *db.Tabelas()[0]->Extras().back();
    QCOMPARE(e.Nome(), QStringLiteral("Triggers da tabela estoque_x"));
    QCOMPARE(e.OrdemExecucao(), oeDepoisDasFK);
    QCOMPARE(e.SQLsExecucao().size(), size_t(3));
    QCOMPARE(e.SQLsExecucao()[0]->join(u'\n'),
             QStringLiteral("CREATE TRIGGER :schema.`estoque_x_after_insert_tr` AFTER INSERT ON :schema.`estoque_x`\n"
                            "FOR EACH ROW\nBEGIN\n  SET @x = NEW.id;\nEND;"));
    QCOMPARE(db.TriggersName().size(), size_t(3));
  }
};

VZ_TEST(TestDefinicaoTabela)
#include "tst_DefinicaoTabela.moc"

#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QFile>
#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;

// The upgrade steps that fill what rows of older versions lack: dates of accounts, the kinds and
// birth dates of people, the keys of the open-order rows and the sizes of item and composition
// lines. The database is built new, then put back into the old state the steps look for.
class TstPreenchimentosAtualizacao : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // Builds with change capture on; the test's own connection holds no transaction meanwhile, so
  // it keeps no lock that the build's statements would wait for.
  void Construir()
  {
    fCon.commit();
    ConstruirSchema(fDb.Nome(), true);
  }
  QString Mesas() { return Linhas(fCon, QStringLiteral("SELECT idQmc, codMesaConta, anexadaA FROM qmc ORDER BY idQmc")); }
  // Order rows given as "(idQmc, 'code', anexadaA), ...", with sale 500 open on row 1 and a bill
  // request for row 1.
  void PrepararMesas(const QString &linhas)
  {
    Executar(fCon, QStringLiteral("DELETE FROM itens_vendas"));
    Executar(fCon, QStringLiteral("DELETE FROM vendas"));
    Executar(fCon, QStringLiteral("DELETE FROM impressao_conferencia"));
    Executar(fCon, QStringLiteral("DELETE FROM qmc"));
    Executar(fCon, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, anexadaA) VALUES ") + linhas);
    Executar(fCon, QStringLiteral("INSERT INTO vendas (idVenda, idQmc) VALUES (500, 1)"));
    Executar(fCon, QStringLiteral("INSERT INTO impressao_conferencia (idQmc) VALUES (1)"));
  }
  QString Seguidores()
  {
    return Linhas(fCon, QStringLiteral("SELECT (SELECT idQmc FROM vendas WHERE idVenda = 500), "
                                       "(SELECT GROUP_CONCAT(idQmc) FROM impressao_conferencia)"));
  }
  // Everything the steps may touch, to see that a further build changes nothing.
  QString Retrato()
  {
    QStringList r;
    for (const char *sql :
         {"SELECT idConta, CAST(dtUltimaAlteracao AS CHAR), dtPrevisao FROM contas ORDER BY idConta",
          "SELECT idPessoa, tpCliente, tpFornecedor, tpTransportador, dtNascimento FROM pessoas ORDER BY idPessoa",
          "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
          "AND TABLE_NAME = 'pessoas' ORDER BY ORDINAL_POSITION",
          "SELECT idQmc, codMesaConta, anexadaA, idVenda FROM qmc ORDER BY idQmc",
          "SELECT idVenda, idQmc, subtotal FROM vendas ORDER BY idVenda",
          "SELECT idQmc FROM impressao_conferencia ORDER BY idQmc",
          "SELECT idComposicao, idTamanho FROM composicao ORDER BY 1",
          "SELECT idVendaItem, idTamanho FROM itens_vendas ORDER BY 1",
          "SELECT idMovimentacaoItem, idTamanho FROM itens ORDER BY 1"})
      r << Linhas(fCon, QString::fromLatin1(sql));
    return r.join(u'\n');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome(), true);
    fCon = AbrirConexao(fDb.Parametros());
    // The fixtures write rows the way old versions left them, without their referenced rows.
    QVERIFY(Executar(fCon, "SET FOREIGN_KEY_CHECKS = 0"));
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void cleanup() { fCon.rollback(); }

  void bancoAntigo()
  {
    // Accounts from before the last-change and forecast dates.
    QVERIFY(Executar(fCon,
                     "INSERT INTO contas (idConta, status, idCaixa, codTipoPg, dtLancamento, dtBaixa, dtExtorno, "
                     "dtCancelamento, dtVencimento, dtPrevisao, dtUltimaAlteracao) VALUES "
                     "(1, 'P', 1, '01', '2019-04-01 08:00:00', '2019-05-03 10:20:30', NULL, NULL, '2019-06-01', NULL, 0),"
                     "(2, 'A', 1, '01', NULL, NULL, NULL, NULL, '2019-06-02', '2019-06-09', 0),"
                     "(3, 'A', 1, '01', '2020-01-02 03:04:05', NULL, NULL, NULL, '2020-02-02', 0, 0),"
                     "(4, 'A', 1, '01', '2020-01-02 03:04:05', NULL, '2021-03-04 05:06:07', NULL, '2021-04-04', "
                     "'2021-04-04', 0),"
                     "(5, 'C', 1, '01', '2020-01-02 03:04:05', NULL, NULL, '2022-05-06 07:08:09', '2022-06-06', "
                     "'2022-06-06', 0),"
                     "(6, 'C', 1, '01', '2018-07-08 09:10:11', NULL, NULL, NULL, '2018-08-08', '2018-08-08', 0),"
                     "(7, 'X', 1, '01', '2018-07-08 09:10:11', NULL, NULL, NULL, '2018-08-08', '2018-08-08', 0),"
                     "(8, 'P', 1, '01', NULL, '1969-12-31 00:00:00', NULL, NULL, '1969-12-31', '1969-12-31', 0),"
                     "(9, 'A', 1, '01', '2023-01-01 00:00:00', NULL, NULL, NULL, '2023-02-01', '2023-02-01', "
                     "'2023-01-15 12:00:00')"));
    // People with the single group letter and the birthday column of old versions; the table's
    // version record is older than its definition, as on every database that still has them.
    QVERIFY(Executar(fCon, "ALTER TABLE pessoas ADD COLUMN grupo CHAR(1) NULL, ADD COLUMN dtAniversario DATE NULL"));
    QVERIFY(Executar(fCon, "INSERT INTO pessoas (idPessoa, razaoSocial, grupo, dtAniversario, dtNascimento, tpCliente) "
                           "VALUES (10, 'C', 'C', '1990-02-03', NULL, 'N'), (11, 'F', 'F', '1980-01-01', '1981-01-01', 'S'), "
                           "(12, 'T', 'T', NULL, NULL, 'N'), (13, 'X', 'X', NULL, NULL, 'N')"));
    QVERIFY(Executar(fCon, "UPDATE configuracoes SET valor = '8' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_PESSOAS'"));
    // Order rows keyed apart from their codes; row 3 is attached to a row that is gone.
    PrepararMesas(QStringLiteral("(1, '10', NULL), (2, '11', 1), (3, '12', 99)"));
    // Lines from before sizes.
    QVERIFY(Executar(fCon, "INSERT INTO composicao (idComposicao, idComposto, idComponente, qtde, idTamanho) "
                           "VALUES (1, 1, 2, 1, NULL), (2, 1, 3, 1, 2)"));
    QVERIFY(Executar(fCon, "INSERT INTO itens_vendas (idVendaItem, idVenda, idItem, idProduto, qtde, valUn, idTamanho) "
                           "VALUES (1, 500, 1, 1, 2, 5, NULL), (2, 500, 2, 1, 1, 1, 2)"));
    QVERIFY(Executar(fCon, "INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, idTamanho) "
                           "VALUES (1, 1, 1, 1, NULL), (2, 1, 2, 1, 2)"));
    const QString piso =
        Linhas(fCon, "SELECT CAST(GREATEST(TIMESTAMP'1970-01-01 00:00:00', FROM_UNIXTIME(1)) AS CHAR)");
    QVERIFY2(piso.startsWith(u"1970-01-01 00:00:0"), qPrintable(piso));
    Construir();

    QCOMPARE(Linhas(fCon, "SELECT idConta, CAST(dtUltimaAlteracao AS CHAR), dtPrevisao FROM contas ORDER BY idConta"),
             QStringLiteral("1:2019-05-03 10:20:30:2019-06-01|"
                            "2:%1:2019-06-09|"
                            "3:2020-01-02 03:04:05:2020-02-02|"
                            "4:2021-03-04 05:06:07:2021-04-04|"
                            "5:2022-05-06 07:08:09:2022-06-06|"
                            "6:2018-07-08 09:10:11:2018-08-08|"
                            "7:0000-00-00 00:00:00:2018-08-08|"
                            "8:%1:1969-12-31|"
                            "9:2023-01-15 12:00:00:2023-02-01")
                 .arg(piso));
    QCOMPARE(Linhas(fCon, "SELECT idPessoa, tpCliente, tpFornecedor, tpTransportador, dtNascimento FROM pessoas "
                          "WHERE idPessoa >= 10 ORDER BY idPessoa"),
             QStringLiteral("10:S:N:N:1990-02-03|11:S:S:N:1981-01-01|12:N:N:S:NULL|13:N:N:N:NULL"));
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = 'pessoas' AND COLUMN_NAME IN ('grupo', 'dtAniversario')"),
             QStringLiteral("0"));
    QCOMPARE(Mesas(), QStringLiteral("10:10:NULL|11:11:10|12:12:NULL"));
    QCOMPARE(Seguidores(), QStringLiteral("10:10"));
    QCOMPARE(Linhas(fCon, "SELECT idVenda FROM qmc WHERE idQmc = 10"), QStringLiteral("500"));
    // The key counter goes on from the largest key, not from the keys the renumbering went through.
    QCOMPARE(Linhas(fCon, "SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = 'qmc'"),
             QStringLiteral("13"));
    for (const char *t : {"composicao", "itens_vendas", "itens"})
      QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idTamanho FROM %1 ORDER BY 1").arg(QLatin1StringView(t))),
               QStringLiteral("0|2"));
    // The steps are logged as schema statements for the online server.
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM sql_sync WHERE transacao = 4 AND `sql` LIKE '%vz_renumerar_qmc%'"),
             QStringLiteral("1"));

    const QString depois = Retrato();
    Construir();
    QCOMPARE(Retrato(), depois);
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM sql_sync WHERE transacao = 4 AND `sql` LIKE '%vz_renumerar_qmc%'"),
             QStringLiteral("1"));
  }

  void renumeracaoDasMesas_data()
  {
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("seguidores");
    QTest::newRow("códigos de outros números")
        << "(1, '10', NULL), (2, '11', 1), (3, '12', NULL)" << "10:10:NULL|11:11:10|12:12:NULL" << "10:10";
    QTest::newRow("códigos iguais às chaves de outras linhas")
        << "(1, '2', NULL), (2, '3', 1), (3, '4', 2)" << "2:2:NULL|3:3:2|4:4:3" << "2:2";
    QTest::newRow("chaves trocadas") << "(1, '2', 2), (2, '1', NULL)" << "1:1:NULL|2:2:1" << "2:2";
    QTest::newRow("zeros à esquerda") << "(1, '007', NULL), (2, '2', 1)" << "2:2:7|7:7:NULL" << "7:7";
    // Cases the renumbering cannot take: nothing changes and the build goes on.
    QTest::newRow("código repetido") << "(1, '10', NULL), (2, '10', 1)" << "1:10:NULL|2:10:1" << "1:1";
    QTest::newRow("código de uma linha que fica") << "(1, '1', NULL), (2, '01', 1)" << "1:1:NULL|2:01:1" << "1:1";
    QTest::newRow("código que não é número") << "(1, '10', NULL), (2, 'B2', 1)" << "1:10:NULL|2:B2:1" << "1:1";
    QTest::newRow("código zero") << "(1, '0', NULL), (2, '2', 1)" << "1:0:NULL|2:2:1" << "1:1";
    QTest::newRow("já numeradas") << "(1, '1', NULL), (2, '2', 1)" << "1:1:NULL|2:2:1" << "1:1";
  }
  void renumeracaoDasMesas()
  {
    QFETCH(QString, linhas);
    QFETCH(QString, esperado);
    QFETCH(QString, seguidores);
    PrepararMesas(linhas);
    Construir();
    QCOMPARE(Mesas(), esperado);
    QCOMPARE(Seguidores(), seguidores);
  }

  // A renumbering stopped by an error (here a key another table holds without following it) is
  // undone whole and fails the build; the next build, with the obstacle gone, does it all.
  void renumeracaoInterrompidaNaoFicaPelaMetade()
  {
    PrepararMesas(QStringLiteral("(1, '10', NULL), (2, '11', 1)"));
    QVERIFY(Executar(fCon, "CREATE TABLE trava_qmc (idQmc INT UNSIGNED, CONSTRAINT fk_trava_qmc FOREIGN KEY (idQmc) "
                           "REFERENCES qmc (idQmc)) ENGINE=InnoDB"));
    QVERIFY(Executar(fCon, "INSERT INTO trava_qmc VALUES (2)"));
    QString erro;
    try {
      Construir();
    } catch (const std::exception &e) {
      erro = ExceptionMessage(e);
    }
    QVERIFY2(erro.startsWith(u"TDB.CriarDB:\rTMysql.ExecutaExtras:\r"), qPrintable(erro));
    QVERIFY2(erro.contains(u"fk_trava_qmc"), qPrintable(erro));
    QCOMPARE(Mesas(), QStringLiteral("1:10:NULL|2:11:1"));
    QCOMPARE(Seguidores(), QStringLiteral("1:1"));

    QVERIFY(Executar(fCon, "DROP TABLE trava_qmc"));
    Construir();
    QCOMPARE(Mesas(), QStringLiteral("10:10:NULL|11:11:10"));
    QCOMPARE(Seguidores(), QStringLiteral("10:10"));
  }
  // CF-e coupons that older versions stored with the key cut to "CFe" and 41 digits get the whole
  // key from their stored coupon; those whose coupon is missing or holds another key are listed.
  void chavesCFeCortadas()
  {
    const QString chave = QStringLiteral("35240511222333000181590009000012340043215678");
    const QString outra = QStringLiteral("35240511222333000181590009000012350043216789");
    const QString cupom = QStringLiteral("<CFe><infCFe versaoDadosEnt=\"0.08\" Id=\"CFe%1\" versao=\"0.08\"><ide/></infCFe></CFe>");
    const QString cortada = u"CFe"_s + chave.left(41);
    QVERIFY(Executar(fCon, "DELETE FROM movimentacao"));
    QSqlQuery q(fCon);
    QVERIFY(q.prepare("INSERT INTO movimentacao (idMovimentacao, tpNota, numNF, numFabricacao, dtMovimentacao, chaveNFe, xml) "
                      "VALUES (?, ?, ?, '900001234', '2024-05-20', ?, ?)"));
    const struct
    {
      int id;
      QString tpNota, chave;
      QVariant xml;
    } linhas[] = {
        {1, u"CFe"_s, cortada, cupom.arg(chave).toUtf8()},                      // mended from its coupon
        {2, u"CFe"_s, u"CFe"_s + outra.left(41), QVariant(QMetaType(QMetaType::QByteArray))}, // no coupon
        {3, u"CFe"_s, cortada, cupom.arg(outra).toUtf8()},                      // a coupon of another key
        {4, u"CFe"_s, outra, cupom.arg(outra).toUtf8()},                        // stored whole already
        {5, u"NFCe"_s, cortada, cupom.arg(chave).toUtf8()},                     // not a coupon
    };
    for (const auto &l : linhas) {
      q.addBindValue(l.id);
      q.addBindValue(l.tpNota);
      q.addBindValue(l.id);
      q.addBindValue(l.chave);
      q.addBindValue(l.xml);
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    q = QSqlQuery();
    QFile relatorio(fHome.filePath(u"Log/CFe_chaves_nao_corrigidas.txt"_s));
    relatorio.remove();
    Construir();

    QCOMPARE(Linhas(fCon, "SELECT idMovimentacao, chaveNFe FROM movimentacao ORDER BY idMovimentacao"),
             u"1:%1|2:CFe%2|3:%3|4:%4|5:%3"_s.arg(chave, outra.left(41), cortada, outra));
    QVERIFY(relatorio.open(QIODevice::ReadOnly));
    const QStringList listados = QString::fromUtf8(relatorio.readAll()).split(u'\n', Qt::SkipEmptyParts);
    relatorio.close();
    QCOMPARE(listados, (QStringList{u"2;900001234;2;2024-05-20;CFe"_s + outra.left(41), u"3;900001234;3;2024-05-20;"_s + cortada}));

    const QString depois = Retrato() + Linhas(fCon, "SELECT idMovimentacao, chaveNFe FROM movimentacao ORDER BY 1");
    Construir();
    QCOMPARE(Retrato() + Linhas(fCon, "SELECT idMovimentacao, chaveNFe FROM movimentacao ORDER BY 1"), depois);
    QVERIFY(Executar(fCon, "DELETE FROM movimentacao"));
    QVERIFY(fCon.commit());
  }
};

VZ_TEST(TstPreenchimentosAtualizacao)
#include "tst_PreenchimentosAtualizacao.moc"

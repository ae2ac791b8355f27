/*
 * Builds a database with TDefVRZM and compares its rows, as text, with what a new installation
 * must hold, then damages some tables, builds again and checks which rows return. The slots share
 * one connection and one database, and Qt Test runs them in declaration order. That order matters:
 * the initial rows are compared before later slots change them, and tabelasDeReferencia expects
 * the city FORTALEZA that novaConstrucaoRepoeSomenteOQueFalta left behind. The counter customer's
 * step is run by hand on a second connection, against a temporary table.
 */
#include "support/ApoioDados.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DadosReferencia.h"
#include "schema/DefVRZM.h"
#include "schema/tables/UDefPessoas.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <algorithm>

// The rows a new database gets at once, and how later builds treat them.
class TstPrimeiraCarga : public QObject
{
  Q_OBJECT

  vztest::TestDb fDb;
  QSqlDatabase &Con() { return fDb.Conexao(); }

  void Construir()
  {
    // Ends the open transaction first, so the rows a test has just prepared are committed before
    // the build starts.
    Con().commit();
    TDefVRZM def(Con(), false);
    def.CriarBD();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    Construir();
  }
  void cleanupTestCase()
  {
    // Qt Test calls this even when initTestCase has skipped the run, so the check for a server is
    // needed here too.
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }

  void linhasIniciais_data()
  {
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");
    // Linhas joins columns with ':' and rows with '|', so this expected text stands for two rows
    // of three columns. A query without WHERE also fails on any row too many.
    QTest::newRow("caixas") << "SELECT idCaixa, tipo, descricao FROM caixas ORDER BY idCaixa"
                            << "1:C:CAIXA ADM|2:C:CAIXA PDV";
    QTest::newRow("categorias") << "SELECT idCategoria, descricao FROM categorias" << "1:GERAL";
    QTest::newRow("grupo_produtos") << "SELECT idgrupoProduto, descricao, tipo, SubTipo, idCategoria FROM grupo_produtos"
                                    << "1:GERAL:P:00:1";
    QTest::newRow("cidades") << "SELECT codCidade, uf, cidade FROM cidades" << "9999999:EX:EXTERIOR";
    QTest::newRow("aidfs") << "SELECT especie, serie, aidf, numInicial, numFinal FROM aidfs ORDER BY idAidf"
                           << "NFE:1:NFE:1:99999999|NFCE:1:NFCE:1:99999999|CFE:1:CFE:1:99999999";
    QTest::newRow("nat_op")
        << "SELECT idNatOp, descricao, tipo, alteraProduto, transferencia FROM nat_op ORDER BY idNatOp"
        << QStringLiteral("1:COMPRA:E:S:N|2:VENDA:S:S:N|3:DEVOLUÇÃO:E:S:N|4:REMESSA:S:S:N|"
                          "5:TRANSFERENCIA ENTRADA:E:S:S|6:TRANSFERENCIA SAIDA:S:S:S");
    // The second column points at the nat_op rows above: 5102 carries 2, VENDA, and 1152 carries
    // 5, TRANSFERENCIA ENTRADA. Renumbering one table means changing the other.
    QTest::newRow("cfops") << "SELECT codCfop, idNatOp, estoque FROM cfops ORDER BY codCfop"
                           << "1102:1:0|1152:5:0|1202:3:0|2102:1:0|2152:5:0|2202:3:0|5102:2:0|5152:6:0|"
                              "5202:4:0|5405:2:0|6102:2:0|6152:6:0|6202:4:0";
    // Compares one long accented text whole, which would show a description cut short or stored in
    // the wrong character set.
    QTest::newRow("cfop 5405") << "SELECT descricao FROM cfops WHERE codCfop = '5405'"
                               << QStringLiteral("Venda de mercadoria adquirida ou recebida de terceiros em operação com "
                                                 "mercadoria sujeita ao regime de substituição tributária, na condição "
                                                 "de contribuinte substituído");
    QTest::newRow("cliente venda balcão")
        << "SELECT idPessoa, tpCliente, tpFornecedor, tpTransportador, tpFuncionario, tpCredenciada, tpBeneficiario, "
           "tpFinanceira, tpRevendedor, tpVendedor, status, tipo, razaoSocial, nomeFantasia FROM pessoas"
        << QStringLiteral("0:S:N:N:N:N:N:N:N:N:A:F:CLIENTE VENDA BALCÃO:CLIENTE VENDA BALCÃO");
    // The code is text and keeps its leading zero, while tPag comes back as a number: '01' beside
    // 1.
    QTest::newRow("tipo_pg") << "SELECT codTipoPg, descricao, parcelado, tPag FROM tipo_pg ORDER BY codTipoPg"
                             << "01:DINHEIRO:N:1|02:CHEQUE:N:2|03:CARTAO CREDITO:N:3|04:CARTAO DEBITO:N:4|"
                                "10:VALE ALIMENTACAO:N:10|99:OUTROS:N:99";
  }
  void linhasIniciais()
  {
    QFETCH(QString, consulta);
    QTEST(Linhas(Con(), consulta), "esperado");
    // Ends the transaction the SELECT ran in, so it holds nothing on the table when the next data
    // row or test starts.
    Con().commit();
  }

  // The counter customer's step keeps key 0 even on a session without NO_AUTO_VALUE_ON_ZERO, and
  // its last statement refuses a customer that ended up under another key.
  void clienteBalcaoFicaComChaveZero()
  {
    // Works on a copy of the parameters and a connection of its own, so the shared connection
    // keeps its session mode.
    TParametrosConexao p = fDb.Parametros();
    p.ChaveZero = false;
    QSqlDatabase c = AbrirConexao(p);
    const auto pessoas = DefPessoas();
    // Points at an object held by a smart pointer in the definition's list, so pessoas must stay
    // in scope for as long as this is used.
    const TExtras *achado = nullptr;
    for (const auto &e : pessoas->Extras())
      if (e->Nome() == QStringLiteral("CLIENTE VENDA BALCAO"))
        achado = e.get();
    QVERIFY(achado);
    const TExtras &passo = *achado;
    QCOMPARE(passo.OrdemExecucao(), oePorUltimo);
    // A temporary table is visible to this connection alone and disappears with it, so the real
    // customer row is never touched. LIKE copies the AUTO_INCREMENT column, on which the whole
    // test depends.
    QVERIFY(Executar(c, "CREATE TEMPORARY TABLE pessoas_tmp LIKE pessoas"));
    // Rebuilds statement i from its lines and points it at the temporary table. The replacement
    // matches the quoted placeholder literally; a statement spelling the table name otherwise
    // would not be redirected.
    const auto comando = [&](size_t i) {
      return passo.SQLsExecucao()[i]->join(u'\n').replace(QStringLiteral("`:schema`.`pessoas`"),
                                                           QStringLiteral("pessoas_tmp"));
    };
    // The positions used below depend on this count: 2 is the insert and 4 the final check. A
    // statement added to the step means revising both.
    QCOMPARE(int(passo.SQLsExecucao().size()), 5);
    for (size_t i = 0; i < 5; ++i)
      QVERIFY(Executar(c, comando(i)));
    QCOMPARE(Linhas(c, "SELECT idPessoa FROM pessoas_tmp"), QStringLiteral("0"));
    // The connection was opened without the mode and the row still got key 0, so the step has to
    // set the mode itself; here it must be gone again.
    QVERIFY(!Linhas(c, "SELECT @@SESSION.sql_mode").contains(u"NO_AUTO_VALUE_ON_ZERO"));

    // Without the mode the server hands out the next number; the check then stops the build.
    QVERIFY(Executar(c, "DELETE FROM pessoas_tmp"));
    // Runs the insert alone, skipping the statements before it that prepare the session.
    QVERIFY(Executar(c, comando(2)));
    // Asks only whether the key is 0, since the number handed out depends on the table's counter,
    // which DELETE does not reset.
    QCOMPARE(Linhas(c, "SELECT idPessoa = 0 FROM pessoas_tmp"), QStringLiteral("0"));
    QSqlQuery q(c);
    QVERIFY(!q.exec(comando(4)));
    // 1644 is the MySQL error for an unhandled SIGNAL, which shows the statement refused on
    // purpose and did not fail for some other reason such as bad syntax.
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1644"));
    QVERIFY(q.lastError().databaseText().contains(u"código 0"));
    FecharConexao(c);
  }

  // The steps run at every build but act only on what is missing: an emptied table gets its rows
  // back, filled tables keep their own rows.
  void novaConstrucaoRepoeSomenteOQueFalta()
  {
    QSqlDatabase &c = Con();
    Executar(c, "DELETE FROM tipo_pg");
    Executar(c, "UPDATE caixas SET descricao = 'CAIXA LOJA' WHERE idCaixa = 2");
    Executar(c, "DELETE FROM cidades");
    // The table is not empty when the build runs, yet 9999999 must return beside this city: the
    // step looks for its own key, not for an empty table.
    Executar(c, "INSERT INTO cidades (codCidade, uf, cidade) VALUES ('2304400', 'CE', 'FORTALEZA')");
    // Natures gone while a CFOP row has its own stock flag: that row is written anew.
    Executar(c, "UPDATE cfops SET idNatOp = NULL");
    // The CFOP rows were detached just before, so none is left pointing at a deleted nature.
    Executar(c, "DELETE FROM nat_op");
    Executar(c, "UPDATE cfops SET estoque = 1 WHERE codCfop = '5102'");
    // Groups without categories: each group becomes a category of its own number and name.
    Executar(c, "UPDATE grupo_produtos SET idCategoria = NULL");
    Executar(c, "DELETE FROM categorias");
    // Expected result: group 7 yields category 7, BEBIDAS, while group 1 gets category 1, GERAL,
    // back.
    Executar(c, "INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (7, 'BEBIDAS')");
    Construir();

    QCOMPARE(Linhas(c, "SELECT codTipoPg FROM tipo_pg ORDER BY codTipoPg"), QStringLiteral("01|02|03|04|10|99"));
    QCOMPARE(Linhas(c, "SELECT idCaixa, descricao FROM caixas ORDER BY idCaixa"),
             QStringLiteral("1:CAIXA ADM|2:CAIXA LOJA"));
    QCOMPARE(Linhas(c, "SELECT codCidade FROM cidades ORDER BY codCidade"), QStringLiteral("2304400|9999999"));
    QCOMPARE(Linhas(c, "SELECT COUNT(*) FROM nat_op"), QStringLiteral("6"));
    // The flag set to 1 above is back to 0 and the nature is 2 again, so the row was replaced and
    // not merely completed.
    QCOMPARE(Linhas(c, "SELECT idNatOp, estoque FROM cfops WHERE codCfop = '5102'"), QStringLiteral("2:0"));
    QCOMPARE(Linhas(c, "SELECT idCategoria, descricao FROM categorias ORDER BY idCategoria"),
             QStringLiteral("1:GERAL|7:BEBIDAS"));
    QCOMPARE(Linhas(c, "SELECT idgrupoProduto, idCategoria FROM grupo_produtos ORDER BY idgrupoProduto"),
             QStringLiteral("1:1|7:7"));
    QCOMPARE(Linhas(c, "SELECT COUNT(*) FROM pessoas"), QStringLiteral("1"));
    c.commit();
  }

  // The reference tables come from schema base_sistema when the server has one: new keys are
  // copied, rows whose key the database already holds stay as they are.
  void tabelasDeReferencia()
  {
    QSqlDatabase &c = Con();
    // The server-wide schema gets a name of this test's own: other tests build their databases on
    // the same server at the same time.
    DefinirEsquemaBaseSistema(fDb.Nome() + QStringLiteral("_base"));
    const QString base = u'`' + EsquemaBaseSistema() + u'`';
    const QString banco = fDb.Nome();
    const QStringList tabelas{"bancos", "cest", "cfops", "cidades", "cnaes", "contas_caixa", "cps", "nat_receita",
                              "ncm", "paises"};
    Executar(c, u"DROP DATABASE IF EXISTS " + base);
    Executar(c, u"CREATE DATABASE " + base + u" DEFAULT CHARACTER SET utf8");
    // Copies the column layout of the built database, so the INSERTs below, which name no columns,
    // depend on the column order of its tables.
    for (const QString &t : tabelas)
      Executar(c, u"CREATE TABLE " + base + u'.' + t + u" LIKE `" + banco + u"`." + t);
    // A reference schema made before the NCM codes had their validity: the copy takes the columns
    // it has, and its codes are in force.
    Executar(c, u"ALTER TABLE " + base + u".ncm DROP COLUMN vigente");
    Executar(c, u"INSERT INTO " + base + u".bancos VALUES ('001', 'BANCO DO BRASIL S.A.'), ('104', 'CAIXA ECONOMICA FEDERAL')");
    Executar(c, u"INSERT INTO " + base + u".cest VALUES ('22021000', '0300700', 'Água mineral, gaseificada ou não')");
    // One key the database already holds and one it lacks: 5102 must keep nature 2 and stock flag
    // 0, while 5949 must arrive. City 9999999 below is the same kind of clash.
    Executar(c, u"INSERT INTO " + base + u".cfops VALUES ('5102', 2, 'OUTRO TEXTO', 1), "
            "('5949', 6, 'Outra saída de mercadoria ou prestação de serviço não especificado', 0)");
    Executar(c, u"INSERT INTO " + base + u".cidades VALUES ('2927408', 'BA', 'SALVADOR'), ('9999999', 'XX', 'OUTRO')");
    Executar(c, u"INSERT INTO " + base + u".cnaes VALUES (5611201, 'Restaurantes e similares')");
    Executar(c, u"INSERT INTO " + base + u".contas_caixa VALUES ('1.01', 'RECEITAS', 'S', 'C', 'S', 1, 0)");
    Executar(c, u"INSERT INTO " + base + u".cps VALUES ('1701', 'Assessoria ou consultoria de qualquer natureza')");
    Executar(c, u"INSERT INTO " + base + u".nat_receita VALUES (1, '04', '101', 'Receita de venda de produto monofásico')");
    Executar(c, u"INSERT INTO " + base + u".ncm VALUES ('22021000', 'Águas minerais', 13.45, 15.45, 18, 0)");
    Executar(c, u"INSERT INTO " + base + u".paises VALUES ('1058', 'BRASIL'), ('0639', 'ARGENTINA')");
    c.commit();

    // The error is kept and compared only after the cleanup, because a failing QCOMPARE returns at
    // once and would leave the extra schema and the changed name behind.
    QString erro;
    try {
      TDefVRZM::InserirRegistros(c);
    } catch (const std::exception &e) {
      erro = ExceptionMessage(e);
    }
    // DROP DATABASE commits implicitly in MySQL, so the copied rows are already permanent and the
    // rollback at the end only closes the reads.
    Executar(c, u"DROP DATABASE IF EXISTS " + base);
    DefinirEsquemaBaseSistema(QString());
    QCOMPARE(erro, QString());

    QCOMPARE(Linhas(c, "SELECT codBanco FROM bancos ORDER BY codBanco"), QStringLiteral("001|104"));
    QCOMPARE(Linhas(c, "SELECT codCfop, idNatOp, estoque FROM cfops WHERE codCfop IN ('5102', '5949') ORDER BY 1"),
             QStringLiteral("5102:2:0|5949:6:0"));
    QCOMPARE(Linhas(c, "SELECT codCidade, cidade FROM cidades ORDER BY codCidade"),
             QStringLiteral("2304400:FORTALEZA|2927408:SALVADOR|9999999:EXTERIOR"));
    // One row was put into each of these six reference tables, so the sum is 6 only if they held
    // nothing before.
    QCOMPARE(Linhas(c, "SELECT (SELECT COUNT(*) FROM cest) + (SELECT COUNT(*) FROM cnaes) + "
                       "(SELECT COUNT(*) FROM contas_caixa) + (SELECT COUNT(*) FROM cps) + "
                       "(SELECT COUNT(*) FROM nat_receita) + (SELECT COUNT(*) FROM ncm)"),
             QStringLiteral("6"));
    QCOMPARE(Linhas(c, "SELECT pNacional, vigente FROM ncm"), QStringLiteral("15.45:S"));
    QCOMPARE(Linhas(c, "SELECT codPais FROM paises ORDER BY codPais"), QStringLiteral("0639|1058"));
    c.rollback();
  }
};

VZ_TEST(TstPrimeiraCarga)
#include "tst_PrimeiraCarga.moc"

/*
 * Runs the bulk changes of a product group, and the screen in front of them, on the application's
 * connection, and checks the stored result through a second one. init rebuilds the same three
 * products before each test and commits them, so a test can count on prices of 12, 20 and 12 and
 * on an old change date. A test sets the group and perhaps a supplier, scripts the answer to the
 * confirmation, then calls Aplicar for a single button's columns or Recalcular for the price
 * chain. A refusal, a bad value, a zero divisor and a killed session must leave the stored rows as
 * they were. What a test changes through the second connection has to be committed before the run
 * can see it.
 */
#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/DataSet.h"
#include "stock/GerencialProdutos.h"
#include "stock/screens/UfrmGerencialProdutos.h"
#include "stock/screens/UlstGrupoProdutos.h"
#include "stock/screens/UlstProtudos.h"
#include "platform/ui/ComboBoxEx2.h"
#include "support/ApoioDados.h"
#include "support/ApoioSessaoPerdida.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace uGerencialProdutos;

// The bulk changes of a group against a second station.
//   group 1: 1 ARROZ 12.00 (supplier 5), 2 FEIJAO 20.00 inactive; group 2: 3 SAL 12.00 (supplier 5)
class TestGerencialProdutos : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // The second station. It works in explicit transactions, so its writes need a commit and its
  // reads a rollback before it sees newer data.
  QSqlDatabase fOutra;
  // Set by init and used until cleanup uninstalls the script, so it is taken anew for each test.
  DialogosRoteiro *fOp = nullptr;

  // Gives columns joined by ":" and rows by "|", the form of the expected strings below. The
  // rollback ends the read transaction, so the next call sees what the station has committed
  // since; it would also drop any write on fOutra not yet committed.
  QString Linhas2(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // The data module's own connection, the one the code under test works on. Reading a result
  // through it would not prove that the change was committed.
  QSqlDatabase &Estacao() { return fTelas.DM().FDConnection(); }
  // A stored amount; an empty column reads 0.
  static Currency Moeda(const QVariant &v) { return v.isNull() ? Currency() : Currency::Parse(v.toString()); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // Rows that point to others are deleted first and inserted last. The change date of 2020 lets
    // "dtAtualizacao = CURDATE()" tell a touched product from an untouched one, and clearing
    // GERENCIALPRODUTOS lets a failed run be checked for settings it should not have kept.
    const QStringList sql{
        u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM produtos_estoque"_s, u"DELETE FROM produtos"_s,
        u"DELETE FROM grupo_produtos"_s, u"DELETE FROM pessoas WHERE idPessoa = 5"_s,
        u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'GERENCIALPRODUTOS')"_s,
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (1, 'GRAOS', 'P', '00'), "
        "(2, 'TEMPEROS', 'P', '00')"_s,
        u"INSERT INTO pessoas (idPessoa, razaoSocial, tpFornecedor) VALUES (5, 'ATACADO', 'S')"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, valCompra, status, cstICMS, dtAtualizacao) VALUES "
        "(1, 1, 'ARROZ', 12, 10, 'A', '102', '2020-01-01'), (2, 1, 'FEIJAO', 20, 10, 'I', '102', '2020-01-01'), "
        "(3, 2, 'SAL', 12, 10, 'A', '102', '2020-01-01')"_s,
        u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor) VALUES (5, 1, 'x1'), (5, 3, 'x3')"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    fOp = &DialogosRoteiro::Instalar();
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    // One test leaves the dataset open on purpose, while recalcular expects to find it closed and
    // to get it back closed.
    fTelas.DM().zqProdutos->Close();
  }

  // Supplier 0 means no restriction by supplier. Each expected row is product:price:touched today,
  // so product 3, of group 2, has to stay at 12 with a 0.
  void valorVenda_data()
  {
    QTest::addColumn<qint64>("fornecedor");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("precos");
    QTest::newRow("10 % em todos do grupo") << qint64(0) << u"10"_s << u"1:13.2:1|2:22:1|3:12:0"_s;
    // A change of 0 % still counts as a change: the prices stay and the date moves.
    QTest::newRow("0 data sem mudar") << qint64(0) << u"0"_s << u"1:12:1|2:20:1|3:12:0"_s;
    // Group and supplier must both match. Product 2 is in the group without the supplier, product
    // 3 has the supplier in another group, and only product 1 goes up.
    QTest::newRow("só do fornecedor") << qint64(5) << u"10"_s << u"1:13.2:1|2:20:0|3:12:0"_s;
    // The expected prices are those of a factor with four decimals, 1.3333: 12 becomes 15.9996,
    // stored as 16, and 20 becomes 26.666. The unshortened percentage would give 26.667 for the
    // second.
    QTest::newRow("fração de 4 casas") << qint64(0) << u"33,33333"_s << u"1:16:1|2:26.666:1|3:12:0"_s;
  }
  void valorVenda()
  {
    QFETCH(qint64, fornecedor);
    QFETCH(QString, percentual);
    QFETCH(QString, precos);
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    g.SetFornecedor(fornecedor);
    // The answer is scripted before the call because Aplicar asks its question from inside.
    fOp->Responder(IDYES);
    QVERIFY(g.Aplicar(u"btnValorVenda"_s, {percentual}));
    QCOMPARE(fOp->Ultima().texto, u"Esta opção irá alterar PERMANENTEMENTE o valor de venda.\n\nDeseja continuar?"_s);
    QCOMPARE(Linhas2(u"SELECT idProduto, valVenda, dtAtualizacao = CURDATE() FROM produtos ORDER BY idProduto"_s), precos);
  }

  void colunas_data()
  {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("gravado");
    // With no CST chosen the column reads back empty, although the fixture stored '102': the
    // marker that CodigoIcms returns must not be stored as if it were a code.
    QTest::newRow("CST sem escolha") << u"btnCstIcmsSaida"_s << QVariantList{CodigoIcms(1, u"0"_s, QString())}
                                     << u"cstICMS"_s << QString();
    QTest::newRow("estoque mínimo") << u"btnEstoqueMin"_s << QVariantList{u"2,5"_s} << u"EstoqueMin"_s << u"2.5"_s;
    // The apostrophe must arrive in the column as typed and not end the SQL text early.
    QTest::newRow("apóstrofo no NCM") << u"btnNcm"_s << QVariantList{u"1'2"_s} << u"ncm"_s << u"1'2"_s;
    // One button may fill two columns; the values are given in the order code, then description
    // number, and CONCAT reads both back in one string.
    QTest::newRow("natureza da receita") << u"btnPisRecSaida"_s << QVariantList{u"7"_s, u"101"_s}
                                         << u"CONCAT(idNatReceitaPIS, '/', natReceitaPIS)"_s << u"7/101"_s;
    // Two empty values are stored as NULL. COALESCE is what tells that from an empty string, which
    // would read back as nothing.
    QTest::newRow("natureza sem código") << u"btnPisRecSaida"_s << QVariantList{QString(), QString()}
                                         << u"COALESCE(idNatReceitaPIS, 'nulo')"_s << u"nulo"_s;
    QTest::newRow("ex IPI") << u"btnExIpi"_s << QVariantList{u"7"_s} << u"exIPI"_s << u"7"_s;
  }
  void colunas()
  {
    QFETCH(QString, botao);
    QFETCH(QVariantList, valores);
    QFETCH(QString, sql);
    QFETCH(QString, gravado);
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    fOp->Responder(IDYES);
    QVERIFY(g.Aplicar(botao, valores));
    // The sql column of the data is a whole SELECT expression, not just a column name, which is
    // why rows can use CONCAT or COALESCE.
    QCOMPARE(Linhas2(u"SELECT "_s + sql + u" FROM produtos WHERE idProduto = 1"_s), gravado);
    // Both products of group 1 are dated, the inactive FEIJAO included: status does not keep a
    // product out of the change.
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM produtos WHERE dtAtualizacao = CURDATE()"_s), u"2"_s);
  }

  // With crt 3 the origin digit goes in front of the CST, so "1" and "60" give "160". With crt 1
  // the code stands alone, "102" without the "0" of the origin. A missing CST gives "-1" and not
  // the bare origin.
  void codigoIcms_data()
  {
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("regime normal") << 3 << u"0"_s << u"00"_s << u"000"_s;
    QTest::newRow("importado") << 3 << u"1"_s << u"60"_s << u"160"_s;
    QTest::newRow("sem CST") << 3 << u"0"_s << QString() << u"-1"_s;
    QTest::newRow("simples") << 1 << u"0"_s << u"102"_s << u"102"_s;
  }
  void codigoIcms()
  {
    QFETCH(int, crt);
    QFETCH(QString, origem);
    QFETCH(QString, cst);
    QFETCH(QString, codigo);
    QCOMPARE(CodigoIcms(crt, origem, cst), codigo);
  }

  // Every button of the screen has one action of its own.
  void acoesUnicas()
  {
    QSet<QString> botoes;
    for (const TAcaoCampo &a : Acoes()) {
      QVERIFY2(!botoes.contains(a.botao), qPrintable(a.botao));
      botoes.insert(a.botao);
      QVERIFY(a.frase.endsWith(u'.'));
    }
    // Pins the size of the table, so adding or removing an action means changing this number as
    // well.
    QCOMPARE(botoes.size(), 41);
  }

  // The last two rows answer yes, so it is the value that stops them: one cannot be read as a
  // number, the other is a number the column cannot hold.
  void recusas_data()
  {
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem grupo") << QString() << int(IDYES) << u"5"_s << u"Selecione o grupo de produtos."_s;
    QTest::newRow("não") << u"1"_s << int(IDNO) << u"5"_s
                         << u"Esta opção irá alterar PERMANENTEMENTE o % do ICMS de saída.\n\nDeseja continuar?"_s;
    QTest::newRow("não é número") << u"1"_s << int(IDYES) << u"5x"_s << u"'5x' não é um valor válido."_s;
    QTest::newRow("fora da coluna") << u"1"_s << int(IDYES) << u"1000"_s << u"não cabe no campo"_s;
  }
  void recusas()
  {
    QFETCH(QString, grupo);
    QFETCH(int, resposta);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TGerencialProdutos g(Estacao());
    g.SetGrupo(grupo);
    fOp->Responder(resposta);
    // A refusal may come as a false result with a dialog or as an exception. The dialog text is
    // compared whole, and after a "no" the last dialog is the question itself; an exception only
    // has to contain the expected text, which is why "não cabe no campo" can be a fragment.
    try {
      QVERIFY(!g.Aplicar(u"btnIcmsSaida"_s, {valor}));
      QCOMPARE(fOp->Ultima().texto, mensagem);
    } catch (const Exception &e) {
      QVERIFY2(e.Message().contains(mensagem, Qt::CaseInsensitive), qPrintable(e.Message()));
    }
    // The fixture never fills pICMS, so a nonzero value or today's date in any product would show
    // that a refused change was written.
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM produtos WHERE pICMS <> 0 OR dtAtualizacao = CURDATE()"_s), u"0"_s);
  }

  // Another station's price change is not lost: the percentage applies to the stored price.
  // A lost connection raises and changes nothing; the next step runs after reconnecting.
  void outraEstacaoEConexao()
  {
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    // The price changes after the group is set on g. A price remembered from before would end at
    // 13.2 (12 + 10 %), while the stored one gives 20 + 10 % = 22.
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET valVenda = 20 WHERE idProduto = 1"_s));
    QVERIFY(fOutra.commit());
    fOp->Responder(IDYES);
    QVERIFY(g.Aplicar(u"btnValorVenda"_s, {u"10"_s}));
    QCOMPARE(Linhas2(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"22"_s);
    QVERIFY(DerrubarSessao(Estacao(), fOutra));
    // The answer is scripted again for each attempt, the failing one included.
    fOp->Responder(IDYES);
    QVERIFY_THROWS_EXCEPTION(Exception, g.Aplicar(u"btnValorVenda"_s, {u"10"_s}));
    QCOMPARE(Linhas2(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"22"_s);
    VoltarSessao(Estacao());
    fOp->Responder(IDYES);
    // The same object goes on working once the session is back. The result is 22 + 10 % = 24.2,
    // which also shows that the failed attempt added nothing.
    QVERIFY(g.Aplicar(u"btnValorVenda"_s, {u"10"_s}));
    QCOMPARE(Linhas2(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"24.2"_s);
  }

  // The margins become 10, 20 and 30. Without a group the average takes in the three products, 60
  // / 3 = 20; with group 1 it is (10 + 20) / 2 = 15, so the inactive product counts here too.
  void medias()
  {
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET pLucro = idProduto * 10, pFrete = 1"_s));
    QVERIFY(fOutra.commit());
    TGerencialProdutos g(Estacao());
    QCOMPARE(g.Medias().at(pcMargemLucro), Currency::FromInt(20));
    g.SetGrupo(u"1"_s);
    QCOMPARE(g.Medias().at(pcMargemLucro), Currency::FromInt(15));
    QCOMPARE(g.Medias().at(pcFrete), Currency::FromInt(1));
  }

  // acao 0 adds the typed percentage to the stored one and acao 1 replaces it. Product 1 is bought
  // at 10, so in "margem 50" the acquisition stays 10 and the price becomes 15.
  void recalcular_data()
  {
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<int>("acao");
    QTest::addColumn<bool>("obterVenda");
    QTest::addColumn<int>("percentual");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("resultado"); // product 1: the percentage, acquisition, cost, price
    QTest::newRow("margem 50") << QString() << 1 << false << int(pcMargemLucro) << u"50"_s
                               << u"50:10:0:15"_s;
    // 3 + 5 gives a discount of 8 %, and 10 less 8 % is 9.2; the next row replaces the 3 by 5 and
    // gets 9.5.
    QTest::newRow("somar desconto") << u"pDescontoComp = 3"_s << 0 << false << int(pcDescontoCompra) << u"5"_s
                                    << u"8:9.2:0:9.2"_s;
    QTest::newRow("substituir desconto") << u"pDescontoComp = 3"_s << 1 << false << int(pcDescontoCompra) << u"5"_s
                                         << u"5:9.5:0:9.5"_s;
    // 3 - 5 would be -2; the percentage stops at 0, so the acquisition is the full 10.
    QTest::newRow("somar abaixo de zero") << u"pDescontoComp = 3"_s << 0 << false << int(pcDescontoCompra) << u"-5"_s
                                          << u"0:10:0:10"_s;
    // With obterVenda the typed 30 is ignored and the product's own taxes are summed: 1 + 12 + 3 +
    // 0.65 + 3.35 = 20. The price is then 10 × 100 / (100 - 20) = 12.5, since the tax is a share
    // of the price and not of the cost.
    QTest::newRow("impostos de venda do cadastro") << u"pSN = 1, pICMS = 12, pCOFINS = 3, pPIS = 0.65, pIPI = 3.35"_s << 1
                                                   << true << int(pcImpostosVenda) << u"30"_s
                                                   << u"20:10:0:12.5"_s;
    // Exact halves go to the even digit at every step: freight 0.5005 keeps 0.500, margin 0.5025
    // keeps 0.502, and the mark-up 100 / 25.6 = 3.90625 keeps 3.9062.
    QTest::newRow("frete no meio") << u"valCompra = 10.01, pFrete = 5"_s << 1 << false << int(pcMargemLucro) << u"0"_s
                                   << u"0:10.51:0:10.51"_s;
    // 5 % of 10.05 is the exact half 0.5025, and 10.05 + 0.502 gives 10.552; rounding halves
    // upwards would give 10.553.
    QTest::newRow("margem no meio") << u"valCompra = 10.05"_s << 1 << false << int(pcMargemLucro) << u"5"_s
                                    << u"5:10.05:0:10.552"_s;
    // The shortened mark-up shows in the price: 10 × 3.9062 = 39.062, where 3.9063 would give
    // 39.063.
    QTest::newRow("fator no meio") << QString() << 1 << false << int(pcImpostosVenda) << u"74.4"_s
                                   << u"74.4:10:0:39.062"_s;
  }
  void recalcular()
  {
    QFETCH(QString, preparo);
    QFETCH(int, acao);
    QFETCH(bool, obterVenda);
    QFETCH(int, percentual);
    QFETCH(QString, valor);
    QFETCH(QString, resultado);
    if (!preparo.isEmpty()) {
      QVERIFY(Executar(fOutra, u"UPDATE produtos SET "_s + preparo));
      QVERIFY(fOutra.commit());
    }
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    TRecalculo r;
    r.acao = acao;
    r.obterImpVenda = obterVenda;
    // Only the percentage under test is set. The others stay without a value, which means "leave
    // as stored" and is not the same as a typed 0.
    r.percentuais[percentual] = Currency::Parse(valor);
    TDataSet &produtos = *fTelas.DM().zqProdutos;
    // Recalcular is handed the list's dataset, so its SQL is kept here to check below that it
    // comes back as it was and still closed.
    const QStringList antes = produtos.SQLLines();
    fOp->Responder(IDYES);
    QVERIFY(g.Recalcular(r, produtos));
    QCOMPARE(fOp->Ultima().texto, u"Concluido!"_s);
    QCOMPARE(Linhas2(u"SELECT "_s + ColunaPercentual(percentual) +
                     u", valAquisicao, custo, valVenda FROM produtos WHERE idProduto = 1"_s),
             resultado);
    // The fixture gives no dtCadastro, yet both products of the group must have one after the run,
    // along with today's change date.
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM produtos WHERE dtAtualizacao = CURDATE() AND dtCadastro IS NOT NULL"_s),
             u"2"_s);
    QCOMPARE(produtos.SQLLines(), antes);
    QVERIFY(!produtos.Active());
    // The options of the run are stored as settings. Reading them through the other station shows
    // that they were committed.
    QCOMPARE(GetConfig(u"GerencialProdutos"_s, u"Acao"_s, QString(), fOutra).toString(), QString::number(acao));
    // GetConfig read on fOutra without the rollback that Linhas2 does, so the transaction is
    // closed by hand.
    fOutra.rollback();
  }

  // A group of many products with uneven values: every product ends as the price calculator
  // gives it from its own stored values, each column rounded as the column stores it; the products
  // outside the run keep theirs.
  void recalculoComoOCalculoDeCadaProduto_data()
  {
    // The number before each ":" is the position of the percentage in the order the queries below
    // list them, from pDescontoComp (0) to pImpVenda (10).
    QTest::addColumn<qint64>("fornecedor");
    QTest::addColumn<int>("acao");
    QTest::addColumn<bool>("obterCompra");
    QTest::addColumn<bool>("obterVenda");
    QTest::addColumn<QString>("marcados"); // percentage:value, separated by ";"
    // Four decimals on purpose: the price is worked out with 33.3335, while the margin column
    // keeps three places and reads 33.334.
    QTest::newRow("substituir margem") << qint64(0) << 1 << false << false << u"8:33.3335"_s;
    QTest::newRow("somar frete, desconto e custo") << qint64(0) << 0 << false << false << u"1:1.115;0:-2.5;7:0.005"_s;
    // Both taxes come from the products here, so the values marked for 6 and 10 must have no
    // effect; only 9, the commission, is replaced.
    QTest::newRow("impostos do cadastro") << qint64(0) << 1 << true << true << u"6:4;10:7;9:1.25"_s;
    QTest::newRow("só do fornecedor") << qint64(5) << 1 << false << false << u"9:2.5;7:1.75;4:3.333"_s;
    QTest::newRow("somar tudo") << qint64(0) << 0 << false << false
                                << u"0:0.5;1:0.5;2:0.25;3:0.125;4:1;5:2;6:0.75;7:1.5;8:0.3335;9:0.5;10:1.5"_s;
  }
  void recalculoComoOCalculoDeCadaProduto()
  {
    QFETCH(qint64, fornecedor);
    QFETCH(int, acao);
    QFETCH(bool, obterCompra);
    QFETCH(bool, obterVenda);
    QFETCH(QString, marcados);
    // seq_1_to_400 is MariaDB's generated sequence table. Each column repeats with its own period,
    // which mixes the combinations: seq 1 costs 7.919, each seventh product falls in group 2 and
    // each tenth has no registration date. Commission and sale taxes stay well under 100 %
    // together, so no product stops the run.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valCompra, valVenda, status, "
                             "pDescontoComp, pFrete, pSeguro, pOutrDesp, pIPIEnt, pAgregacao, pImpCompra, pCusto, pLucro, "
                             "pComissao, pImpVenda, pICMSEnt, pCOFINSEnt, pPISEnt, pSN, pICMS, pCOFINS, pPIS, pIPI, dtCadastro) "
                             "SELECT 1000 + seq, 1 + (seq % 7 = 0), CONCAT('P', seq), (seq * 7919 % 100000) / 1000, 1, 'A', "
                             "(seq % 7) * 0.55, (seq % 13) * 0.37, (seq % 3) * 0.15, (seq % 4) * 0.33, (seq % 5) * 1.25, "
                             "(seq % 4) * 0.75, (seq % 9) * 1.11, (seq % 6) * 0.5, (seq % 50) * 0.777, (seq % 3) * 1.5, "
                             "(seq % 11) * 1.3, (seq % 8) * 2.25, (seq % 3) * 3.65, (seq % 2) * 0.65, (seq % 4) * 1.01, "
                             "(seq % 5) * 3.5, (seq % 3) * 3.65, (seq % 2) * 0.65, (seq % 6) * 0.99, "
                             "IF(seq % 10 = 0, NULL, '2021-03-04') FROM seq_1_to_400"_s));
    // Each third product gets the supplier, some of them in group 2 (seq 21, for one), so
    // filtering by supplier alone would change too much.
    QVERIFY(Executar(fOutra, u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor) SELECT 5, 1000 + seq, "
                             "CONCAT('f', seq) FROM seq_1_to_400 WHERE seq % 3 = 0"_s));
    QVERIFY(fOutra.commit());
    TRecalculo r;
    r.acao = acao;
    r.obterImpCompra = obterCompra;
    r.obterImpVenda = obterVenda;
    for (const QString &m : marcados.split(u';'))
      r.percentuais[m.section(u':', 0, 0).toInt()] = Currency::Parse(m.section(u':', 1));

    // The per-product rule, from the values stored before the run.
    const QString colunas = u"p.idProduto, p.valCompra, p.pDescontoComp, p.pFrete, p.pSeguro, p.pOutrDesp, p.pIPIEnt, "
                            "p.pAgregacao, p.pImpCompra, p.pCusto, p.pLucro, p.pComissao, p.pImpVenda, p.valAquisicao, "
                            "p.custo, p.valVenda, p.dtCadastro IS NOT NULL, p.dtAtualizacao = CURDATE()"_s;
    // Same columns in the same order as the expected lines, read after the run.
    const QString consulta = u"SELECT "_s + colunas + u" FROM produtos p ORDER BY p.idProduto"_s;
    QStringList esperado;
    {
      // The expected lines are worked out before the run, as it overwrites the very percentages
      // they start from.
      QSqlQuery q(fOutra);
      // Column 1 tells whether the product belongs to the run. The product's id is cut from
      // colunas because it is already selected, which leaves the cost at 2, the percentages from
      // 3, the three results at 14 to 16, two flags at 17 and 18, and the entry and sale tax sums
      // at 19 and 20.
      QVERIFY(q.exec(u"SELECT p.idProduto, p.idgrupoProduto = 1 AND (:f = 0 OR EXISTS (SELECT 1 FROM fornecedor_produtos fp "
                     "WHERE fp.idPessoa = :f AND fp.idProduto = p.idProduto)), "_s.replace(u":f"_s, QString::number(fornecedor)) +
                     colunas.mid(colunas.indexOf(u',') + 1) +
                     u", p.pICMSEnt + p.pCOFINSEnt + p.pPISEnt, p.pSN + p.pICMS + p.pCOFINS + p.pPIS + p.pIPI "
                     "FROM produtos p ORDER BY p.idProduto"_s));
      const auto moeda = [&](int i) { return Moeda(q.value(i)); };
      // Rounds halves upwards, as the columns do when they store a value; the calculator's own
      // steps round halves to the even digit.
      const auto texto = [](Currency c, int casas) { return c.Arredondado(casas, TModoArredondamento::MeioAcima).ToString(); };
      while (q.next()) {
        QStringList linha{q.value(0).toString()};
        // A product outside the run is expected with its stored values and flags, so a missing
        // registration date must stay missing there.
        if (!q.value(1).toBool()) {
          for (int i = 2; i <= 16; ++i)
            linha << moeda(i).ToString();
          linha << q.value(17).toString() << q.value(18).toString();
          esperado << linha.join(u':');
          continue;
        }
        Currency pc[pcQuantidade];
        // A marked value replaces or adds, never going below zero, unless that tax is to come from
        // the product. For example 0.55 - 2.5 ends as 0.
        for (int p = 0; p < pcQuantidade; ++p) {
          pc[p] = moeda(3 + p);
          if (r.percentuais[p] && !((p == pcImpostosCompra && obterCompra) || (p == pcImpostosVenda && obterVenda)))
            pc[p] = std::max(Currency(), acao == 1 ? *r.percentuais[p] : pc[p] + *r.percentuais[p]);
        }
        // The sums are put in last and take the place of the stored tax percentage, whether or not
        // it was marked.
        if (obterCompra)
          pc[pcImpostosCompra] = moeda(19);
        if (obterVenda)
          pc[pcImpostosVenda] = moeda(20);
        // The calculator gets the percentages before they are rounded for their columns; rounding
        // them first would shift some prices.
        const TCalculaPrecoVenda calc = CalcularPreco(moeda(2), pc);
        linha << moeda(2).ToString();
        for (int p = 0; p < pcQuantidade; ++p)
          linha << texto(pc[p], p == pcMargemLucro ? 3 : 2);
        // The acquisition value is cut to two places before it is stored, the cost and the price
        // keep three. The two closing "1" stand for a filled registration date and today's change
        // date.
        linha << texto(calc.ValorAquisicao().Arredondado(2), 3) << texto(calc.CustoVal(), 3)
              << texto(calc.PrecoVenda(), 3) << u"1"_s << u"1"_s;
        esperado << linha.join(u':');
      }
    }
    // Ends the snapshot of the values from before the run; without it the second query could read
    // them again and not the new ones.
    fOutra.rollback();

    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    g.SetFornecedor(fornecedor);
    fOp->Responder(IDYES);
    QVERIFY(g.Recalcular(r, *fTelas.DM().zqProdutos));
    QSqlQuery q(fOutra);
    QVERIFY(q.exec(consulta));
    QStringList gravado;
    while (q.next()) {
      QStringList linha{q.value(0).toString()};
      // There is no membership column in this query, so positions 1 to 15 here match 2 to 16
      // above.
      for (int i = 1; i <= 15; ++i)
        linha << Moeda(q.value(i)).ToString();
      linha << q.value(16).toString() << q.value(17).toString();
      gravado << linha.join(u':');
    }
    fOutra.rollback();
    // The sizes are compared first, so the loop cannot index past the end; comparing line by line
    // then names the first product that differs.
    QCOMPARE(gravado.size(), esperado.size());
    for (qsizetype i = 0; i < gravado.size(); ++i)
      QCOMPARE(gravado.at(i), esperado.at(i));
  }

  // A product at 100 % stops the run: nothing of it is kept, settings included, and the list's
  // filter is back on the dataset, open again.
  void cemPorCentoDesfazTudo()
  {
    // 40 + 60 leaves 100 - 100 = 0 as the divisor of the mark-up. Product 1 of the same group can
    // be worked out, so a partial write would show up in it.
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET pComissao = 40, pImpVenda = 60 WHERE idProduto = 2"_s));
    QVERIFY(fOutra.commit());
    TDataSet &produtos = *fTelas.DM().zqProdutos;
    // The list is narrowed to product 3, outside the group. The run must still reach product 2, or
    // it would not raise at all, and then give the list its filter back.
    QStringList filtrada = produtos.SQLLines();
    SQLAddWhere(filtrada, u"p.idProduto = 3"_s);
    produtos.SetSQLLines(filtrada);
    produtos.Open();
    QCOMPARE(produtos.RecordCount(), 1);
    // Taken through the second station before the run and compared as a whole afterwards, dates
    // included.
    const QString antes = Linhas2(u"SELECT idProduto, pLucro, valVenda, dtAtualizacao FROM produtos ORDER BY idProduto"_s);
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    TRecalculo r;
    r.acao = 1;
    r.percentuais[pcMargemLucro] = Currency::FromInt(50);
    fOp->Responder(IDYES);
    QVERIFY_THROWS_EXCEPTION(EDivByZero, g.Recalcular(r, produtos));
    QCOMPARE(Linhas2(u"SELECT idProduto, pLucro, valVenda, dtAtualizacao FROM produtos ORDER BY idProduto"_s), antes);
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM configuracoes WHERE grupo = 'GERENCIALPRODUTOS'"_s), u"0"_s);
    QCOMPARE(produtos.SQLLines(), filtrada);
    QVERIFY(produtos.Active());
    QCOMPARE(produtos.RecordCount(), 1);
    QCOMPARE(produtos.FieldByName(u"idProduto"_s).AsInteger(), 3);
  }

  // The session dies once the group is read, locked, and worked out, before it is written: nothing
  // of the run stays, settings included, and the run goes through after reconnecting.
  void sessaoPerdidaAntesDeGravar()
  {
    const QString consulta = u"SELECT idProduto, pLucro, valAquisicao, valVenda, dtAtualizacao FROM produtos ORDER BY idProduto"_s;
    const QString antes = Linhas2(consulta);
    // The id is read while the session is alive, because the second station needs it for the KILL.
    const qint64 sessao = IdSessaoServidor(Estacao());
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    TRecalculo r;
    r.acao = 1;
    r.percentuais[pcMargemLucro] = Currency::FromInt(50);
    int calculados = 0;
    bool derrubada = false;
    fOp->Responder(IDYES);
    QVERIFY_THROWS_EXCEPTION(Exception, g.Recalcular(r, *fTelas.DM().zqProdutos, [&] {
      // The callback runs as products are worked out. Group 1 has two, so the second call is the
      // last moment before writing.
      if (++calculados == 2)
        derrubada = Executar(fOutra, u"KILL "_s + QString::number(sessao));
    }));
    // Without this check, an exception with another cause could pass for the lost session.
    QVERIFY(derrubada);
    QCOMPARE(Linhas2(consulta), antes);
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM configuracoes WHERE grupo = 'GERENCIALPRODUTOS'"_s), u"0"_s);
    VoltarSessao(Estacao());
    fOp->Responder(IDYES);
    QVERIFY(g.Recalcular(r, *fTelas.DM().zqProdutos));
    QCOMPARE(Linhas2(u"SELECT pLucro, valAquisicao, custo, valVenda FROM produtos WHERE idProduto = 1"_s), u"50:10:0:15"_s);
  }

  // The screen: opened from the group list with that group fixed, from the product list with none.
  void telaAbertaDasListas()
  {
    fTelas.AbrirJanela();
    // A failed QVERIFY returns from the test at once; the guard closes the window on that path
    // too.
    const auto fim = qScopeGuard([this] { fTelas.FecharJanela(); });
    struct TVisto
    {
      bool aberta = false;
      bool grupoLivre = false;
      QString grupo;
    };
    // The click that opens the modal form does not return until the form closes, so the look
    // inside is scheduled before it. The zero timer fires in the form's own event loop, notes what
    // it shows and rejects it, which lets the click return. The TVisto must outlive that moment.
    const auto espiar = [](TVisto *v) {
      QTimer::singleShot(0, [v] {
        if (auto *t = qobject_cast<TfrmGerencialProdutos *>(QApplication::activeModalWidget())) {
          v->aberta = true;
          v->grupoLivre = t->cbbGrupo->isEnabled();
          v->grupo = t->cbbGrupo->currentText();
          t->reject();
        }
      });
    };
    auto *grupos = qobject_cast<TlstGrupoProdutos *>(fTelas.Mdi().CriaForm<TlstGrupoProdutos>());
    ApoioTelas::Processar();
    QVERIFY(grupos->Button1->isEnabled());
    TVisto doGrupo;
    espiar(&doGrupo);
    grupos->Button1->click();
    // aberta stays false if the active modal window was of another class, so this comes before the
    // other two fields are trusted.
    QVERIFY(doGrupo.aberta);
    QVERIFY(!doGrupo.grupoLivre);
    QVERIFY(doGrupo.grupo.endsWith(u"GRAOS"_s));
    auto *produtos = qobject_cast<TlstProtudos *>(fTelas.Mdi().CriaForm<TlstProtudos>());
    ApoioTelas::Processar();
    QVERIFY(produtos->btnAjusteGrupo->isEnabled());
    TVisto daLista;
    espiar(&daLista);
    produtos->btnAjusteGrupo->click();
    QVERIFY(daLista.aberta);
    QVERIFY(daLista.grupoLivre);
    // With no group given, the combo is free and starts empty.
    QCOMPARE(daLista.grupo, QString());
  }

  // Fields, enabling, refusals and one action through the screen, with a picture of each tab.
  void tela()
  {
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET pLucro = idProduto * 10"_s));
    QVERIFY(fOutra.commit());
    // With an empty group the margin field opens with the average over the three products, (10 +
    // 20 + 30) / 3; the second form, fixed on group 1, shows 15,00.
    TfrmGerencialProdutos livre(nullptr, Estacao(), QString());
    QCOMPARE(livre.Controle<QLineEdit>(u"edtMargemLucro"_s)->text(), u"20,00"_s);
    QCOMPARE(livre.edtNome->text(), u"[0] TODOS"_s);
    // No answer is scripted here: both buttons have to stop at their message, before the
    // confirmation.
    livre.Controle<QPushButton>(u"btnIAT"_s)->click();
    QCOMPARE(fOp->Ultima().texto, u"Selecione o grupo de produtos."_s);
    livre.Controle<QPushButton>(u"BitBtn4"_s)->click();
    QCOMPARE(fOp->Ultima().texto, u"Selecione o NCM referência para o CEST."_s);

    TfrmGerencialProdutos t(nullptr, Estacao(), u"1"_s);
    QVERIFY(!t.cbbGrupo->isEnabled());
    QCOMPARE(t.Controle<QLineEdit>(u"edtMargemLucro"_s)->text(), u"15,00"_s);
    QVERIFY(!t.Controle<QLineEdit>(u"edtImpostosVenda"_s)->isEnabled());
    t.Controle<QCheckBox>(u"cbImpostosVenda"_s)->setChecked(true);
    QVERIFY(t.Controle<QLineEdit>(u"edtImpostosVenda"_s)->isEnabled());
    // Taking the taxes from the products overrides the manual value, so the check box and its
    // field are both locked, although the box was ticked just before.
    t.cbObterImpVenda->setChecked(true);
    QVERIFY(!t.Controle<QCheckBox>(u"cbImpostosVenda"_s)->isEnabled());
    QVERIFY(!t.Controle<QLineEdit>(u"edtImpostosVenda"_s)->isEnabled());
    // Valores gives what the screen would hand to Aplicar. With nothing chosen it is the code for
    // origin 0 without a CST.
    QCOMPARE(t.Valores(u"btnCstIcmsSaida"_s), QVariantList{CodigoIcms(Empresa().CRT, u"0"_s, QString())});
    t.Controle<QLineEdit>(u"edtValorVenda"_s)->setText(u"10"_s);
    fOp->Responder(IDYES);
    // The whole path through the screen: the typed 10 goes from the field to the action, and 12
    // becomes 13.2 in the database.
    t.Controle<QPushButton>(u"btnValorVenda"_s)->click();
    QCOMPARE(Linhas2(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"13.2"_s);
    t.resize(760, 620);
    // The names follow the order of the tabs, since the index picks both the tab and the name of
    // its picture.
    const QStringList nomes{u"geral"_s, u"calculo"_s, u"entrada"_s, u"saida"_s};
    for (int i = 0; i < nomes.size(); ++i) {
      t.pgcPrincipal->setCurrentIndex(i);
      t.grab().save(QDir(vztest::ArtifactDir()).filePath(u"ajuste_grupo_"_s + nomes.at(i) + u".png"_s));
    }
  }

  // Only the supplier's products of the group are recalculated.
  void recalcularDoFornecedor()
  {
    TGerencialProdutos g(Estacao());
    g.SetGrupo(u"1"_s);
    g.SetFornecedor(5);
    TRecalculo r;
    r.acao = 1;
    r.percentuais[pcMargemLucro] = Currency::FromInt(10);
    fOp->Responder(IDYES);
    QVERIFY(g.Recalcular(r, *fTelas.DM().zqProdutos));
    // Product 1 gets 10 + 10 % = 11. Product 2 lacks the supplier and product 3 has it in another
    // group, so both keep their prices.
    QCOMPARE(Linhas2(u"SELECT idProduto, valVenda FROM produtos ORDER BY idProduto"_s), u"1:11|2:20|3:12"_s);
  }
};
VZ_TEST(TestGerencialProdutos)

#include "tst_GerencialProdutos.moc"

#include "schema/GatilhosKardex.h"
#include "schema/Mysql.h"
#include "stock/MovimentacaoProduto.h"
#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The history summed again per product and day under the rules of the product movement history
// (issued movements, items not cancelled, CFOP empty or not moving stock, less the consumptions of
// issued movements); days whose net is zero are left out on both sides.
const QString kResomadoKardex =
    u"SELECT idProduto, dia, CAST(SUM(s) AS DECIMAL(18,3)) AS t FROM ("
    "SELECT i.idProduto, m.dtMovimentacao AS dia, IF(m.modoMov = 'E', i.qtde, -i.qtde) AS s FROM itens i "
    "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao LEFT JOIN cfops cf ON cf.codCfop = i.codCfop "
    "WHERE m.stMov = 'E' AND i.cancelado = 'N' AND (cf.estoque = 0 OR COALESCE(i.codCfop, '') = '') "
    "UNION ALL SELECT c.idProduto, m.dtMovimentacao, -c.qtde FROM itens_composicao c "
    "JOIN movimentacao m ON m.idMovimentacao = c.idMovimentacao WHERE m.stMov = 'E') x "
    "GROUP BY 1, 2 HAVING t <> 0 ORDER BY 1, 2"_s;
const QString kMantidoKardex =
    u"SELECT idProduto, dia, saldoDia FROM movimentacao_produto_dia WHERE saldoDia <> 0 ORDER BY 1, 2"_s;

} // namespace

// A product's net movement per day kept by the triggers of items, consumptions, movements and
// CFOPs, built once with change capture and once without. The kept days must always equal the
// history summed again, and the history screen's opening balance that of the whole history.
class TestGatilhosKardex : public QObject
{
  Q_OBJECT

protected:
  explicit TestGatilhosKardex(bool sincronizar) : fSincronizar(sincronizar) {}

  const bool fSincronizar;
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QVariant Sql(const QString &sql) { return ValorSql(fCon, sql); }

  // Products 501 and 502 (third party), CFOP 1102 moves stock through the item, 5949 does not;
  // movements 601 (entry), 602 (exit), 603 (entry, being assembled), 604 (exit, the day after);
  // items of each, a cancelled one, one under each CFOP and one naming no CFOP; two consumptions.
  void Historico()
  {
    for (const QString &s : {
             u"INSERT INTO produtos (idProduto, nome, status, tpManufatura) VALUES (501, 'A', 'A', 'T'), (502, 'B', 'A', 'T')"_s,
             u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('1102', 'COMPRA', 0), ('5949', 'OUTRA', 1) "
             "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) VALUES "
             "(601, 'E', 'NFe', 'E', '2026-01-10', '2026-01-10'), (602, 'E', 'VB', 'S', '2026-01-10', '2026-01-10'), "
             "(603, 'M', 'AJU', 'E', '2026-02-01', '2026-02-01'), (604, 'E', 'TRA', 'S', '2026-02-11', '2026-02-11')"_s,
             u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado, codCfop) "
             "VALUES (701, 601, 1, 501, 100, 1, 'N', '1102'), (702, 601, 2, 502, 20, 1, 'N', NULL), "
             "(703, 602, 1, 501, 7, 1, 'N', ''), (704, 602, 2, 501, 50, 1, 'S', NULL), "
             "(705, 602, 3, 502, 3, 1, 'N', '5949'), (706, 603, 1, 501, 9, 1, 'N', NULL), "
             "(707, 604, 1, 501, 4, 1, 'N', '9999'), (708, 604, 2, 502, 2.5, 1, 'N', NULL)"_s,
             u"INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
             "VALUES (801, 602, 703, 1, 502, 1.25), (802, 604, 708, 1, 501, 2)"_s})
      Sql(s);
  }

  // The days summed again from the whole history, by the statements of the schema update's fill.
  void PreencherDias()
  {
    for (const QStringList &sql : SQLPreenchimentoKardex())
      Sql(TMysql::TrocarSchema(sql.join(u'\n'), fDb.Nome()));
    QVERIFY(fCon.commit());
  }

  void CompararComHistorico() { QCOMPARE(Linhas(fCon, kMantidoKardex), Linhas(fCon, kResomadoKardex)); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome(), fSincronizar);
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init() { Sql(u"SET foreign_key_checks = 0, @exec_kardex = NULL"_s); }
  void cleanup()
  {
    if (!fCon.isValid())
      return;
    fCon.rollback();
    // Without key checks nothing cascades: the product's own stock rows go by hand.
    for (const char *t : {"itens_composicao", "itens", "movimentacao", "estoque_multiplo", "produtos_estoque", "produtos",
                          "movimentacao_produto_dia"})
      Sql(u"DELETE FROM "_s + QString::fromLatin1(t));
    fCon.commit();
  }

  // Every kind of write leaves the kept days equal to the history summed again: back-dated
  // movements, edits that move a line to another product, movement or day, cancellations, issue
  // and cancellation of movements, deletes, and CFOPs that start or stop moving stock.
  void diasSeguemCadaEscrita_data()
  {
    QTest::addColumn<QStringList>("comandos");
    QTest::newRow("the history as written") << QStringList{};
    QTest::newRow("back-dated movement with its lines")
        << QStringList{u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) "
                       "VALUES (610, 'E', 'AJU', 'E', '2024-05-05', '2024-05-05')"_s,
                       u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
                       "VALUES (610, 1, 501, 11, 1, 'N'), (610, 2, 501, 1, 1, 'N')"_s};
    QTest::newRow("quantity edited") << QStringList{u"UPDATE itens SET qtde = 70 WHERE idMovimentacaoItem = 701"_s};
    QTest::newRow("line cancelled") << QStringList{u"UPDATE itens SET cancelado = 'S' WHERE idMovimentacaoItem = 703"_s};
    QTest::newRow("cancelled line restored")
        << QStringList{u"UPDATE itens SET cancelado = 'N' WHERE idMovimentacaoItem = 704"_s};
    QTest::newRow("line moved to another product")
        << QStringList{u"UPDATE itens SET idProduto = 502 WHERE idMovimentacaoItem = 701"_s};
    QTest::newRow("line moved to another movement and day")
        << QStringList{u"UPDATE itens SET idMovimentacao = 604 WHERE idMovimentacaoItem = 701"_s};
    QTest::newRow("line given a CFOP that does not move stock")
        << QStringList{u"UPDATE itens SET codCfop = '5949' WHERE idMovimentacaoItem = 702"_s};
    QTest::newRow("line given a CFOP that moves stock")
        << QStringList{u"UPDATE itens SET codCfop = '1102' WHERE idMovimentacaoItem = 705"_s};
    QTest::newRow("line deleted") << QStringList{u"DELETE FROM itens WHERE idMovimentacaoItem = 702"_s};
    QTest::newRow("consumption edited and moved")
        << QStringList{u"UPDATE itens_composicao SET qtde = 3, idProduto = 501 WHERE idItemComposicao = 801"_s,
                       u"UPDATE itens_composicao SET idMovimentacao = 601 WHERE idItemComposicao = 802"_s};
    QTest::newRow("consumption deleted")
        << QStringList{u"DELETE FROM itens_composicao WHERE idItemComposicao = 801"_s};
    QTest::newRow("movement issued") << QStringList{u"UPDATE movimentacao SET stMov = 'E' WHERE idMovimentacao = 603"_s};
    QTest::newRow("movement cancelled")
        << QStringList{u"UPDATE movimentacao SET stMov = 'C' WHERE idMovimentacao IN (602, 604)"_s};
    QTest::newRow("movement back-dated") << QStringList{
        u"UPDATE movimentacao SET dtMovimentacao = '2025-12-31' WHERE idMovimentacao = 604"_s};
    QTest::newRow("movement turned from exit to entry")
        << QStringList{u"UPDATE movimentacao SET modoMov = 'E' WHERE idMovimentacao = 602"_s};
    QTest::newRow("movement deleted with its lines")
        << QStringList{u"DELETE FROM movimentacao WHERE idMovimentacao = 602"_s};
    QTest::newRow("movement deleted while the stock bodies are off")
        << QStringList{u"SET @exec_trigger = 0"_s, u"DELETE FROM movimentacao WHERE idMovimentacao = 604"_s,
                       u"SET @exec_trigger = NULL"_s};
    QTest::newRow("CFOP stops moving stock") << QStringList{u"UPDATE cfops SET estoque = 1 WHERE codCfop = '1102'"_s};
    QTest::newRow("CFOP starts moving stock") << QStringList{u"UPDATE cfops SET estoque = 0 WHERE codCfop = '5949'"_s};
    QTest::newRow("CFOP made for a code lines already name")
        << QStringList{u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('9999', 'NOVA', 0)"_s};
    QTest::newRow("CFOP deleted") << QStringList{u"DELETE FROM cfops WHERE codCfop = '1102'"_s};
  }
  void diasSeguemCadaEscrita()
  {
    QFETCH(QStringList, comandos);
    Historico();
    for (const QString &c : comandos)
      Sql(c);
    CompararComHistorico();
  }

  // The opening balance of the history screen is the whole history's up to the day before the
  // start, at the first day of a month, inside one and after the last movement.
  void saldoInicialIgualAoHistorico_data()
  {
    QTest::addColumn<qlonglong>("produto");
    QTest::addColumn<QDate>("inicio");
    for (qlonglong p : {501, 502})
      for (const QDate &d : {QDate(2026, 1, 1), QDate(2026, 1, 10), QDate(2026, 1, 11), QDate(2026, 2, 11),
                             QDate(2026, 2, 12), QDate(2027, 1, 1)})
        QTest::addRow("%lld from %s", p, qPrintable(d.toString(Qt::ISODate))) << p << d;
  }
  void saldoInicialIgualAoHistorico()
  {
    QFETCH(qlonglong, produto);
    QFETCH(QDate, inicio);
    Historico();
    Sql(u"UPDATE itens SET idProduto = 502 WHERE idMovimentacaoItem = 706"_s);
    Sql(u"UPDATE movimentacao SET stMov = 'E' WHERE idMovimentacao = 603"_s);
    Sql(u"UPDATE movimentacao SET dtMovimentacao = '2026-01-10' WHERE idMovimentacao = 604"_s);
    Sql(u"DELETE FROM itens WHERE idMovimentacaoItem = 701"_s);
    const QString antigo =
        Sql(u"SELECT CAST(CAST(COALESCE((SELECT SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) FROM itens i "
            "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao LEFT JOIN cfops cf ON cf.codCfop = i.codCfop "
            "WHERE m.stMov = 'E' AND i.cancelado = 'N' AND (cf.estoque = 0 OR COALESCE(i.codCfop, '') = '') "
            "AND i.idProduto = %1 AND m.dtMovimentacao <= '%2'), 0) - COALESCE((SELECT SUM(c.qtde) FROM itens_composicao c "
            "JOIN movimentacao m ON m.idMovimentacao = c.idMovimentacao WHERE m.stMov = 'E' AND c.idProduto = %1 "
            "AND m.dtMovimentacao <= '%2'), 0) AS DECIMAL(18,4)) AS CHAR)"_s.arg(produto)
                .arg(inicio.addDays(-1).toString(Qt::ISODate)))
            .toString();
    namespace mp = uMovimentacaoProduto;
    const auto r = mp::Carregar(fCon, mp::TConsultaKardex{produto, inicio, inicio.addDays(5), {}, true});
    QCOMPARE(r->SaldoInicial.ToFixed(4), antigo);
  }

  // Two stations write lines of the same product on the same day at the same moment, each on its
  // own connection, released together: movements with their lines, edits and deletes, each
  // committed. The kept days are those of the history afterwards.
  void duasEstacoesNoMesmoProdutoEDia()
  {
    Historico();
    QVERIFY(fCon.commit());
    const auto erros = vztest::EstacoesJuntas(fDb.Parametros(), [](int n, const auto &sql, const auto &confirmar) {
      for (int i = 1; i <= 15; ++i) {
        const int mov = 1000 + n * 100 + i;
        sql(u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) "
            "VALUES (%1, 'E', 'VB', '%2', '2026-01-10', '2026-01-10')"_s.arg(mov).arg(i % 2 ? u"S"_s : u"E"_s));
        sql(u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
            "VALUES (%1, 1, 501, %2, 1, 'N'), (%1, 2, 502, 1, 1, 'N')"_s.arg(mov).arg(i + n));
        confirmar();
        if (i % 3 == 0) {
          sql(u"UPDATE itens SET qtde = qtde + 1 WHERE idMovimentacao = %1"_s.arg(mov));
          confirmar();
        }
        if (i % 5 == 0) {
          sql(u"UPDATE movimentacao SET stMov = 'C' WHERE idMovimentacao = %1"_s.arg(mov - 1));
          confirmar();
        }
      }
    });
    QCOMPARE(erros[0], QString());
    QCOMPARE(erros[1], QString());
    CompararComHistorico();
  }

  // Bulk loading with the day totals switched off on its own connection writes no days there, while
  // another station, writing at the same time, keeps its own; the schema update's fill then makes
  // every day that of the history.
  void cargaSemDiasPreenchidaDepois()
  {
    Sql(u"SET @exec_kardex = 0"_s);
    Historico();
    QVERIFY(fCon.commit());
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(outra, u"INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, "
                            "dtEmissao) VALUES (620, 'E', 'AJU', 'E', '2026-03-03', '2026-03-03')"_s));
    QVERIFY(Executar(outra, u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
                            "VALUES (620, 1, 501, 6, 1, 'N')"_s));
    QVERIFY(outra.commit());
    FecharConexao(outra);
    Sql(u"UPDATE movimentacao SET stMov = 'C' WHERE idMovimentacao = 602"_s);
    Sql(u"UPDATE itens SET qtde = 40 WHERE idMovimentacaoItem = 701"_s);
    QVERIFY(fCon.commit());
    QCOMPARE(Linhas(fCon, kMantidoKardex), u"501:2026-03-03:6"_s);
    Sql(u"SET @exec_kardex = NULL"_s);
    PreencherDias();
    CompararComHistorico();
  }

  // A database of the version before the kept days: the update makes the table and fills it from
  // the history already there; the triggers keep it from then on.
  void bancoExistenteGanhaOsDias()
  {
    Historico();
    QVERIFY(fCon.commit());
    Sql(u"DROP TABLE movimentacao_produto_dia"_s);
    Sql(u"DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_MOVIMENTACAO_PRODUTO_DIA'"_s);
    Sql(u"UPDATE configuracoes SET valor = valor - 1 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s);
    QVERIFY(fCon.commit());

    ConstruirSchema(fDb.Nome(), fSincronizar);

    QVERIFY(!Linhas(fCon, kMantidoKardex).isEmpty());
    CompararComHistorico();
    Sql(u"UPDATE movimentacao SET dtMovimentacao = '2025-06-01' WHERE idMovimentacao = 601"_s);
    CompararComHistorico();
  }
};

class TestGatilhosKardexComCaptura : public TestGatilhosKardex
{
  Q_OBJECT
public:
  TestGatilhosKardexComCaptura() : TestGatilhosKardex(true) {}
};

class TestGatilhosKardexSemCaptura : public TestGatilhosKardex
{
  Q_OBJECT
public:
  TestGatilhosKardexSemCaptura() : TestGatilhosKardex(false) {}
};

VZ_TEST(TestGatilhosKardexComCaptura)
VZ_TEST(TestGatilhosKardexSemCaptura)
#include "tst_GatilhosKardex.moc"

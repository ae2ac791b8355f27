#include "finance/Financeiro.h"
#include "finance/LivroCaixa.h"
#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cash book summed again from its rows, per box, payment type and month, the way the kept totals
// are keyed; months whose credits and debits are both zero are left out on both sides.
const QString kResomado =
    u"SELECT idCaixa, COALESCE(codTipoPg, '') AS tp, DATE_FORMAT(dtLancamento, '%Y-%m') AS mes, "
    "SUM(IF(tipo = 'C', valor, 0)) AS c, SUM(IF(tipo = 'D', valor, 0)) AS d FROM livro_caixa "
    "WHERE dtLancamento IS NOT NULL AND tipo IN ('C', 'D') GROUP BY 1, 2, 3 HAVING c <> 0 OR d <> 0 ORDER BY 1, 2, 3"_s;
const QString kMantido =
    u"SELECT idCaixa, codTipoPg, DATE_FORMAT(mes, '%Y-%m'), credito, debito FROM livro_caixa_mes "
    "WHERE credito <> 0 OR debito <> 0 ORDER BY 1, 2, 3"_s;

// The balance before a moment as the whole history gives it, summed from the rows by an independent
// reader: credits less debits of the boxes (all when empty) and payment type (all when empty).
QString SaldoResomado(QSqlDatabase &db, const QString &caixas, const QString &tp, const QDateTime &antes)
{
  QString sql = u"SELECT CAST(CAST(COALESCE(SUM(IF(tipo = 'C', valor, 0)) - SUM(IF(tipo = 'D', valor, 0)), 0) AS DECIMAL(18,2)) AS CHAR) "
                "FROM livro_caixa WHERE dtLancamento < '%1'"_s.arg(antes.toString(u"yyyy-MM-dd HH:mm:ss"_s));
  if (!caixas.isEmpty())
    sql += u" AND idCaixa IN ("_s + caixas + u')';
  if (!tp.isEmpty())
    sql += u" AND codTipoPg = '"_s + tp + u'\'';
  return ValorSql(db, sql).toString();
}

} // namespace

// Monthly totals of the cash book kept by its triggers, built once with change capture and once
// without (the two installations of the same bodies). The kept totals must always equal the
// history summed again, and the balances read from them must be those of the history.
class TestGatilhosLivroCaixa : public QObject
{
  Q_OBJECT

protected:
  explicit TestGatilhosLivroCaixa(bool sincronizar) : fSincronizar(sincronizar) {}

  const bool fSincronizar;
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QVariant Sql(const QString &sql) { return ValorSql(fCon, sql); }

  qint64 Linha(int caixa, const QString &tipo, const QString &valor, const QString &quando,
               const QString &tp = u"01"_s)
  {
    return Sql(u"INSERT INTO livro_caixa (dtLancamento, dtCadastro, tipo, valor, historico, idCaixa, codTipoPg) "
               "VALUES (%1, NOW(), '%2', %3, 'MOVIMENTO', %4, %5)"_s
                   .arg(quando.isEmpty() ? u"NULL"_s : u'\'' + quando + u'\'', tipo, valor)
                   .arg(caixa)
                   .arg(tp.isEmpty() ? u"NULL"_s : u'\'' + tp + u'\''))
        .toLongLong();
  }

  // Rows over half a year, two boxes, two payment types and rows without one; the last id written.
  qint64 Historico()
  {
    Linha(2, u"C"_s, u"100"_s, u"2023-11-05 10:00:00"_s);
    Linha(2, u"D"_s, u"30"_s, u"2023-11-30 23:59:59"_s);
    Linha(2, u"C"_s, u"7.5"_s, u"2023-12-01 00:00:00"_s, u"03"_s);
    Linha(5, u"C"_s, u"250"_s, u"2023-12-15 12:00:00"_s);
    Linha(5, u"D"_s, u"40"_s, u"2024-01-10 08:00:00"_s, QString());
    Linha(2, u"C"_s, u"12.34"_s, u"2024-02-29 18:00:00"_s);
    Linha(2, u"D"_s, u"2"_s, u"2024-03-01 00:00:00"_s);
    Linha(5, u"C"_s, u"9"_s, u"2024-03-10 09:00:00"_s, u"03"_s);
    Linha(2, u"C"_s, u"1"_s, QString());
    return Linha(2, u"C"_s, u"60"_s, u"2024-03-20 15:30:00"_s);
  }

  void CompararComHistorico()
  {
    QCOMPARE(Linhas(fCon, kMantido), Linhas(fCon, kResomado));
  }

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
  void init()
  {
    // Payment types and boxes of the rows are not what the totals test.
    Sql(u"SET foreign_key_checks = 0"_s);
  }
  void cleanup()
  {
    if (!fCon.isValid())
      return;
    fCon.rollback();
    Sql(u"DELETE FROM livro_caixa"_s);
    Sql(u"DELETE FROM livro_caixa_mes"_s);
    Sql(u"DELETE FROM tipo_pg WHERE codTipoPg IN ('XX', 'YY')"_s);
    fCon.commit();
  }

  // Every kind of write, back-dated ones and edits that move a row elsewhere included, leaves the
  // kept totals equal to the history summed again.
  void totaisSeguemCadaEscrita_data()
  {
    QTest::addColumn<QStringList>("comandos");
    const QString ultima = u"(SELECT MAX(idLivroCaixa) FROM (SELECT idLivroCaixa FROM livro_caixa) x)"_s;
    const auto naUltima = [&ultima](const QString &set) -> QString {
      return u"UPDATE livro_caixa SET "_s + set + u" WHERE idLivroCaixa = "_s + ultima;
    };
    QTest::newRow("entry of today") << QStringList{};
    QTest::newRow("entry dated a year back")
        << QStringList{u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, codTipoPg) "
                       "VALUES ('2023-03-02 10:00:00', 'D', 15, 2, '01')"_s};
    QTest::newRow("edit moves the row to another box") << QStringList{naUltima(u"idCaixa = 5"_s)};
    QTest::newRow("edit moves the row to an earlier month")
        << QStringList{naUltima(u"dtLancamento = '2023-12-31 23:59:59'"_s)};
    QTest::newRow("edit moves the row to another payment type") << QStringList{naUltima(u"codTipoPg = '03'"_s)};
    QTest::newRow("edit leaves the payment type empty") << QStringList{naUltima(u"codTipoPg = NULL"_s)};
    QTest::newRow("edit turns a credit into a debit") << QStringList{naUltima(u"tipo = 'D'"_s)};
    QTest::newRow("edit changes the value") << QStringList{naUltima(u"valor = 61.99"_s)};
    QTest::newRow("edit clears the date") << QStringList{naUltima(u"dtLancamento = NULL"_s)};
    QTest::newRow("edit dates a row that had no date")
        << QStringList{u"UPDATE livro_caixa SET dtLancamento = '2024-01-31 10:00:00' WHERE dtLancamento IS NULL"_s};
    QTest::newRow("edit of the text only") << QStringList{naUltima(u"historico = 'OUTRO'"_s)};
    QTest::newRow("edit of every field at once")
        << QStringList{naUltima(u"idCaixa = 9, codTipoPg = NULL, dtLancamento = '2022-07-01 00:00:00', tipo = 'D', "
                                "valor = 3"_s)};
    QTest::newRow("rows of several months edited by one statement")
        << QStringList{u"UPDATE livro_caixa SET dtLancamento = dtLancamento - INTERVAL 1 MONTH WHERE idCaixa = 2"_s};
    QTest::newRow("delete") << QStringList{u"DELETE FROM livro_caixa WHERE idLivroCaixa = "_s + ultima};
    QTest::newRow("delete of a back-dated row")
        << QStringList{u"DELETE FROM livro_caixa WHERE dtLancamento < '2023-12-01'"_s};
    QTest::newRow("reversal: the opposite row")
        << QStringList{u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, historico, idCaixa, codTipoPg) "
                       "SELECT '2024-04-02 10:00:00', 'D', valor, 'ESTORNO', idCaixa, codTipoPg FROM livro_caixa "
                       "WHERE idLivroCaixa = "_s +
                       ultima};
    QTest::newRow("every row deleted") << QStringList{u"DELETE FROM livro_caixa"_s};
  }
  void totaisSeguemCadaEscrita()
  {
    QFETCH(QStringList, comandos);
    Historico();
    for (const QString &c : comandos)
      Sql(c);
    CompararComHistorico();
  }

  // The payment-type form lets the operator change a type's code; the cash book's rows follow it
  // through their foreign key, and their kept totals must follow it too, also onto a code that
  // already has totals of its own (rows written without the key's checks, or rows since deleted).
  void totaisSeguemOCodigoDoTipoPg_data()
  {
    QTest::addColumn<QStringList>("comandos");
    const QString renomear = u"UPDATE tipo_pg SET codTipoPg = 'YY' WHERE idTipoPg = (SELECT id FROM (SELECT idTipoPg "
                             "AS id FROM tipo_pg WHERE codTipoPg = 'XX') x)"_s;
    const QString semChaves = u"SET foreign_key_checks = 0"_s;
    const QString comChaves = u"SET foreign_key_checks = 1"_s;
    QTest::newRow("code changed") << QStringList{renomear};
    QTest::newRow("code changed and changed back")
        << QStringList{renomear, u"UPDATE tipo_pg SET codTipoPg = 'XX' WHERE codTipoPg = 'YY'"_s};
    QTest::newRow("new code has rows written without the key's checks")
        << QStringList{semChaves,
                       u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, codTipoPg) VALUES "
                       "('2023-11-20 10:00:00', 'C', 11, 2, 'YY'), ('2024-05-01 10:00:00', 'D', 3, 5, 'YY')"_s,
                       comChaves, renomear};
    QTest::newRow("new code had rows since deleted with its type")
        << QStringList{u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('YY', 'OUTRO VALE')"_s,
                       u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, codTipoPg) VALUES "
                       "('2023-11-20 10:00:00', 'C', 11, 2, 'YY')"_s,
                       u"DELETE FROM livro_caixa WHERE codTipoPg = 'YY'"_s,
                       u"DELETE FROM tipo_pg WHERE codTipoPg = 'YY'"_s, renomear};
    QTest::newRow("code changed while the key's checks are off")
        << QStringList{semChaves, renomear, comChaves};
    QTest::newRow("description changed")
        << QStringList{u"UPDATE tipo_pg SET descricao = 'VALE NOVO' WHERE codTipoPg = 'XX'"_s};
  }
  void totaisSeguemOCodigoDoTipoPg()
  {
    QFETCH(QStringList, comandos);
    Historico();
    Sql(u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('XX', 'VALE')"_s);
    Linha(2, u"C"_s, u"100"_s, u"2023-11-05 10:00:00"_s, u"XX"_s);
    Linha(5, u"D"_s, u"20"_s, u"2023-12-01 00:00:00"_s, u"XX"_s);
    Linha(2, u"D"_s, u"5.5"_s, u"2024-05-31 23:59:59"_s, u"XX"_s);
    Sql(u"SET foreign_key_checks = 1"_s);
    for (const QString &c : comandos)
      Sql(c);
    CompararComHistorico();
    QVERIFY(fCon.commit());
    CompararComHistorico();
  }

  // The balance before a moment and the four totals of a selection are those of the history summed
  // again, after back-dated entries, edits and deletes, at a month's first instant and inside it.
  void saldosIguaisAoHistorico_data()
  {
    QTest::addColumn<QString>("caixas");
    QTest::addColumn<QString>("tp");
    QTest::addColumn<QDateTime>("inicio");
    const QList<QDateTime> momentos{
        QDateTime(QDate(2023, 11, 1), QTime(0, 0)),  QDateTime(QDate(2023, 12, 1), QTime(0, 0)),
        QDateTime(QDate(2023, 12, 1), QTime(0, 0, 1)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 3, 15), QTime(12, 0)), QDateTime(QDate(2024, 3, 20), QTime(15, 30)),
        QDateTime(QDate(2025, 1, 1), QTime(0, 0))};
    for (const QString &caixas : {u"2"_s, u"2, 5"_s, QString()})
      for (const QString &tp : {QString(), u"01"_s, u"03"_s})
        for (const QDateTime &m : momentos)
          QTest::addRow("boxes '%s' type '%s' %s", qPrintable(caixas), qPrintable(tp),
                        qPrintable(m.toString(Qt::ISODate)))
              << caixas << tp << m;
  }
  void saldosIguaisAoHistorico()
  {
    QFETCH(QString, caixas);
    QFETCH(QString, tp);
    QFETCH(QDateTime, inicio);
    Historico();
    Sql(u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, codTipoPg) VALUES "
        "('2023-10-20 10:00:00', 'C', 1000, 5, '01'), ('2024-02-01 00:00:00', 'D', 0.01, 2, '03')"_s);
    Sql(u"UPDATE livro_caixa SET dtLancamento = '2023-11-15 10:00:00', idCaixa = 5 WHERE valor = 250"_s);
    Sql(u"UPDATE livro_caixa SET valor = 8, tipo = 'D' WHERE valor = 9"_s);
    Sql(u"DELETE FROM livro_caixa WHERE valor = 100"_s);
    // The totals end their read: the rows must be there for it.
    QVERIFY(fCon.commit());
    QCOMPARE(GetSaldoAnterior(caixas, tp, inicio, fCon).ToFixed(2), SaldoResomado(fCon, caixas, tp, inicio));

    TSelecaoLivroCaixa s{caixas.isEmpty() ? u"2, 5"_s : caixas, tp, inicio, inicio.addDays(20)};
    const QString caixasSelecao = s.Caixas;
    const TTotaisLivroCaixa t = TotaisLivroCaixa(s, fCon);
    const auto periodo = [&](const QString &tipo) {
      QString sql = u"SELECT CAST(CAST(COALESCE(SUM(valor), 0) AS DECIMAL(18,2)) AS CHAR) FROM livro_caixa WHERE tipo = '%1' "
                    "AND dtLancamento BETWEEN '%2' AND '%3' AND idCaixa IN (%4)"_s
                        .arg(tipo, s.Inicio.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                             s.Fim.toString(u"yyyy-MM-dd HH:mm:ss"_s), caixasSelecao);
      if (!tp.isEmpty())
        sql += u" AND codTipoPg = '"_s + tp + u'\'';
      return Sql(sql).toString();
    };
    QCOMPARE(t.SaldoAnterior.ToFixed(2), SaldoResomado(fCon, caixasSelecao, tp, inicio));
    QCOMPARE(t.Credito.ToFixed(2), periodo(u"C"_s));
    QCOMPARE(t.Debito.ToFixed(2), periodo(u"D"_s));
    QCOMPARE(t.SaldoGeral, t.SaldoAnterior + t.Credito - t.Debito);
  }

  // Two stations write to the same box and month at the same moment, each on its own connection,
  // released together: entries, edits and deletes, each committed. The kept totals are those of the
  // history afterwards.
  void duasEstacoesNoMesmoCaixaEMes()
  {
    const auto erros = vztest::EstacoesJuntas(fDb.Parametros(), [](int n, const auto &sql, const auto &confirmar) {
      const auto exec = [&](const QString &comando) {
        sql(comando);
        confirmar();
      };
      for (int i = 1; i <= 40; ++i) {
        exec(u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, historico, idCaixa, codTipoPg) "
             "VALUES ('2024-03-%1 10:00:00', '%2', %3, 'ESTACAO %4', 7, '01')"_s.arg(1 + i % 28)
                 .arg(i % 3 == 0 ? u"D"_s : u"C"_s)
                 .arg(i * 10 + n)
                 .arg(n));
        if (i % 4 == 0)
          exec(u"UPDATE livro_caixa SET valor = valor + 1 WHERE historico = 'ESTACAO %1' ORDER BY idLivroCaixa DESC "
               "LIMIT 1"_s.arg(n));
        if (i % 7 == 0)
          exec(u"DELETE FROM livro_caixa WHERE historico = 'ESTACAO %1' ORDER BY idLivroCaixa LIMIT 1"_s.arg(n));
      }
    });
    QCOMPARE(erros[0], QString());
    QCOMPARE(erros[1], QString());
    QCOMPARE(Sql(u"SELECT COUNT(*) FROM livro_caixa WHERE idCaixa = 7"_s).toInt(), 2 * (40 - 5));
    CompararComHistorico();
  }

  // A database of the version before the kept totals: the update makes the table, fills it from the
  // rows already there and makes the triggers that keep it from then on.
  void bancoExistenteGanhaOsTotais()
  {
    Historico();
    QVERIFY(fCon.commit());
    for (const QString &g : {u"livro_caixa_after_insert_tr"_s, u"livro_caixa_after_update_tr"_s,
                             u"livro_caixa_before_delete_tr"_s})
      Sql(u"DROP TRIGGER IF EXISTS "_s + g);
    Sql(u"DROP TABLE livro_caixa_mes"_s);
    // The rows written while there were no triggers yet.
    Linha(5, u"D"_s, u"3"_s, u"2022-05-05 05:05:05"_s);
    Sql(u"UPDATE configuracoes SET valor = '8' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_LIVRO_CAIXA'"_s);
    Sql(u"UPDATE configuracoes SET valor = valor - 2 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s);
    Sql(u"DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_LIVRO_CAIXA_MES'"_s);
    QVERIFY(fCon.commit());

    ConstruirSchema(fDb.Nome(), fSincronizar);

    CompararComHistorico();
    Linha(2, u"D"_s, u"4"_s, u"2024-03-25 10:00:00"_s);
    Sql(u"UPDATE livro_caixa SET dtLancamento = '2023-12-02 10:00:00' WHERE valor = 60"_s);
    CompararComHistorico();
    QVERIFY(!Linhas(fCon, kMantido).isEmpty());
  }

  // A database of the version before the payment types kept the totals: the update gives the
  // payment types their trigger, and a code changed from then on moves the totals.
  void bancoExistenteGanhaOGatilhoDoTipoPg()
  {
    Historico();
    Sql(u"INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('XX', 'VALE')"_s);
    Linha(5, u"C"_s, u"42"_s, u"2024-02-10 10:00:00"_s, u"XX"_s);
    QVERIFY(fCon.commit());
    for (const QString &g : {u"tipo_pg_after_insert_tr"_s, u"tipo_pg_after_update_tr"_s, u"tipo_pg_before_delete_tr"_s})
      Sql(u"DROP TRIGGER IF EXISTS "_s + g);
    Sql(u"UPDATE configuracoes SET valor = '6' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_TIPO_PG'"_s);
    Sql(u"UPDATE configuracoes SET valor = valor - 1 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s);
    QVERIFY(fCon.commit());

    ConstruirSchema(fDb.Nome(), fSincronizar);

    Sql(u"SET foreign_key_checks = 1"_s);
    Sql(u"UPDATE tipo_pg SET codTipoPg = 'YY' WHERE codTipoPg = 'XX'"_s);
    CompararComHistorico();
  }
};

class TestGatilhosLivroCaixaComCaptura : public TestGatilhosLivroCaixa
{
  Q_OBJECT
public:
  TestGatilhosLivroCaixaComCaptura() : TestGatilhosLivroCaixa(true) {}
};

class TestGatilhosLivroCaixaSemCaptura : public TestGatilhosLivroCaixa
{
  Q_OBJECT
public:
  TestGatilhosLivroCaixaSemCaptura() : TestGatilhosLivroCaixa(false) {}
};

VZ_TEST(TestGatilhosLivroCaixaComCaptura)
VZ_TEST(TestGatilhosLivroCaixaSemCaptura)
#include "tst_GatilhosLivroCaixa.moc"

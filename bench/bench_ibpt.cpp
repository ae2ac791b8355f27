// Times the IBPT table refresh: 15,000 records of a state's file written into an `ncm` that holds
// 10,500 rows already (10,000 of the records update a row, 5,000 insert one), in batched
// insert-or-update statements, against one plain INSERT per row of the same records into an
// empty table.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "platform/db/Transacao.h"
#include "shell/TabelaIBPT.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

// Makes 15,000 records in memory and writes them to the `ncm` table in two ways, timing each:
// first through GravarRegistrosIBPT into a table that already holds 10,500 rows, then through one
// prepared INSERT per record into the emptied table. Each way runs once, in its own committed
// transaction, and filling or emptying the table is committed before the clock starts. It ends by
// dropping the database and printing both times with their ratio. The exit code is 2 without a
// server port in the environment and 1 on an exception.
int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_ibpt");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    QList<TRegistroIBPT> registros;
    for (int i = 0; i < 15000; ++i) {
      TRegistroIBPT r;
      // Codes go up in threes from 10000000 to 10044997, so all have eight digits and none
      // repeats.
      r.Codigo = QString::number(10000000 + i * 3);
      r.Descricao = QStringLiteral("Produto de teste número %1 da tabela de alíquotas aproximadas").arg(i);
      r.NacionalFederal = Currency::FromRatio(1345 + i % 100, 100);
      r.ImportadosFederal = Currency::FromRatio(1545 + i % 100, 100);
      r.Estadual = Currency::FromInt(18);
      r.Municipal = Currency::FromRatio(i % 5, 1);
      registros.append(r);
    }
    const auto preencher = [&] {
      Exec(db, QStringLiteral("DELETE FROM ncm"));
      QString sql;
      for (int i = 0; i < 10500; ++i) {
        // 10,000 codes of the file (every third of its first ones), 500 the file does not hold.
        const int codigo = i < 10000 ? 10000000 + i * 3 : 90000000 + i;
        // An empty string means a new statement must begin; otherwise the row is appended after a
        // comma. Clearing the string after each run is what starts the next batch.
        sql += (sql.isEmpty() ? QStringLiteral("INSERT INTO ncm (codNcm, descricao) VALUES ") : QStringLiteral(",")) +
               QStringLiteral("('%1', 'antiga')").arg(codigo);
        // Runs at every 1000th row and at the last one, so 10,500 rows take ten full statements
        // and one of 500.
        if (i % 1000 == 999 || i == 10499) {
          Exec(db, sql);
          sql.clear();
        }
      }
      Exec(db, QStringLiteral("COMMIT"));
    };

    preencher();
    QElapsedTimer t;
    t.start();
    {
      TTransacao tr(db);
      GravarRegistrosIBPT(db, registros);
      tr.commit();
    }
    const qint64 lotes = t.elapsed();
    // With 10,000 codes updated and 5,000 inserted, the 10,500 rows should become 15,500; the
    // printed count lets the reader check this.
    const QString total = Exec(db, QStringLiteral("SELECT COUNT(*) FROM ncm")).toString();
    db.rollback();

    Exec(db, QStringLiteral("DELETE FROM ncm"));
    Exec(db, QStringLiteral("COMMIT"));
    t.restart();
    {
      TTransacao tr(db);
      QSqlQuery q(db);
      q.prepare(QStringLiteral("INSERT INTO ncm (codNcm, descricao, pInternacional, pNacional, pEstadual, pMunicipal) "
                               "VALUES (?,?,?,?,?,?)"));
      for (const TRegistroIBPT &r : registros) {
        // Binding is by position, so the order must follow the column list, where the imported
        // rate comes before the national one. Each exec makes the next addBindValue start again at
        // the first mark.
        q.addBindValue(r.Codigo);
        q.addBindValue(r.Descricao.left(100));
        q.addBindValue(r.ImportadosFederal.ToFixed(4));
        q.addBindValue(r.NacionalFederal.ToFixed(4));
        q.addBindValue(r.Estadual.ToFixed(4));
        q.addBindValue(r.Municipal.ToFixed(4));
        if (!q.exec())
          throw EDatabaseError(q.lastError().text());
      }
      tr.commit();
    }
    const qint64 simples = t.elapsed();
    FecharConexao(db);
    QSqlDatabase admin = AbrirConexao(Parametros(QString()));
    Exec(admin, QStringLiteral("DROP DATABASE ") + banco);
    FecharConexao(admin);
    // Times are whole milliseconds, so a zero divisor is possible; the ratio is then printed as
    // 0.00.
    std::printf("15000 records into ncm of 10500 rows (%s rows after): batched upsert %lld ms\n"
                "plain INSERT per row, same records, empty table: %lld ms\nratio batched/plain: %.2f\n",
                qPrintable(total), lotes, simples, simples ? double(lotes) / double(simples) : 0.0);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

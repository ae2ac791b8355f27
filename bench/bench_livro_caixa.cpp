// Times the four totals of the cash book for one box and one month over 3,000,000 cash-book rows
// (as the list shows them, transfers included) as a ratio to their floor: the month's rows of the
// box with their type and value, summed by type in one SELECT through the cheapest index (goal:
// at most 2x).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "finance/LivroCaixa.h"
#include "platform/db/Conexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kLinhas = 3000000;

// The best of three runs, in seconds.
double Tempo(const std::function<void()> &f)
{
  double melhor = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer relogio;
    relogio.start();
    f();
    melhor = std::min(melhor, relogio.nsecsElapsed() / 1e9);
  }
  return melhor;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  vz::SetFixedNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_livro_caixa");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("SET foreign_key_checks = 0"));
    Exec(db, QStringLiteral("INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, "
                            "tpTransferencia) VALUES ('1.01', 'VENDAS', 'L', 'C', 0), ('3.01', 'TRANSF', 'L', 'C', 1)"));
    // Twenty boxes, rows over two years, one in three a debit, one in ten a transfer; written in
    // parts so that no statement outlasts the connection's read timeout.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO livro_caixa (idLivroCaixa, dtLancamento, dtCadastro, tipo, valor, historico, "
                             "codContasCaixa, caixa, idCaixa, codTipoPg) "
                             "SELECT n, '2023-01-01' + INTERVAL (n % 730) DAY + INTERVAL (n % 86400) SECOND, '2023-01-01', "
                             "IF(n % 3 = 0, 'D', 'C'), 1 + n % 300, 'MOVIMENTO', IF(n % 10 = 0, '3.01', '1.01'), 1, "
                             "1 + n % 20, '01' FROM (SELECT seq + ? AS n FROM seq_1_to_500000) s"));
    for (int parte = 0; parte < kLinhas / 500000; ++parte) {
      q.addBindValue(parte * 500000);
      if (!q.exec() || !db.commit())
        throw EDatabaseError(q.lastError().text() + db.lastError().text());
    }
    Exec(db, QStringLiteral("ANALYZE TABLE livro_caixa"));
    std::printf("%d cash-book rows\n", kLinhas);

    TSelecaoLivroCaixa s;
    s.Caixas = QStringLiteral("5");
    s.Inicio = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    s.Fim = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59));
    const double base = Tempo([&] {
      Exec(db, QStringLiteral("SELECT SUM(IF(tipo = 'C', valor, 0)), SUM(IF(tipo = 'D', valor, 0)) FROM livro_caixa "
                              "WHERE idCaixa = 5 AND dtLancamento BETWEEN '2024-03-01 00:00:00' AND '2024-03-31 23:59:59'"));
      db.rollback();
    });
    TTotaisLivroCaixa t;
    const double totais = Tempo([&] {
      t = TotaisLivroCaixa(s, db);
      db.rollback();
    });
    std::printf("%-40s %8.4f s  base %8.4f s  ratio %7.2f (goal <= 2)  %s %s %s %s\n", "four totals, one box and month",
                totais, base, totais / base, qPrintable(t.SaldoAnterior.ToFixed(2)), qPrintable(t.Credito.ToFixed(2)),
                qPrintable(t.Debito.ToFixed(2)), qPrintable(t.SaldoGeral.ToFixed(2)));
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

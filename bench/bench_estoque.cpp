// Times the issue of one movement of 200 items, each of a product of own production made of three
// components: one UPDATE of the movement's state ("M" to "E") and its commit, which the stock
// triggers turn into 200 item totals and 600 composition rows. Runs once without and once with
// change capture; the budget is one second each.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>

namespace {

using namespace bench;

// Emitir prepares a database of its own, times a single state change with its commit, and then
// counts the composition rows to prove that the triggers did their work. main runs it on two
// databases that differ in the capture switch. A wrong row count or a database error ends the run
// by exception, while a time over the budget is only noted, so that both figures still get
// printed.
constexpr int kItens = 200;
constexpr int kComponentesPorItem = 3;
// Fewer components than uses: the 600 composition rows fall on 30 products, about 20 each, so the
// issue comes back to the same components again and again.
constexpr int kComponentes = 30;

// Returns the seconds the issue took.
double Emitir(const QString &banco, bool sincronizar)
{
  NovoBanco(banco, true, sincronizar);
  QSqlDatabase db = AbrirConexao(Parametros(banco));
  QList<qint64> componentes;
  for (int i = 0; i < kComponentes; ++i)
    componentes << Exec(db, QStringLiteral("INSERT INTO produtos (nome, idgrupoProduto) VALUES ('C', 1)")).toLongLong();
  const qint64 mov = Exec(db, QStringLiteral("INSERT INTO movimentacao (stMov, modoMov, dtMovimentacao, dtEmissao) "
                                             "VALUES ('M', 'S', CURDATE(), CURDATE())"))
                         .toLongLong();
  for (int i = 0; i < kItens; ++i) {
    const qint64 p =
        Exec(db, QStringLiteral("INSERT INTO produtos (nome, tpManufatura, idgrupoProduto) VALUES ('P', 'P', 1)"))
            .toLongLong();
    // Takes three neighbours in the list, wrapping at its end: the product with i = 29 gets
    // positions 29, 0 and 1. They are distinct as long as there are at least as many components as
    // uses per item.
    for (int c = 0; c < kComponentesPorItem; ++c)
      Exec(db, QStringLiteral("INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (%1, %2, 1.5)")
                   .arg(p)
                   .arg(componentes[(i + c) % kComponentes]));
    Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde) VALUES (%1, %2, %3, 2)")
                 .arg(mov)
                 .arg(i + 1)
                 .arg(p));
  }
  // Committed before the clock starts, so the timed commit carries the state change and its
  // triggers' rows, not the preparation.
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());

  QElapsedTimer relogio;
  relogio.start();
  Exec(db, QStringLiteral("UPDATE movimentacao SET stMov = 'E' WHERE idMovimentacao = %1").arg(mov));
  // Inside the measured time, since the issue is not durable until the commit returns.
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
  const double segundos = relogio.nsecsElapsed() / 1e9;

  const int linhas = Exec(db, QStringLiteral("SELECT COUNT(*) FROM itens_composicao WHERE idMovimentacao = %1")
                                  .arg(mov))
                         .toInt();
  const QString consumido = Exec(db, QStringLiteral("SELECT SUM(estoque) FROM produtos_estoque")).toString();
  db.rollback();
  FecharConexao(db);
  // 200 x 3 = 600 rows are due. Throwing before the print keeps a time from being reported for an
  // issue that skipped the work.
  if (linhas != kItens * kComponentesPorItem)
    throw EDatabaseError(QStringLiteral("%1 composition rows instead of %2").arg(linhas).arg(kItens * kComponentesPorItem));
  std::printf("%-22s %8.3f s  %d items, %d composition rows, stock total %s\n",
              sincronizar ? "issue, capture on" : "issue, capture off", segundos, kItens, linhas,
              consumido.toUtf8().constData());
  return segundos;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // Exit status 2 tells missing settings apart from 1, which stands for an error or a missed
  // budget.
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  try {
    bool dentro = true;
    for (const bool sincronizar : {false, true}) {
      const double s = Emitir(sincronizar ? QStringLiteral("vzbench_estoque_sinc") : QStringLiteral("vzbench_estoque"),
                              sincronizar);
      // Exactly one second already counts as over.
      if (s >= 1.0) {
        std::printf("  over the budget of one second\n");
        dentro = false;
      }
    }
    return dentro ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

// Times reloading each tab of the occupation map as the screen does it (the tab's list, its tiles
// and the detail of the first tile): 150 tables, 300 cards and 40 deliveries, half of the tables and
// cards and every delivery open with 8 items. Compares with plain SELECTs of the same rows, in time
// and in statements sent.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/MapaOcupacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// main checks the loaded tabs against these counts, so changing one changes both the seeded rows
// and the expected totals. Halving is integer division: 150 tables give 75 open sales and 300
// cards give 150.
constexpr int kMesas = 150;
constexpr int kCartoes = 300;
constexpr int kDeliverys = 40;
constexpr int kItens = 8;
constexpr int kRodadas = 20;

// Reads the session's running count of statements. The SHOW is a statement too and is part of the
// value it returns, which Medir allows for when it subtracts two readings.
qlonglong Perguntas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

// Seeds the rows, parents before the rows that name them. Ids sit in separate ranges so that later
// inserts can compute them: tables 1 to 150, cards 1001 to 1300, the delivery entry 5000, and
// sales after 10000, 20000 and 30000. The seq_1_to_N tables come from MariaDB's Sequence engine,
// which yields 1 to N without stored rows.
void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (900, 'Bench')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional) "
                          "SELECT seq, 900, CONCAT('Produto ', seq), 'N' FROM seq_1_to_20"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) "
                          "SELECT 100 + seq, CONCAT('Garçom ', seq), 10, 'S' FROM seq_1_to_10"));
  Exec(db, QStringLiteral("INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'Centro', 7.50)"));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) SELECT seq, seq, 0 FROM seq_1_to_%1").arg(kMesas));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) SELECT 1000 + seq, 1000 + seq, 1 FROM seq_1_to_%1")
               .arg(kCartoes));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5000, '5000', 3)"));
  // Sales 10001 to 10075 open tables 1 to 75. The waiter, 101 + seq % 10, stays within the ids 101
  // to 110 inserted above: seq 10 gives 101 and seq 9 gives 110.
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, idVendedor, idCliente, dtAbertura, hrAbertura,"
                          " dtVenda, hrVenda) SELECT 10000 + seq, seq, 'A', 101 + seq % 10, 0, CURDATE(), CURTIME(),"
                          " CURDATE(), CURTIME() FROM seq_1_to_%1")
               .arg(kMesas / 2));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, idVendedor, idCliente, dtAbertura, hrAbertura,"
                          " dtVenda, hrVenda) SELECT 20000 + seq, 1000 + seq, 'A', 101 + seq % 10, 0, CURDATE(), CURTIME(),"
                          " CURDATE(), CURTIME() FROM seq_1_to_%1")
               .arg(kCartoes / 2));
  Exec(db, QStringLiteral("SET @Delivery = 0"));
  // The 40 deliveries share the single qmc row 5000 and are told apart by seqDelivery, 1 to 40.
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, idVendedor, idCliente, dtAbertura, hrAbertura,"
                          " dtVenda, hrVenda, seqDelivery, tpDelivery, idRota) SELECT 30000 + seq, 5000, 'A', 101 + seq % 10,"
                          " 0, CURDATE(), CURTIME(), CURDATE(), CURTIME(), seq, 2, 5 FROM seq_1_to_%1")
               .arg(kDeliverys));
  Exec(db, QStringLiteral("SET @Delivery = NULL"));
  // Item rows name their sales by number: the item triggers write to `vendas`.
  const QList<QPair<int, int>> vendas{{10000, kMesas / 2}, {20000, kCartoes / 2}, {30000, kDeliverys}};
  // Crosses the sales with 8 item numbers: 600 rows for tables, 1200 for cards and 320 for
  // deliveries. The product is 1 + i.seq, so 2 to 9, within the 20 created above.
  for (const auto &[base, n] : vendas)
    Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idPizza)"
                            " SELECT %1 + v.seq, i.seq, 1 + i.seq, CONCAT('Produto ', 1 + i.seq), 1, 5.5, 0"
                            " FROM seq_1_to_%2 v, seq_1_to_%3 i")
                 .arg(base)
                 .arg(n)
                 .arg(kItens));
  // Must come before any measuring, because LeituraSimples ends with a rollback on this same
  // connection.
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

// The rows of one tab with plain SELECTs, read into nothing.
qsizetype LeituraSimples(QSqlDatabase &db, int tipo)
{
  // Limits the waiter and item queries to the open sales of one tab. Deliveries count as open in
  // four statuses, tables and cards in two.
  const QString vendas = tipo == 3 ? QStringLiteral("v.idQmc IN (SELECT idQmc FROM qmc WHERE tipo = 3) AND v.status IN ('A', 'E', 'P', 'V')")
                                   : QStringLiteral("v.idQmc IN (SELECT idQmc FROM qmc WHERE tipo = %1) AND v.status IN ('A', 'V')").arg(tipo);
  const QStringList sql{
      QStringLiteral("SELECT q.*, v.* FROM qmc q LEFT JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V', 'E', 'P')"
                     " WHERE q.tipo = %1").arg(tipo),
      QStringLiteral("SELECT p.* FROM pessoas p WHERE p.idPessoa IN (SELECT idVendedor FROM vendas v WHERE %1)").arg(vendas),
      QStringLiteral("SELECT i.*, p.* FROM itens_vendas i JOIN produtos p ON p.idProduto = i.idProduto"
                     " JOIN vendas v ON v.idVenda = i.idVenda WHERE %1 ORDER BY i.idVenda, i.idItem").arg(vendas),
      QStringLiteral("SELECT * FROM tamanho"),
  };
  qsizetype linhas = 0;
  for (const QString &s : sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(s))
      throw EDatabaseError(q.lastError().text());
    const int colunas = q.record().count();
    while (q.next()) {
      // Reading each column makes the driver hand over its value, so the baseline pays for
      // fetching the data and not just for stepping through rows.
      for (int c = 0; c < colunas; ++c)
        q.value(c);
      ++linhas;
    }
  }
  // Ends the read inside the timed function, so its cost belongs to the round.
  db.rollback();
  return linhas;
}

// Means per round, not totals; the statement count is a double because the division by the rounds
// need not come out whole.
struct TMedida
{
  double ms;
  double comandos;
};

// Runs f once unmeasured, then kRodadas times between two readings of the counter. Both readings
// fall outside the timed interval, since ms is computed before the second one.
TMedida Medir(QSqlDatabase &db, const std::function<void()> &f)
{
  f(); // warm
  const qlonglong antes = Perguntas(db);
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < kRodadas; ++i)
    f();
  const double ms = relogio.nsecsElapsed() / 1e6 / kRodadas;
  // The 1 taken off is the SHOW of the second reading. With 5 statements a round, 20 rounds move
  // the counter by 101, and (101 - 1) / 20 gives 5.
  return {ms, double(Perguntas(db) - antes - 1) / kRodadas};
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
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_ocupacao");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    ocupacao::TCarregadorOcupacao carregador(db);

    // The totals are checked in every round, warm-up included, so a load that returns the wrong
    // tiles stops the run instead of yielding a fast but meaningless time. The detail is then
    // refreshed for index 0, the first tile.
    const auto mesas = [&] {
      int ocupadas = 0;
      const auto tiles = carregador.CarregarMesas(ocupadas);
      if (tiles.size() != kMesas || ocupadas != kMesas / 2)
        throw EDatabaseError(QStringLiteral("unexpected tables: %1").arg(tiles.size()));
      carregador.AtualizarMesa(0);
    };
    const auto cartoes = [&] {
      int ocupados = 0;
      const auto tiles = carregador.CarregarCartoes(ocupados);
      if (tiles.size() != kCartoes || ocupados != kCartoes / 2)
        throw EDatabaseError(QStringLiteral("unexpected cards: %1").arg(tiles.size()));
      carregador.AtualizarCartao(0);
    };
    // The loader returns one tile more than there are deliveries, 41 for 40, and the detail is
    // asked for index 1 rather than 0.
    const auto deliverys = [&] {
      ocupacao::TContagemDelivery c;
      const auto tiles = carregador.CarregarDeliverys(c);
      if (tiles.size() != kDeliverys + 1 || c.Aberto != kDeliverys)
        throw EDatabaseError(QStringLiteral("unexpected deliveries: %1").arg(tiles.size()));
      carregador.AtualizarDelivery(1);
    };
    // tipo must match the qmc.tipo seeded for the tab (0 tables, 1 cards, 3 deliveries), or
    // LeituraSimples would read other rows than modelo loads.
    const struct
    {
      const char *nome;
      std::function<void()> modelo;
      int tipo;
    } abas[] = {{"tables tab, 150 tables", mesas, 0}, {"cards tab, 300 cards", cartoes, 1},
                {"deliveries tab, 40 deliveries", deliverys, 3}};
    for (const auto &a : abas) {
      const TMedida m = Medir(db, a.modelo);
      qsizetype linhas = 0;
      const TMedida s = Medir(db, [&] { linhas = LeituraSimples(db, a.tipo); });
      std::printf("%-32s reload %8.2f ms %5.1f statements | plain SELECTs %8.2f ms %5.1f statements (%lld rows)\n",
                  a.nome, m.ms, m.comandos, s.ms, s.comandos, static_cast<long long>(linhas));
    }
    // Drops the handle kept by the order model, so that it no longer refers to the connection
    // about to be closed.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(db);
    // Connects with an empty database name, since the benchmark's own database is the one being
    // dropped.
    QSqlDatabase admin = AbrirConexao(Parametros(QString()));
    Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
    FecharConexao(admin);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
  return 0;
}

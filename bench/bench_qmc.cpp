// Times reloading the tables of the occupation map: 150 tables, 90 of them occupied with 15 items
// and 2 pizzas of two flavours each, a waiter and an advance payment. Compares the load of the
// order model with plain SELECTs of the same rows, in time and in statements sent.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kMesas = 150;
// Must not exceed kMesas, as sale n is placed on table n. Tables 91 to 150 stay free and load
// without a sale.
constexpr int kOcupadas = 90;
constexpr int kItens = 15;
constexpr int kPizzas = 2;
constexpr int kRodadas = 20;

// Statements sent so far in this session, counting the SHOW that asks. The difference between two
// readings is therefore one more than the work done between them.
qlonglong Perguntas(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

// Builds one open sale, 1001 to 1090, for each of the first 90 tables. A sale gets 19 item rows:
// 15 plain ones numbered 1 to 15, then two per pizza, where kItens + (p - 1) * 2 + s gives 16 and
// 17 for the first pizza and 18 and 19 for the second.
void Preparar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (900, 'Bench')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional) "
                          "SELECT seq, 900, CONCAT('Produto ', seq), 'N' FROM seq_1_to_40"));
  // Size 2 has 8 slices and takes 2 flavours, which is what the pizza rows below rely on: two rows
  // of 4 slices make one whole pizza.
  Exec(db, QStringLiteral("INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES"
                          " (1, 'MEDIA', 6, 2), (2, 'GRANDE', 8, 2)"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) "
                          "SELECT 100 + seq, CONCAT('Garçom ', seq), 10, 'S' FROM seq_1_to_10"));
  Exec(db, QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao) VALUES ('DI', 'Dinheiro')"));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) SELECT seq, seq, 0 FROM seq_1_to_%1").arg(kMesas));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, idVendedor, idCliente, dtAbertura, hrAbertura,"
                          " dtVenda, hrVenda) SELECT 1000 + seq, seq, 'A', 101 + seq % 10, 0, CURDATE(), CURTIME(),"
                          " CURDATE(), CURTIME() FROM seq_1_to_%1")
                 .arg(kOcupadas));
  // idPizza 0 marks these as plain items, while the pizza rows carry 1 or 2. Products 2 to 16 are
  // used here, apart from the flavours, which are products 31 and 32.
  Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idPizza)"
                          " SELECT 1000 + v.seq, i.seq, 1 + i.seq, CONCAT('Produto ', 1 + i.seq), 1, 5.5, 0"
                          " FROM seq_1_to_%1 v, seq_1_to_%2 i")
                 .arg(kOcupadas)
                 .arg(kItens));
  // Each pizza: two flavour rows of 4 slices.
  Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idPizza, idTamanho)"
                          " SELECT 1000 + v.seq, %2 + (p.seq - 1) * 2 + s.seq, 30 + s.seq, CONCAT('Sabor ', s.seq),"
                          " 4, 5 + s.seq, p.seq, 2"
                          " FROM seq_1_to_%1 v, seq_1_to_%3 p, seq_1_to_2 s")
                 .arg(kOcupadas)
                 .arg(kItens)
                 .arg(kPizzas));
  // One payment of 10 per sale, tied to it by tpOrigem 'VEN' and idOrigem. LeituraSimples selects
  // on the same 'VEN' and 'C', so the values must agree.
  Exec(db, QStringLiteral("INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, codTipoPg, valor, dtLancamento, codContasCaixa)"
                          " SELECT seq, 'VEN', 1000 + seq, 'C', 'DI', 10, NOW(), NULL FROM seq_1_to_%1")
                 .arg(kOcupadas));
  // The setup has to be committed before LeituraSimples runs, as that function rolls back on the
  // same connection.
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

// The same rows with plain SELECTs, read into nothing.
qsizetype LeituraSimples(QSqlDatabase &db)
{
  // With the rows seeded above these return 150 tables, 10 waiters, 1710 items (90 sales of 19), 2
  // sizes and 90 payments.
  const QStringList sql{
      QStringLiteral("SELECT q.*, v.* FROM qmc q LEFT JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V')"
                     " WHERE q.tipo = 0"),
      QStringLiteral("SELECT p.* FROM pessoas p WHERE p.idPessoa IN (SELECT idVendedor FROM vendas)"),
      QStringLiteral("SELECT i.*, p.* FROM itens_vendas i JOIN produtos p ON p.idProduto = i.idProduto"
                     " JOIN vendas v ON v.idVenda = i.idVenda AND v.status IN ('A', 'V') ORDER BY i.idVenda, i.idItem"),
      QStringLiteral("SELECT * FROM tamanho"),
      QStringLiteral("SELECT c.*, t.descricao FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg"
                     " WHERE c.tpOrigem = 'VEN' AND c.tipo = 'C'"),
  };
  qsizetype linhas = 0;
  for (const QString &s : sql) {
    QSqlQuery q(db);
    // The rows are read once from first to last, so the driver need not keep them for moving back.
    q.setForwardOnly(true);
    if (!q.exec(s))
      throw EDatabaseError(q.lastError().text());
    const int colunas = q.record().count();
    while (q.next()) {
      // Takes the value of every column and discards it, so that fetching the fields is part of
      // the measured cost.
      for (int c = 0; c < colunas; ++c)
        q.value(c);
      ++linhas;
    }
  }
  db.rollback();
  return linhas;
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
  const QString banco = QStringLiteral("vzbench_qmc");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    // Gives the order model its connection, which GetMesas needs; the handle is released again
    // before the connection closes.
    GerencialQmc::SetConnector(db);

    // Warm the server's caches and check the result once.
    {
      // The first table must show 17 items although 19 rows are stored, because the two flavour
      // rows of a pizza are loaded as one item with two Sabores. The last item is a pizza, hence
      // the check for 2 flavours. The block ends the object's scope before timing begins.
      const auto mesas = GerencialQmc::GetMesas(-1);
      if (mesas->Count() != kMesas || mesas->GetObject(0)->Itens().Count() != kItens + kPizzas ||
          mesas->GetObject(0)->Itens().Last()->Sabores().Count() != 2)
        throw EDatabaseError(QStringLiteral("unexpected load: %1 tables").arg(mesas->Count()));
    }
    // Warms the baseline as well, so neither side is timed on its first run.
    LeituraSimples(db);

    qlonglong antes = Perguntas(db);
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < kRodadas; ++i)
      GerencialQmc::GetMesas(-1);
    // Seconds per round, turned into milliseconds when printed. It is taken before the counter is
    // read again, which keeps that SHOW out of the time.
    const double modelo = relogio.nsecsElapsed() / 1e9 / kRodadas;
    // Takes off the SHOW of this second reading: if 20 rounds send 100 statements, the readings
    // differ by 101 and the result is 5.
    const double comandosModelo = double(Perguntas(db) - antes - 1) / kRodadas;

    // A fresh reading is needed because the one above was used up in the calculation. It comes
    // before the restart so that it is not timed.
    antes = Perguntas(db);
    relogio.restart();
    qsizetype linhas = 0;
    for (int i = 0; i < kRodadas; ++i)
      linhas = LeituraSimples(db);
    const double simples = relogio.nsecsElapsed() / 1e9 / kRodadas;
    const double comandosSimples = double(Perguntas(db) - antes - 1) / kRodadas;
    // Replaces the model's handle with an empty one, so it holds no reference to the connection
    // when that is closed.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(db);

    std::printf("%-34s %8.2f ms  %5.1f statements\n", "GetMesas(-1), 150 tables", modelo * 1000, comandosModelo);
    std::printf("%-34s %8.2f ms  %5.1f statements  (%lld rows)\n", "plain SELECTs of the same rows", simples * 1000,
                comandosSimples, static_cast<long long>(linhas));
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

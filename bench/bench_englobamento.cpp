// Times the grouping of 999 issued coupons of 10 items each into one NF-e (the most one note may
// reference), against plain inserts and updates of the rows the grouping writes (one movement, its
// lines, one reference per coupon and the coupons' flags), both rolled back after each round.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "operations/Englobamento.h"
#include "platform/db/Transacao.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

using namespace bench;

// Loads coupons with their items, commits them, and then gives Medir two closures: one calls
// GerarNota on all the coupons, the other writes comparable rows by hand. The commit separates the
// data that must last from what a round writes. Both closures open a transaction and end without
// confirming it, so the next round finds the coupons ungrouped and the fixed movement number
// 900000 free.
constexpr int kCupons = 999;
constexpr int kItensPorCupom = 10;
constexpr int kRodadas = 5;

// The first run is not timed and takes the one-off costs, such as cold caches; the median of the
// five that follow, in milliseconds, is less swayed by one slow round. The closure runs six times
// in all, so it must leave the database as it found it.
double Medir(const std::function<void()> &rodada)
{
  rodada();
  std::vector<double> t;
  for (int i = 0; i < kRodadas; ++i) {
    QElapsedTimer r;
    r.start();
    rodada();
    t.push_back(r.nsecsElapsed() / 1e6);
  }
  return Mediana(t);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QString banco = QStringLiteral("bench_englobamento");
  NovoBanco(banco, true);
  QSqlDatabase db = AbrirConexao(Parametros(banco));
  vz::SetFixedNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
  Exec(db, QStringLiteral("INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'VENDA', 'S')"));
  // Works whether or not the CFOP is already there, and in both cases ties it to operation 1, the
  // one the request names.
  Exec(db, QStringLiteral("INSERT INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('5102', 'Venda', 1, 0) ON DUPLICATE KEY UPDATE idNatOp = 1"));
  QStringList produtos;
  for (int p = 1; p <= kItensPorCupom; ++p)
    produtos << QStringLiteral("(%1, 'PRODUTO %1', 'UN', '00', 18, '01', 1.65, '01', 7.6, 'A')").arg(90000 + p);
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, un, cstICMS, pICMS, cstPIS, pPIS, cstCOFINS, pCOFINS, status) "
                          "VALUES ") + produtos.join(QStringLiteral(", ")));
  QList<qint64> ids;
  // Ten statements of up to 100 coupons and 1000 items: the last block starts at 900, and the
  // minimum ends it at 999.
  for (int bloco = 0; bloco < kCupons; bloco += 100) {
    QStringList cupons, itens;
    for (int c = bloco + 1; c <= std::min(kCupons, bloco + 100); ++c) {
      ids << c;
      // The key is 25 fixed digits and the coupon number padded with zeros to 19, 44 in all;
      // coupon 7 ends in eighteen zeros and a 7. The references of the plain round rebuild it with
      // the same expression, so change both together.
      cupons << QStringLiteral("(%1, 'CFe', 'E', 'S', 'N', '2026-03-05', %1, '%2')")
                    .arg(c)
                    .arg(QStringLiteral("3526031122233300018159001%1").arg(c, 19, 10, QLatin1Char('0')));
      for (int p = 1; p <= kItensPorCupom; ++p)
        itens << QStringLiteral("(%1, %2, %3, 1, 5, 5, 'N')").arg(c).arg(p).arg(90000 + p);
    }
    Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov, englobamento, dtMovimentacao, "
                            "numNF, chaveNFe) VALUES ") + cupons.join(QStringLiteral(", ")));
    Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado) VALUES ") +
                 itens.join(QStringLiteral(", ")));
  }
  db.commit();

  englobamento::TPedido pedido;
  pedido.cupons = ids;
  pedido.idNatOp = 1;
  // The period takes in 2026-03-05, the date all the coupons carry.
  pedido.inicio = QDate(2026, 2, 10);
  pedido.fim = QDate(2026, 3, 10);
  pedido.agora = vz::Now();
  const double agrupar = Medir([&] {
    TTransacao t(db);
    englobamento::GerarNota(db, pedido);
  });
  const double simples = Medir([&] {
    TTransacao t(db);
    Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, tpNota, stMov, modoMov) VALUES (900000, 'NFe', 'M', 'S')"));
    QStringList linhas, refs;
    // The coupons' equal items summed by product: 999 units at 5 make 4995 on each of the ten
    // lines.
    for (int p = 1; p <= kItensPorCupom; ++p)
      linhas << QStringLiteral("(900000, %1, %2, %3, 5, %4, 'N')").arg(p).arg(90000 + p).arg(kCupons).arg(kCupons * 5);
    Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado) VALUES ") +
                 linhas.join(QStringLiteral(", ")));
    for (qint64 c : ids)
      refs << QStringLiteral("(900000, 5, 59, '%1')").arg(QStringLiteral("3526031122233300018159001%1").arg(c, 19, 10, QLatin1Char('0')));
    Exec(db, QStringLiteral("INSERT INTO notas_referenciadas (idMovimentacao, tipo, modelo, refNFe) VALUES ") +
                 refs.join(QStringLiteral(", ")));
    // The coupons hold ids 1 to 999, so this bound leaves the new movement 900000 unflagged.
    Exec(db, QStringLiteral("UPDATE movimentacao SET englobamento = 'S' WHERE idMovimentacao <= %1").arg(kCupons));
  });
  std::printf("grouping of %d coupons x %d items: %.1f ms; plain inserts of the same rows: %.1f ms; ratio %.2f\n", kCupons,
              kItensPorCupom, agrupar, simples, agrupar / simples);
  FecharConexao(db);
  return 0;
}

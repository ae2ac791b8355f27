// Times the inventory's computed stock over 5,000 products and three million movement items, and
// the total per CST and per CFOP over a period of about 100,000 items, each against one plain grouped sum
// over the same rows. Prints the seconds and the ratios.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
//   VZ_BENCH_ITENS overrides the number of stock items.
#include "ApoioBench.h"
#include "platform/db/EventosConexao.h"
#include "reports/EstoqueCalculado.h"
#include "reports/TributacaoRelatorios.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

using namespace bench;

// Also the divisor that spreads the items over products. It divides kMovimentos exactly, so a
// product's items fall in just six movements: product 1 is in 1, 5001, 10001 and so on up to
// 25001.
constexpr int kProdutos = 5000;
// An item's movement is 1 + n % 30000, so the default 3,000,000 items give each movement 100.
// Dates step back seq % 300 days, which puts 100 movements, or 10,000 items, on each day.
constexpr int kMovimentos = 30000;
// Rows per INSERT of items. Each part numbers its rows from an offset bound to the ? mark, and n
// <= itens trims the last one: for 1,200,000 items the third part keeps 200,000.
constexpr qint64 kParte = 500000;

// Runs a statement with bound values and reads every row.
int Linhas(QSqlDatabase &db, const QString &sql, const QVariantMap &valores)
{
  QSqlQuery q(db);
  // Set before the statement runs: rows are read once and in order, so Qt need not keep the ones
  // already passed.
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  // Map keys carry no colon; it is added here to match the :name marks in the SQL. An empty map
  // binds nothing.
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (!q.exec())
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  int n = 0;
  // Fetching is part of the measured time, so each query pays for delivering its rows as well as
  // for running.
  while (q.next())
    ++n;
  // Ends the read transaction, so the next query does not run on this one's snapshot.
  db.rollback();
  return n;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // The period of 100,000 items holds for the default count only; another count scales it in
  // proportion.
  const int itens = qEnvironmentVariableIsSet("VZ_BENCH_ITENS") ? qEnvironmentVariableIntValue("VZ_BENCH_ITENS") : 3000000;
  return Rodar(QStringLiteral("vzb_inventario"), [&](QSqlDatabase &db) {
    const double carga = Segundos([&] {
      InicioCarga(db);
      Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'G1', 'P'), (2, 'G2', 'P') "
                              "ON DUPLICATE KEY UPDATE tipo = 'P'"));
      // The space in "seq % 2" matters: written as %2 it would be a placeholder for arg(). The
      // same goes for the other modulos in these statements.
      Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, idgrupoProduto, tpManufatura, status, valCompra, cstICMS) "
                              "SELECT seq, CONCAT('P', seq), 1 + seq % 2, IF(seq % 50 = 0, 'P', 'T'), 'A', 1.5, '000' FROM seq_1_to_%1")
                   .arg(kProdutos));
      // The update branch gives codes that already exist the same estoque values, so the load does
      // not depend on what the table held.
      Exec(db, QStringLiteral("INSERT INTO cfops (codCfop, estoque) VALUES ('1102', 0), ('5102', 0), ('5949', 1) "
                              "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"));
      // Movements spread over the last 300 days, with and without their own time.
      Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, hrMovimentacao, hrEmissao, "
                              "tpNota, numNF) SELECT seq, IF(seq % 10 = 0, 'C', 'E'), IF(seq % 3 = 0, 'S', 'E'), "
                              "DATE_SUB('2026-03-31', INTERVAL seq % 300 DAY), IF(seq % 4 = 0, NULL, '10:00'), '09:00', 'NFE', seq "
                              "FROM seq_1_to_%1")
                   .arg(kMovimentos));
      Confirmar(db);
      // In committed parts: one statement of millions of rows holds its whole undo until the end.
      EmPartes(db,
               QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idEstoque, idProduto, qtde, valUn, "
                              "tipo, subTotal, valFrete, valSeguro, valOutrasDespesas, codCfop, cstICMS, cstPIS, cancelado) "
                              "SELECT n, 1 + n % %1, 1 + n DIV %1, 1, 1 + n % %2, 1 + n % 5, 2.5, IF(n % 7 = 0, 'C', 'P'), "
                              "2.5 * (1 + n % 5), 0, 0, 0, ELT(1 + n % 4, NULL, '1102', '5102', '5949'), "
                              "ELT(1 + n % 3, '000', '060', '100'), '01', IF(n % 17 = 0, 'S', 'N') "
                              "FROM (SELECT seq + ? AS n FROM seq_1_to_%3) s WHERE n <= %4")
                   .arg(kMovimentos)
                   .arg(kProdutos)
                   .arg(kParte)
                   .arg(itens),
               itens, kParte);
      // Row seq belongs to item seq, and 1 + seq % 30000 repeats the formula that gave that item
      // its movement. Change both together, or the rows will point to a different movement than
      // their item.
      Exec(db, QStringLiteral("INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, "
                              "idProduto, qtde) SELECT seq, 1 + seq % %1, seq, 1, 1 + seq % %2, 0.5 FROM seq_1_to_100000")
                   .arg(kMovimentos)
                   .arg(kProdutos));
      FimCarga(db, QStringLiteral("itens, movimentacao, itens_composicao, produtos"));
    });

    // The inventory as its screen asks it: every product, at a moment, positive stock only.
    TFiltroEstoqueCalculado f;
    f.Momento = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    f.Crt = 3;
    QVariantMap valores;
    // ExpressaoEstoqueCalculado also receives valores, which is later bound to this query, so the
    // SQL and the map must come from the same call. The stock filter is in HAVING because WHERE
    // cannot see the alias estoqueCalc; the stock is therefore computed for every active product
    // before any is dropped.
    const QString inventario = QStringLiteral("SELECT gp.descricao AS grupo, p.idProduto, p.nome, p.un, p.valCompra, ") +
                               ExpressaoEstoqueCalculado(f, valores) +
                               QStringLiteral(" AS estoqueCalc FROM produtos AS p LEFT JOIN grupo_produtos AS gp ON "
                                              "gp.idgrupoProduto = p.idgrupoProduto WHERE (1=1) AND p.status = 'A' "
                                              "HAVING estoqueCalc > 0 ORDER BY grupo, nome");
    // The floor is one pass over itens with no join or filter, cancelled items included.
    const QString somaEstoque = QStringLiteral("SELECT i.idProduto, SUM(i.qtde) FROM itens i GROUP BY i.idProduto");
    const double soma = Segundos([&] { Linhas(db, somaEstoque, {}); });
    int linhasInventario = 0;
    const double inv = Segundos([&] { linhasInventario = Linhas(db, inventario, valores); });

    // The tax reports over a period of about 100,000 items (10 of the 300 days).
    const QVariantMap periodo{{QStringLiteral("inicio"), QDate(2026, 3, 22)}, {QStringLiteral("fim"), QDate(2026, 3, 31)}};
    // The floor for both tax reports. It has their join and period but no stMov test, so it sums
    // more rows than either. BETWEEN includes both ends: 22 to 31 March is ten days.
    const QString somaMes = QStringLiteral(
        "SELECT i.cstIcms, SUM(i.subTotal) FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
        "WHERE m.dtMovimentacao BETWEEN :inicio AND :fim GROUP BY i.cstIcms");
    // The SUBSTRING test skips the first digit: of the loaded codes '000' and '100' pass and '060'
    // does not, leaving two groups.
    const QString porCst = QStringLiteral(
        "SELECT i.cstIcms, '' AS descricao, SUM(COALESCE(i.subTotal, 0) + COALESCE(i.valFrete, 0) + COALESCE(i.valSeguro, 0) + "
        "COALESCE(i.valOutrasDespesas, 0)) AS valor FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
        "WHERE m.stMov = 'E' AND m.dtMovimentacao BETWEEN :inicio AND :fim "
        "AND SUBSTRING(i.cstIcms, 2, 2) = '00' GROUP BY i.cstIcms ORDER BY i.cstIcms");
    // SUM has no parenthesis here, so the text from ValorItemSql() must bring its own pair. The
    // inner join on movimentacao drops codes without items despite the LEFT JOIN, and the quarter
    // of the items with a NULL codCfop matches no code.
    const QString porCfop = QStringLiteral("SELECT c.codCfop, CONCAT(c.codCfop, ' - ', c.descricao) AS cfop, SUM") +
                            uTributacao::ValorItemSql() +
                            QStringLiteral(" AS valor FROM cfops c LEFT JOIN itens i ON i.codCfop = c.codCfop "
                                           "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                           "WHERE m.dtMovimentacao BETWEEN :inicio AND :fim AND m.stMov = 'E' "
                                           "GROUP BY c.codCfop ORDER BY c.codCfop");
    const double base = Segundos([&] { Linhas(db, somaMes, periodo); });
    const double cst = Segundos([&] { Linhas(db, porCst, periodo); });
    const double cfop = Segundos([&] { Linhas(db, porCfop, periodo); });
    std::printf("itens: %d, produtos: %d (carga %.1f s)\n", itens, kProdutos, carga);
    std::printf("soma simples por produto:     %.2f s\n", soma);
    std::printf("Inventário (%d linhas):      %.2f s (%.2fx a soma simples)\n", linhasInventario, inv, inv / soma);
    std::printf("soma simples do mês por CST:  %.3f s\n", base);
    std::printf("Total por CST:                %.3f s (%.2fx a soma simples)\n", cst, cst / base);
    std::printf("Total por CFOP:               %.3f s (%.2fx a soma simples)\n", cfop, cfop / base);
    // The ratios are only printed; no limit on them changes the result.
    return 0;
  });
}

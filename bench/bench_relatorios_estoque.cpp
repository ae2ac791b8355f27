// Times the stock entries-and-exits report and the stock-per-location report (seven locations) on
// 3,000 products and a million movement items with composition consumptions, against one plain
// grouped sum of the same items per product, and prints each plan.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
//   VZ_BENCH_ITENS overrides the number of items.
#include "ApoioBench.h"
#include "reports/screens/UrptEntradaSaidaProdutos.h"
#include "reports/screens/UrptEstoquePorLocal.h"

#include <QCoreApplication>
#include <QSqlRecord>

namespace {

using namespace bench;

constexpr int kProdutos = 3000;
constexpr int kMovimentos = 20000;

// Runs the statement with its values and reads every row; the number of rows.
int Consultar(QSqlDatabase &db, const QString &sql, const QVariantMap &valores)
{
  QSqlQuery q(db);
  if (!q.prepare(sql))
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (!q.exec())
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  int n = 0;
  while (q.next())
    ++n;
  db.rollback();
  return n;
}

void Plano(QSqlDatabase &db, const char *nome, const QString &sql, const QVariantMap &valores)
{
  QSqlQuery q(db);
  q.prepare(QStringLiteral("EXPLAIN ") + sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  std::printf("plan of %s:\n", nome);
  while (q.next()) {
    QStringList l;
    for (const char *c : {"id", "select_type", "table", "type", "key", "rows", "Extra"})
      l << q.value(QString::fromLatin1(c)).toString();
    std::printf("  %s\n", l.join(QStringLiteral(" | ")).toUtf8().constData());
  }
  db.rollback();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  if (!Preparar(pasta))
    return 2;
  const int itens = qEnvironmentVariableIsSet("VZ_BENCH_ITENS") ? qEnvironmentVariableIntValue("VZ_BENCH_ITENS") : 1000000;
  const QString banco = QStringLiteral("vzb_relatorios_estoque");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("SET @exec_trigger = 0"));
    Exec(db, QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    Exec(db, QStringLiteral("DELETE FROM estoque"));
    Exec(db, QStringLiteral("INSERT INTO estoque (idEstoque, descricao, status) SELECT seq, CONCAT('LOCAL ', seq), 'A' FROM seq_1_to_7"));
    Exec(db, QStringLiteral("DELETE FROM grupo_produtos"));
    Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) SELECT seq, CONCAT('GRUPO ', seq), "
                            "IF(seq = 10, 'S', 'P') FROM seq_1_to_10"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, idgrupoProduto, status, tpManufatura) "
                            "SELECT seq, CONCAT('PRODUTO ', seq), 1 + seq % 10, IF(seq % 20 = 0, 'I', 'A'), IF(seq % 50 = 0, 'P', 'T') "
                            "FROM seq_1_to_%1")
                 .arg(kProdutos));
    Exec(db, QStringLiteral("INSERT INTO cfops (codCfop, estoque) VALUES ('5102', 0), ('5949', 1) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"));
    Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, hrMovimentacao, dtEmissao, tpNota) "
                            "SELECT seq, IF(seq % 10 = 0, 'C', 'E'), IF(seq % 3 = 0, 'E', 'S'), '2026-01-01' + INTERVAL seq % 120 DAY, "
                            "SEC_TO_TIME(seq % 86400), '2026-01-01' + INTERVAL seq % 120 DAY, ELT(1 + seq % 5, 'NFe', 'AJU', 'AVA', 'TRA', 'NFCe') "
                            "FROM seq_1_to_%1")
                 .arg(kMovimentos));
    EmPartes(db, QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idEstoque, idProduto, qtde, codCfop, cancelado) "
                                "SELECT s.n, 1 + s.n % %1, 1 + s.n DIV %1, 1 + s.n % 7, 1 + s.n % %2, 1 + s.n % 5, "
                                "ELT(1 + s.n % 4, NULL, '', '5102', '5949'), IF(s.n % 17 = 0, 'S', 'N') "
                                "FROM (SELECT seq + ? AS n FROM seq_1_to_100000) s")
                     .arg(kMovimentos)
                     .arg(kProdutos),
             itens, 100000);
    Exec(db, QStringLiteral("INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
                            "SELECT seq, 1 + seq % %1, seq, 1 + seq % 7, 1 + seq % %2, 0.5 FROM seq_1_to_50000")
                 .arg(kMovimentos)
                 .arg(kProdutos));
    Exec(db, QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    Exec(db, QStringLiteral("SET @exec_trigger = NULL"));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("ANALYZE TABLE itens, movimentacao, itens_composicao, produtos"));
    db.rollback();

    const QString somaSql = QStringLiteral("SELECT i.idProduto, SUM(i.qtde) FROM itens i GROUP BY i.idProduto");
    int linhasSoma = 0;
    const double base = MelhorDeTres([&] { linhasSoma = Consultar(db, somaSql, {}); });

    QVariantMap valoresEs;
    const QString es = TrptEntradaSaidaProdutos::SqlMestre(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                           QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), 0, 0, 0, 0,
                                                           QStringLiteral("A"), valoresEs);
    int linhasEs = 0;
    const double tEs = MelhorDeTres([&] { linhasEs = Consultar(db, es, valoresEs); });

    QVariantMap valoresLocal;
    const QList<int> locais{1, 2, 3, 4, 5, 6, 7};
    const QString local = TrptEstoquePorLocal::SelecaoEstoque(locais.size()) +
                          QStringLiteral("\nFROM produtos AS p\n  LEFT JOIN grupo_produtos AS gp ON gp.idgrupoProduto = p.idgrupoProduto") +
                          TrptEstoquePorLocal::JuncoesEstoque(locais, valoresLocal) + QStringLiteral("\nWHERE (1=1)\nORDER BY\n  nome");
    int linhasLocal = 0;
    const double tLocal = MelhorDeTres([&] { linhasLocal = Consultar(db, local, valoresLocal); });

    std::printf("itens: %d, produtos: %d; plain grouped sum: %d rows\n", itens, kProdutos, linhasSoma);
    LinhaRazao("entradas e saidas (um mes)", tEs, base, QString::number(linhasEs) + QStringLiteral(" rows"));
    LinhaRazao("estoque por local (7 locais)", tLocal, base, QString::number(linhasLocal) + QStringLiteral(" rows"));
    Plano(db, "entradas e saidas", es, valoresEs);
    Plano(db, "estoque por local", local, valoresLocal);
    FecharConexao(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

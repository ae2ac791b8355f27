// Times the SINTEGRA file of a month with fiscal printer data: 30 daily reductions with six
// partial totals each, 1,000 coupons a day of 3 items, as a ratio to one read of the same coupon,
// item and reduction rows in the same run. Medians of three rounds.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/EmpresaAtual.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "sped/Sintegra.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// Days times coupons a day gives 30 × 1000 = 30,000 coupons; the reductions use the day count
// alone, one for each day.
constexpr int kDias = 30;
constexpr int kCuponsDia = 1000;
constexpr int kItens = 3;

// Needs freshly created tables, since the keys are fixed numbers. Order matters: the partial
// totals are selected from reducoes and the items from movimentacao, so those rows must exist
// first.
void Preparar(QSqlDatabase &db)
{
  // The coupon series below recurses up to 30,000, so the session limit has to be above that for
  // all rows to be generated.
  Exec(db, QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (900, 'G', 'P', '00')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, cstICMS, ncm, pICMS) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                          "SELECT i, 900, CONCAT('Produto ', i), 'UN', 'T', '000', '17019900', 18 FROM n"));
  Exec(db, QStringLiteral("INSERT INTO ecf (idEcf, numFabricacao, numECF) VALUES (1, 'BE0101', 1)"));
  // Row i falls on day i of January, and its gt runs on from the row before: i = 2 is 2 January,
  // from 30000 to 60000. The step of 30000 is 1000 coupons of 30 each.
  Exec(db, QStringLiteral("INSERT INTO reducoes (idReducao, idEcf, numFabricacao, dtMovimento, crz, cro, gt, gtInicial) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT i, 1, 'BE0101', DATE_ADD('2021-01-01', INTERVAL i - 1 DAY), i, 1, 30000 * i, "
                          "30000 * (i - 1) FROM n")
                .arg(kDias));
  // The join has no condition, so each reduction is paired with all six codes: 30 × 6 = 180 rows
  // of 100.
  Exec(db, QStringLiteral("INSERT INTO totalizadores (idReducao, codTotalizador, valor) SELECT r.idReducao, c.cod, 100 "
                          "FROM reducoes r JOIN (SELECT '01T1700' AS cod UNION ALL SELECT 'F1' UNION ALL SELECT 'I1' "
                          "UNION ALL SELECT 'Can-T' UNION ALL SELECT 'DT' UNION ALL SELECT 'OPNF') c"));
  // Integer division spreads the coupons over the days: 1 to 1000 fall on 1 January, 1001 starts 2
  // January and 30000 falls on 30 January. dtEmissao stays at 1 January for all. Each 97th coupon
  // gets state C, 309 in total.
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, docProprio, dtMovimentacao, "
                          "dtEmissao, serie, numNF, numFabricacao, totalBruto, totalLiquido) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT i, IF(i MOD 97 = 0, 'C', 'E'), 'CF', 'S', 'S', "
                          "DATE_ADD('2021-01-01', INTERVAL (i - 1) DIV %2 DAY), '2021-01-01', '1', i, 'BE0101', 30, 30 "
                          "FROM n")
                .arg(kDias * kCuponsDia)
                .arg(kCuponsDia));
  // The key is coupon × 10 + item, unique while items stay below 10: coupon 7 gives 71, 72 and 73.
  // The product wraps within the 200 created above; coupon 7, item 1 takes product 9. Three items
  // of 10 make up the coupon's 30.
  Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, "
                          "codCfop, cancelado, cstICMS, bcICMS, pICMS, vICMS, codAliquota) "
                          "SELECT m.idMovimentacao * 10 + k.i, m.idMovimentacao, k.i, 1 + (m.idMovimentacao + k.i) MOD 200, "
                          "1, 10, 10, '5102', 'N', '000', 10, 17, 1.7, 'T1700' FROM movimentacao m JOIN "
                          "(SELECT 1 AS i UNION ALL SELECT 2 UNION ALL SELECT 3) k"));
  Confirmar(db);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // An unset port and one that is not a number both read as 0. Leaving here with 2, before any
  // database is created, differs from the 1 returned for a thrown error.
  if (qEnvironmentVariableIntValue("VZ_TEST_DB_PORT") == 0) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  try {
    const QString banco = QStringLiteral("vzb_sintegra");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Preparar(db);
    Empresa().UF = QStringLiteral("CE");
    Empresa().CNPJ = QStringLiteral("11222333000181");
    // The folder is removed when this goes out of scope; the rounds all write to the same file
    // name in it.
    QTemporaryDir pasta;
    std::vector<double> arquivo, base;
    qsizetype linhas = 0;
    // Each round times the plain read and then the file, so both medians come from the same
    // stretch of server activity, and one slow round out of three does not shift them.
    for (int r = 0; r < 3; ++r) {
      base.push_back(Segundos([&] {
        for (const QString &sql :
             {QStringLiteral("SELECT m.*, i.* FROM movimentacao m JOIN itens i ON i.idMovimentacao = m.idMovimentacao "
                             "WHERE m.dtMovimentacao BETWEEN '2021-01-01' AND '2021-01-31'"),
              QStringLiteral("SELECT r.*, t.* FROM reducoes r JOIN totalizadores t ON t.idReducao = r.idReducao")}) {
          QSqlQuery q(db);
          // Forward-only reading avoids keeping the rows already passed, which would add caching
          // to the baseline.
          q.setForwardOnly(true);
          if (!q.exec(sql))
            throw EDatabaseError(q.lastError().text());
          // The empty body is deliberate: stepping through the rows makes fetching them count,
          // with no work done on them.
          while (q.next()) {
          }
        }
        EncerrarLeitura(db);
      }));
      // Creating the object, setting the period, saving and destroying it are all inside the
      // timing, with a new object each round.
      arquivo.push_back(Segundos([&] {
        TSINTEGRA s(db);
        s.SetDataInicio(QDate(2021, 1, 1));
        s.SetDataFim(QDate(2021, 1, 31));
        s.GravarDadosECF = true;
        s.Salvar(pasta.filePath(QStringLiteral("SINTEGRA.txt")));
        // Taken after Salvar; the last round's value is the one printed.
        linhas = s.size();
      }));
    }
    const double a = Mediana(arquivo), b = Mediana(base);
    std::printf("%-40s %8.3f s  %lld lines\n", "SINTEGRA file with ECF data", a, static_cast<long long>(linhas));
    std::printf("%-40s %8.3f s\n", "one read of coupons, items, reductions", b);
    // Shows how many plain reads the file costs: 3 s against 1.5 s prints 2.00.
    std::printf("ratio                                    %8.2f\n", a / b);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

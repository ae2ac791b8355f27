// Times the income statement of 150 chart accounts month by month over a year, the daily cash flow
// over a year and the paid-accounts report over 200,000 accounts, each as a ratio to one plain
// grouped sum over the same rows (for the cash flow, grouped by day as its grid is).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "reports/finance/DemonstrativoResultado.h"
#include "reports/finance/FluxoCaixa.h"
#include "reports/finance/RelatorioContas.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kContas = 200000;

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  vz::SetFixedNow(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_relatorios_financeiros");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("SET foreign_key_checks = 0"));
    Exec(db, QStringLiteral("DELETE FROM contas_caixa"));
    // Two summaries over 74 posting accounts each (by accounts or by cash book) and two by sales.
    Exec(db, QStringLiteral("INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase) "
                            "SELECT CONCAT(l.lado, '.', LPAD(s.seq, 2, '0')), CONCAT('CONTA ', s.seq), 'L', "
                            "IF(l.lado = '1', 'C', 'D'), 'S', 1 + s.seq % 2 FROM seq_1_to_74 s "
                            "JOIN (SELECT '1' AS lado UNION ALL SELECT '2') l"));
    Exec(db, QStringLiteral("INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase) VALUES "
                            "('1', 'RECEITAS', 'S', 'C', 'S', 0), ('2', 'DESPESAS', 'S', 'D', 'S', 0)"));
    Exec(db, QStringLiteral(
                 "INSERT INTO contas (idConta, tipo, status, valor, valBaixa, dtLancamento, dtVencimento, dtPrevisao, dtBaixa, "
                 "historico, codContasCaixa, codTipoPg, idPessoa) "
                 "SELECT n, IF(n % 2, 'C', 'D'), IF(n % 3 = 0, 'A', 'P'), 1 + n % 500, 1 + n % 500, "
                 "'2024-01-01' + INTERVAL (n % 366) DAY, '2024-01-01' + INTERVAL (n % 366) DAY, "
                 "'2024-01-01' + INTERVAL (n % 366) DAY, IF(n % 3 = 0, NULL, '2024-01-01' + INTERVAL (n % 366 + n % 5) DAY), "
                 "IF(n % 50 = 0, CONCAT('RST:', n - 2, ' RESTO'), 'CONTA'), "
                 "CONCAT(IF(n % 2, '1.', '2.'), LPAD(n % 74 + 1, 2, '0')), '01', 1 + n % 1000 "
                 "FROM (SELECT seq AS n FROM seq_1_to_200000) s"));
    Exec(db, QStringLiteral("INSERT INTO livro_caixa (idLivroCaixa, dtLancamento, dtCadastro, tipo, valor, historico, "
                            "codContasCaixa, caixa, idCaixa, codTipoPg) "
                            "SELECT n, '2024-01-01' + INTERVAL (n % 366) DAY + INTERVAL (n % 86400) SECOND, '2024-01-01', "
                            "IF(n % 2, 'C', 'D'), 1 + n % 300, 'MOVIMENTO', CONCAT(IF(n % 2, '1.', '2.'), LPAD(n % 74 + 1, 2, '0')), "
                            "1, 1, '01' FROM (SELECT seq AS n FROM seq_1_to_200000) s"));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("ANALYZE TABLE contas, livro_caixa, contas_caixa"));
    std::printf("%d accounts, %d cash-book rows, 150 chart accounts\n", kContas, kContas);

    const double baseContas = MelhorDeTres([&] {
      Exec(db, QStringLiteral("SELECT SUM(t) FROM (SELECT codContasCaixa, SUM(valor) AS t FROM contas GROUP BY codContasCaixa) g"));
      db.rollback();
    });
    QList<uDRG::TMesDRG> meses;
    const double drg = MelhorDeTres([&] {
      uDRG::TCalculoDRG c(db);
      QDate de(2024, 1, 1), ate(2024, 12, 31);
      meses = c.CalcularGrafico(de, ate);
      db.rollback();
    });
    LinhaRazao("income statement chart, 150 accounts, 12 months", drg, baseContas,
          QString::number(meses.size()) + QStringLiteral(" months, December revenue ") + meses.last().receita.ToFixed(2));
    bool temReceita = false;
    const double drgAno = MelhorDeTres([&] {
      uDRG::TCalculoDRG c(db);
      temReceita = c.CalcularDRG(QDate(2024, 1, 1), QDate(2024, 12, 31));
      db.rollback();
    });
    LinhaRazao("income statement tree, one year", drgAno, baseContas, temReceita ? QStringLiteral("with revenue") : QStringLiteral("none"));

    // The cash flow's floor: what its grid needs, summed by the server day by day and kind, every
    // group read (the year's open and paid accounts by expected date, and its cash-book rows outside
    // transfer accounts).
    const double baseFluxo = MelhorDeTres([&] {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral(
              "SELECT DATE(dtPrevisao), tipo, SUM(valor) FROM contas WHERE tipo IN ('C', 'D') AND status IN ('A', 'P') "
              "AND dtPrevisao BETWEEN '2024-01-01' AND '2024-12-31 23:59:59' GROUP BY 1, 2 "
              "UNION ALL SELECT DATE(l.dtLancamento), l.tipo, SUM(l.valor) FROM livro_caixa l "
              "JOIN contas_caixa cc ON cc.codContasCaixa = l.codContasCaixa WHERE l.tipo IN ('C', 'D') "
              "AND l.dtLancamento BETWEEN '2024-01-01' AND '2024-12-31 23:59:59' AND COALESCE(cc.tpTransferencia, 0) <> 1 "
              "GROUP BY 1, 2")))
        throw EDatabaseError(q.lastError().text());
      while (q.next()) {
      }
      db.rollback();
    });
    // The plain sums by kind alone, which give none of the grid's days.
    const double somasPorTipo = MelhorDeTres([&] {
      Exec(db, QStringLiteral("SELECT SUM(t) FROM (SELECT tipo, SUM(valor) AS t FROM contas GROUP BY tipo "
                              "UNION ALL SELECT tipo, SUM(valor) FROM livro_caixa GROUP BY tipo) g"));
      db.rollback();
    });
    QList<uFluxoCaixa::TPeriodoFluxo> dias;
    const double fluxo = MelhorDeTres([&] {
      QDate de(2024, 1, 1), ate(2024, 12, 31);
      dias = uFluxoCaixa::CalcularFluxo(db, uFluxoCaixa::pDia, de, ate);
      db.rollback();
    });
    LinhaRazao("cash flow by day over a year", fluxo, baseFluxo,
          QString::number(dias.size()) + QStringLiteral(" days, final ") + dias.last().RealizadoSaldo.ToFixed(2) +
              QStringLiteral(", predicted ") + dias.last().PrevistoSaldo.ToFixed(2));
    LinhaRazao("  the same against sums by kind only", fluxo, somasPorTipo, QStringLiteral("(no days: not a floor)"));
    // What the other cuts give, to compare runs of different builds.
    for (const int periodicidade : {uFluxoCaixa::pDia, uFluxoCaixa::pSemana, uFluxoCaixa::pMes}) {
      QDate de(2024, 1, 1), ate(2024, 12, 31);
      Currency credito, debito;
      const QList<uFluxoCaixa::TPeriodoFluxo> linhas = uFluxoCaixa::CalcularFluxo(db, periodicidade, de, ate);
      for (const uFluxoCaixa::TPeriodoFluxo &l : linhas) {
        credito += l.PrevistoCredito;
        debito += l.PrevistoDebito;
      }
      db.rollback();
      std::printf("  cut %d: %lld periods, predicted credit %s, debit %s, final %s\n", periodicidade, qlonglong(linhas.size()),
                  qPrintable(credito.ToFixed(2)), qPrintable(debito.ToFixed(2)), qPrintable(linhas.last().PrevistoSaldo.ToFixed(2)));
    }

    const double basePagas = MelhorDeTres([&] {
      Exec(db, QStringLiteral("SELECT SUM(t) FROM (SELECT tipo, SUM(valor) AS t FROM contas WHERE status = 'P' GROUP BY tipo) g"));
      db.rollback();
    });
    int linhas = 0;
    const double pagas = MelhorDeTres([&] {
      uRelatorioContas::TFiltrosRelatorioContas f;
      f.tipo = QStringLiteral("C");
      f.pagas = true;
      f.inicio = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
      f.fim = QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59));
      QVariantMap parametros;
      TDataSet d(db);
      d.SetSQL(uRelatorioContas::SqlRelatorioContas(f, QDate(2025, 1, 15), parametros));
      for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        d.SetParam(it.key(), it.value());
      d.Open();
      linhas = d.RecordCount();
      d.Close();
      db.rollback();
    });
    LinhaRazao("paid receivables report, every row read", pagas, basePagas, QString::number(linhas) + QStringLiteral(" rows"));
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

// Times the commission closing's reads of one seller over 300,000 commission entries: the list and
// the totals, each as a ratio to a plain COUNT(*) of the same seller's rows through the primary
// key range the seller's rows lie in (the table has no index of the seller).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "finance/FechamentoComissao.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>

namespace {

using namespace bench;

constexpr int kComissoes = 300000;

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(0.0);
  vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_comissao");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("SET foreign_key_checks = 0"));
    // One account for every two entries, one in twenty cancelled; 50 sellers; one entry in five a
    // debit; 70 % open, 25 % generated, 5 % cancelled; base dates over a year.
    Exec(db, QStringLiteral("INSERT INTO contas (idConta, tipo, status, tpOrigem, idOrigem, idPessoa, historico, idCaixa, "
                            "codTipoPg, dtLancamento, dtVencimento, valor) SELECT seq, 'C', IF(seq % 20 = 0, 'C', 'A'), "
                            "'VEN', seq, 1, 'Venda', 1, '01', '2025-03-01', '2025-03-01' + INTERVAL (seq % 365) DAY, 100 "
                            "FROM seq_1_to_%1")
                 .arg(kComissoes / 2));
    Exec(db, QStringLiteral("INSERT INTO comissoes (idComissao, idVendedor, idConta, dtBase, dtFechamento, tipo, status, "
                            "vValor, historico) SELECT seq, 1 + seq % 50, 1 + seq DIV 2, "
                            "'2025-03-01' + INTERVAL (seq % 365) DAY, IF(seq % 20 BETWEEN 14 AND 18, '2025-12-31', NULL), "
                            "IF(seq % 5 = 0, 'D', 'C'), IF(seq % 20 < 14, 'A', IF(seq % 20 < 19, 'G', 'C')), "
                            "1 + seq % 30, 'Comissão' FROM seq_1_to_%1")
                 .arg(kComissoes));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("ANALYZE TABLE comissoes, contas"));
    std::printf("%d commission entries\n", kComissoes);

    const QDate fechamento(2025, 12, 31);
    const double base = MelhorDeTres([&] {
      Exec(db, QStringLiteral("SELECT COUNT(*) FROM comissoes WHERE idComissao BETWEEN 1 AND %1 AND idVendedor = 7")
                   .arg(kComissoes));
      db.rollback();
    });
    QString linhas;
    const double lista = MelhorDeTres([&] {
      TDataSet ds(db);
      ds.SetSQL(TFechamentoComissao::SqlLista());
      ds.SetParam(QStringLiteral("dtHrFim"), fechamento);
      ds.SetParam(QStringLiteral("idVendedor"), 7);
      ds.Open();
      linhas = QString::number(ds.RecordCount()) + QStringLiteral(" rows");
      ds.Close();
      db.rollback();
    });
    LinhaRazao("list of one seller", lista, base, linhas);
    QString saldo;
    const double totais = MelhorDeTres([&] {
      saldo = TFechamentoComissao(db).Totais(fechamento, 7).Saldo().ToFixed(2);
      db.rollback();
    });
    LinhaRazao("totals of one seller", totais, base, saldo);
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

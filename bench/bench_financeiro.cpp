// Times the finance reads over 2,000,000 accounts: the search for the paid remainders linked to an
// account (by its origin, and for an account launched by hand, which has none) and the four totals
// of the accounts list, each as a ratio to a plain COUNT(*) of the same rows through an index.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "data/blo/Contas.h"
#include "finance/Financeiro.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kContas = 2000000;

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

void Linha(const char *nome, double segundos, double base, const QString &resultado)
{
  std::printf("%-40s %8.4f s  base %8.4f s  ratio %7.2f  %s\n", nome, segundos, base, segundos / base,
              resultado.toUtf8().constData());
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
  const QString banco = QStringLiteral("vzbench_financeiro");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("SET foreign_key_checks = 0"));
    Exec(db, QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'Dinheiro', 1) "
                            "ON DUPLICATE KEY UPDATE tPag = 1"));
    // Three accounts a sale; two receivables in three; 40 % open, 55 % paid, 5 % cancelled; due
    // dates over two years; one account in twenty a remainder of the account before it; one
    // in ten launched by hand (no origin).
    Exec(db, QStringLiteral(
                 "INSERT INTO contas (idConta, tipo, status, tpOrigem, idOrigem, idPessoa, historico, idCaixa, "
                 "codTipoPg, dtLancamento, dtVencimento, valor, valBaixa, dtBaixa, valTaxa, valDesconto) "
                 "SELECT seq, IF(seq % 3 = 0, 'D', 'C'), "
                 "ELT(1 + seq % 20, 'A','A','A','A','A','A','A','A','P','P','P','P','P','P','P','P','P','P','P','C'), "
                 "IF(seq % 10 = 0, '', 'VEN'), IF(seq % 10 = 0, 0, seq DIV 3), 1 + seq % 5000, "
                 "IF(seq % 20 = 7, CONCAT('RST:', seq - 1, ' Venda ', seq DIV 3), CONCAT('Venda ', seq DIV 3)), "
                 "1 + seq % 4, '01', '2023-06-01' + INTERVAL (seq % 730) DAY, '2023-06-01' + INTERVAL (seq % 730) DAY, "
                 "10 + seq % 500, IF(seq % 20 BETWEEN 8 AND 18, 10 + seq % 500, 0), "
                 "IF(seq % 20 BETWEEN 8 AND 18, '2023-06-02' + INTERVAL (seq % 730) DAY, NULL), "
                 "seq % 3, seq % 2 FROM seq_1_to_%1")
                 .arg(kContas));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
    Exec(db, QStringLiteral("ANALYZE TABLE contas"));
    std::printf("%d accounts\n", kContas);

    // The linked remainders of a sale's account (found through the origin's index) and of an
    // account launched by hand (no origin: the whole table is searched).
    const auto vinculadas = [&](qint64 id) {
      TContaBlo blo(db);
      auto conta = blo.SelectById(id);
      if (conta.HasError)
        throw EDatabaseError(conta.Mensage);
      blo.SetDto(conta.Value.get());
      QString n;
      const double t = Tempo([&] {
        auto r = blo.GetContasVinculasBaixadas();
        if (r.HasError)
          throw EDatabaseError(r.Mensage);
        n = QString::number(r.Value->Count());
        db.rollback();
      });
      return std::make_pair(t, n + QStringLiteral(" rows"));
    };
    const double baseOrigem = Tempo([&] {
      Exec(db, QStringLiteral("SELECT COUNT(*) FROM contas WHERE idOrigem = 333335 AND tpOrigem = 'VEN'"));
      db.rollback();
    });
    auto [tOrigem, nOrigem] = vinculadas(1000006); // idOrigem 333335; 1000007 is its remainder
    Linha("linked remainders, sale's account", tOrigem, baseOrigem, nOrigem);
    const double baseTudo = Tempo([&] {
      Exec(db, QStringLiteral("SELECT COUNT(*) FROM contas"));
      db.rollback();
    });
    auto [tMao, nMao] = vinculadas(1000000); // launched by hand
    Linha("linked remainders, launched by hand", tMao, baseTudo, nMao);

    // The four totals of the receivables list over the whole table.
    const QDate inicio(2023, 1, 1), fim(2025, 12, 31);
    QString total;
    const auto medir = [&](const char *nome, const std::function<Currency()> &f) {
      const double t = Tempo([&] {
        total = f().ToFixed(2);
        db.rollback();
      });
      Linha(nome, t, baseTudo, total);
    };
    medir("to fall due", [&] { return GetTotalReceberAVencer(QString(), QString(), inicio, fim, db); });
    medir("overdue", [&] { return GetTotalReceberVencido(QString(), QString(), inicio, fim, true, db); });
    Exec(db, QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES "
                            "('CONTAS', 'MULTAJUROSRELATORIOS', 'True'), ('CONTAS', 'MULTA', '2'), "
                            "('CONTAS', 'JUROS', '0,33'), ('CONTAS', 'DIASATRAZO', '3')"));
    db.commit();
    medir("overdue with fine and interest",
          [&] { return GetTotalReceberVencido(QString(), QString(), inicio, fim, true, db); });
    medir("received", [&] { return GetTotalRecebido(QString(), QString(), inicio, fim, db); });
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

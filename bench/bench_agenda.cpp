// Times the pre-order agenda as an operator uses it: opened on a Monday and moved day by day
// through 8 weeks ("Próximo" 56 times: the range is read again whenever the week shown would leave
// it, and both grids are rebuilt at every step), over 60 pre-orders a week with 4 items each.
// Compares with plain SELECTs of the same rows for the same ranges, in time and statements sent.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "qmc/AgendaQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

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

constexpr int kPorSemana = 60;
constexpr int kSemanas = 8;
constexpr int kItens = 4;
constexpr int kRodadas = 10;
const QDate kHoje(2026, 3, 2);

qlonglong PerguntasAgenda(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(1).toLongLong();
}

// Pre-orders from two days before today to the end of the ninth week, spread over 11:00-21:00.
int PrepararAgenda(QSqlDatabase &db)
{
  const int dias = 2 + (kSemanas + 1) * 7;
  const int total = dias * kPorSemana / 7;
  Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (900, 'Bench')"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional) "
                          "SELECT seq, 900, CONCAT('Produto ', seq), 'N' FROM seq_1_to_20"));
  Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) "
                          "SELECT 100 + seq, CONCAT('Atendente ', seq), 10, 'S' FROM seq_1_to_10"));
  Exec(db, QStringLiteral("INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'Centro', 7.50)"));
  Exec(db, QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5000, '5000', 3)"));
  Exec(db, QStringLiteral("SET @Delivery = 0"));
  Exec(db, QStringLiteral("INSERT INTO vendas (idVenda, idQmc, status, idVendedor, idCliente, razaoSocial, tel, cel,"
                          " dtAbertura, hrAbertura, dtVenda, hrVenda, seqDelivery, tpDelivery, idRota)"
                          " SELECT 30000 + seq, 5000, ELT(1 + seq % 4, 'A', 'A', 'C', 'F'), 101 + seq % 10, 0,"
                          " CONCAT('Cliente ', seq), '4133330000', '41999990000', '%1', '09:00:00',"
                          " DATE_ADD('%1', INTERVAL (seq * %2) DIV %3 DAY),"
                          " SEC_TO_TIME(39600 + (seq * 1800) % 36000), seq, 2, 5 FROM seq_1_to_%3")
               .arg(kHoje.addDays(-2).toString(QStringLiteral("yyyy-MM-dd")))
               .arg(dias)
               .arg(total));
  Exec(db, QStringLiteral("SET @Delivery = NULL"));
  // Item rows name their sales by number: the item triggers write to `vendas`.
  Exec(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, idPizza)"
                          " SELECT 30000 + v.seq, i.seq, 1 + i.seq, CONCAT('Produto ', 1 + i.seq), 1, 5.5, 0"
                          " FROM seq_1_to_%1 v, seq_1_to_%2 i")
               .arg(total)
               .arg(kItens));
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
  return total;
}

// The rows of one range with plain SELECTs, read into nothing.
qsizetype LeituraSimplesAgenda(QSqlDatabase &db, const QDate &de, const QDate &ate)
{
  const QString faixa = QStringLiteral("v.dtVenda BETWEEN '%1' AND '%2' AND v.idQmc IN (SELECT idQmc FROM qmc WHERE tipo = 3)")
                            .arg(de.toString(QStringLiteral("yyyy-MM-dd")), ate.toString(QStringLiteral("yyyy-MM-dd")));
  const QStringList sql{
      QStringLiteral("SELECT v.*, r.* FROM vendas v LEFT JOIN rotas r ON r.idRota = v.idRota WHERE ") + faixa,
      QStringLiteral("SELECT p.* FROM pessoas p WHERE p.idPessoa IN (SELECT idVendedor FROM vendas v WHERE %1)").arg(faixa),
      QStringLiteral("SELECT i.*, p.* FROM itens_vendas i JOIN produtos p ON p.idProduto = i.idProduto"
                     " JOIN vendas v ON v.idVenda = i.idVenda WHERE %1 AND v.status <> 'C' ORDER BY i.idVenda, i.idItem")
          .arg(faixa),
  };
  qsizetype linhas = 0;
  for (const QString &s : sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(s))
      throw EDatabaseError(q.lastError().text());
    const int colunas = q.record().count();
    while (q.next()) {
      for (int c = 0; c < colunas; ++c)
        q.value(c);
      ++linhas;
    }
  }
  db.rollback();
  return linhas;
}

struct TMedidaAgenda
{
  double ms;
  double comandos;
};

TMedidaAgenda MedirAgenda(QSqlDatabase &db, const std::function<void()> &f)
{
  f(); // warm
  const qlonglong antes = PerguntasAgenda(db);
  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < kRodadas; ++i)
    f();
  const double ms = relogio.nsecsElapsed() / 1e6 / kRodadas;
  return {ms, double(PerguntasAgenda(db) - antes - 1) / kRodadas};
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
  vz::SetFixedNow(QDateTime(kHoje, QTime(10, 0)));
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_agenda");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    const int total = PrepararAgenda(db);

    // The ranges the agenda reads on the way, for the plain reads.
    QList<QPair<QDate, QDate>> faixas;
    int recargas = 0;
    const auto agenda = [&] {
      faixas.clear();
      TAgendaQmc a(db, kHoje);
      a.CarregarEncomendas();
      faixas << qMakePair(a.dtInicio(), a.dtFim());
      for (int passo = 0; passo < kSemanas * 7; ++passo) {
        const QDate fim = a.dtFim();
        a.Proximo();
        if (a.dtFim() != fim)
          faixas << qMakePair(a.dtInicio(), a.dtFim());
      }
      recargas = int(faixas.size());
    };
    const TMedidaAgenda m = MedirAgenda(db, agenda);
    qsizetype linhas = 0;
    const TMedidaAgenda s = MedirAgenda(db, [&] {
      linhas = 0;
      for (const auto &[de, ate] : faixas)
        linhas += LeituraSimplesAgenda(db, de, ate);
    });
    std::printf("%d pre-orders (%d a week, %d items each); 8 weeks day by day = %d reloads of the range\n", total,
                kPorSemana, kItens, recargas);
    std::printf("agenda (reloads + grids)  %8.2f ms %6.1f statements | plain SELECTs %8.2f ms %6.1f statements (%lld rows)\n",
                m.ms, m.comandos, s.ms, s.comandos, static_cast<long long>(linhas));
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(db);
    QSqlDatabase admin = AbrirConexao(Parametros(QString()));
    Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
    FecharConexao(admin);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
  return 0;
}

// Times the product movement history of one component over generated movements: 5 M movement
// lines and 10 M consumption rows over two years, the component in 500 k of the consumptions,
// for one month and for one year, each as a ratio to a COUNT of that product's rows in the same
// run (its lines and its consumptions).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "stock/MovimentacaoProduto.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr qint64 kMovimentos = 50000;     // 100 lines each
constexpr qint64 kLinhas = 5000000;
constexpr qint64 kConsumos = 10000000;
constexpr qint64 kProdutos = 10000;
constexpr qint64 kComponente = 77;        // in every 20th consumption
const QDate kUltimoDia(2026, 12, 31);

double MelhorDeTres(const std::function<void()> &f)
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

// The rows straight in, without the stock triggers: the history only reads them.
void Gerar(QSqlDatabase &db)
{
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
                        "AND EVENT_OBJECT_TABLE IN ('movimentacao', 'itens', 'itens_composicao', 'produtos')"));
  QStringList gatilhos;
  while (q.next())
    gatilhos << q.value(0).toString();
  for (const QString &g : gatilhos)
    Exec(db, QStringLiteral("DROP TRIGGER `") + g + u'`');
  Exec(db, QStringLiteral("SET foreign_key_checks = 0, unique_checks = 0"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, status, tpManufatura) "
                          "SELECT seq, CONCAT('P', seq), 'A', 'T' FROM seq_1_to_%1").arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) "
                          "SELECT seq, 'E', ELT(1 + seq MOD 4, 'NFe', 'AJU', 'VB', 'TRA'), IF(seq MOD 3 = 0, 'E', 'S'), "
                          "DATE_SUB('%2', INTERVAL (seq MOD 730) DAY), DATE_SUB('%2', INTERVAL (seq MOD 730) DAY) "
                          "FROM seq_1_to_%1")
               .arg(kMovimentos)
               .arg(kUltimoDia.toString(Qt::ISODate)));
  Exec(db, QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
                          "SELECT seq, 1 + (seq - 1) DIV 100, 1 + (seq - 1) MOD 100, 1 + seq MOD %2, 1, 1, 'N' "
                          "FROM seq_1_to_%1")
               .arg(kLinhas)
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
                          "SELECT 1 + ((seq - 1) MOD %1) DIV 100, 1 + (seq - 1) MOD %1, 1, "
                          "IF(seq MOD 20 = 0, %2, 100 + seq MOD %3), 1 FROM seq_1_to_%4")
               .arg(kLinhas)
               .arg(kComponente)
               .arg(kProdutos - 100)
               .arg(kConsumos));
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

void Medir(QSqlDatabase &db, const char *nome, const QDate &inicio)
{
  namespace mp = uMovimentacaoProduto;
  const mp::TConsultaKardex c{kComponente, inicio, kUltimoDia, {}, true};
  qint64 dias = 0;
  const double kardex = MelhorDeTres([&] { dias = mp::Carregar(db, c)->Dias.Count(); });
  const double base = MelhorDeTres([&] {
    Exec(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM itens WHERE idProduto = %1) + "
                            "(SELECT COUNT(*) FROM itens_composicao WHERE idProduto = %1)")
                 .arg(kComponente));
    db.rollback();
  });
  std::printf("%-18s %8.4f s  base %8.4f s  ratio %7.2f  (%lld days)\n", nome, kardex, base, kardex / base, dias);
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
  try {
    const QString banco = QStringLiteral("vzbench_kardex");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Gerar(db);
    Medir(db, "kardex, one month", kUltimoDia.addDays(1 - kUltimoDia.day()));
    Medir(db, "kardex, one year", kUltimoDia.addYears(-1).addDays(1));
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

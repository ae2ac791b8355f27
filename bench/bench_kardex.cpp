// Times the product movement history of one component over generated movements: 5 M movement
// lines and 10 M consumption rows over two years, the component in 500 k of the consumptions,
// for one month and for one year, each as a ratio to its floor in the same run: the period's
// lines and consumptions of that product with their quantities, joined to their movements for
// the date (goal: at most 2x).
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "stock/MovimentacaoProduto.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr qint64 kMovimentos = 50000; // 100 lines each
constexpr qint64 kLinhas = 5000000;
constexpr qint64 kConsumos = 10000000;
constexpr qint64 kProdutos = 10000;
constexpr qint64 kComponente = 77; // in every 20th consumption
constexpr qint64 kParte = 500000;
const QDate kUltimoDia(2026, 12, 31);

// The rows straight in, without the stock triggers: the history only reads them. The product's
// day totals are kept by their own triggers all the same, as the opening balance reads them.
void Gerar(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("SET @exec_trigger = 0, foreign_key_checks = 0, unique_checks = 0"));
  Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, status, tpManufatura) "
                          "SELECT seq, CONCAT('P', seq), 'A', 'T' FROM seq_1_to_%1")
               .arg(kProdutos));
  Exec(db, QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, modoMov, dtMovimentacao, dtEmissao) "
                          "SELECT seq, 'E', ELT(1 + seq MOD 4, 'NFe', 'AJU', 'VB', 'TRA'), IF(seq MOD 3 = 0, 'E', 'S'), "
                          "DATE_SUB('%2', INTERVAL (seq MOD 730) DAY), DATE_SUB('%2', INTERVAL (seq MOD 730) DAY) "
                          "FROM seq_1_to_%1")
               .arg(kMovimentos)
               .arg(kUltimoDia.toString(Qt::ISODate)));
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
  EmPartes(db,
           QStringLiteral("INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, idEstoque, cancelado) "
                          "SELECT n, 1 + (n - 1) DIV 100, 1 + (n - 1) MOD 100, 1 + n MOD %1, 1, 1, 'N' "
                          "FROM (SELECT seq + ? AS n FROM seq_1_to_%2) s")
               .arg(kProdutos)
               .arg(kParte),
           kLinhas, kParte);
  EmPartes(db,
           QStringLiteral("INSERT INTO itens_composicao (idItemComposicao, idMovimentacao, idMovimentacaoItem, idEstoque, "
                          "idProduto, qtde) SELECT n, 1 + ((n - 1) MOD %1) DIV 100, 1 + (n - 1) MOD %1, 1, "
                          "IF(n MOD 20 = 0, %2, 100 + n MOD %3), 1 FROM (SELECT seq + ? AS n FROM seq_1_to_%4) s")
               .arg(kLinhas)
               .arg(kComponente)
               .arg(kProdutos - 100)
               .arg(kParte),
           kConsumos, kParte);
  Exec(db, QStringLiteral("SET @exec_trigger = NULL, foreign_key_checks = 1, unique_checks = 1"));
  Exec(db, QStringLiteral("ANALYZE TABLE movimentacao, itens, itens_composicao"));
}

// What another session finds, so that the timings cannot run over rows that were never committed.
void ConferirContagens(const QString &banco)
{
  QSqlDatabase outra = AbrirConexao(Parametros(banco));
  const qint64 linhas = Exec(outra, QStringLiteral("SELECT COUNT(*) FROM itens")).toLongLong();
  const qint64 consumos = Exec(outra, QStringLiteral("SELECT COUNT(*) FROM itens_composicao")).toLongLong();
  const qint64 doComponente =
      Exec(outra, QStringLiteral("SELECT COUNT(*) FROM itens_composicao WHERE idProduto = %1").arg(kComponente)).toLongLong();
  FecharConexao(outra);
  std::printf("committed: %lld itens, %lld itens_composicao, %lld of them for product %lld\n", linhas, consumos,
              doComponente, kComponente);
  if (linhas != kLinhas || consumos != kConsumos || doComponente != kConsumos / 20)
    throw EDatabaseError(QStringLiteral("the generated rows are not all in the database"));
}

void Medir(QSqlDatabase &db, const char *nome, const QDate &inicio)
{
  namespace mp = uMovimentacaoProduto;
  const mp::TConsultaKardex c{kComponente, inicio, kUltimoDia, {}, true};
  qint64 dias = 0;
  qint64 consumos = 0;
  const double kardex = MelhorDeTres([&] {
    const auto r = mp::Carregar(db, c);
    dias = r->Dias.Count();
    consumos = 0;
    for (qsizetype i = 0; i < r->Dias.Count(); ++i)
      consumos += r->Dias.GetObject(i)->Detalhes.Count();
    db.rollback();
  });
  qint64 contagem = 0;
  const double base = MelhorDeTres([&] {
    contagem = Exec(db, QStringLiteral("SELECT (SELECT COUNT(i.qtde) FROM itens i JOIN movimentacao m "
                                       "ON m.idMovimentacao = i.idMovimentacao WHERE i.idProduto = %1 "
                                       "AND m.dtMovimentacao BETWEEN '%2' AND '%3') + "
                                       "(SELECT COUNT(c.qtde) FROM itens_composicao c JOIN movimentacao m "
                                       "ON m.idMovimentacao = c.idMovimentacao WHERE c.idProduto = %1 "
                                       "AND m.dtMovimentacao BETWEEN '%2' AND '%3')")
                            .arg(kComponente)
                            .arg(inicio.toString(Qt::ISODate), kUltimoDia.toString(Qt::ISODate)))
                   .toLongLong();
    db.rollback();
  });
  LinhaRazao(nome, kardex, base,
             QStringLiteral("%1 days, %2 detail lines; count %3").arg(dias).arg(consumos).arg(contagem));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  if (!Preparar(home))
    return 2;
  try {
    const QString banco = QStringLiteral("vzbench_kardex");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    QElapsedTimer carga;
    carga.start();
    Gerar(db);
    std::printf("generated in %.1f s\n", carga.nsecsElapsed() / 1e9);
    ConferirContagens(banco);
    Medir(db, "kardex, one month", kUltimoDia.addDays(1 - kUltimoDia.day()));
    Medir(db, "kardex, one year", kUltimoDia.addYears(-1).addDays(1));
    FecharConexao(db);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

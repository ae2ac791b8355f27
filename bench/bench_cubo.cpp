// Times the sales cube over a year of 365,000 sales with 1.5 million items of 2,000 products: the
// load (query, rows into columns, fields, one pivot) and one re-pivot after a field is dropped on the
// rows, each as a ratio to a plain forward fetch of the same rows in the same run; peak memory after.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UfrmCuboVendasProdutos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

using namespace bench;

// Fills a scratch database by set-based INSERTs, then measures the sales cube through its real
// screen object. The SQL text and its bound values come from the screen itself, so the plain fetch
// and the cube read the same rows. The steps must run in this order: the date range is set before
// the SQL is asked for, the cube is loaded before fields can be dropped, and the layout is set
// before the re-pivot is timed. The row count of the plain fetch is kept to check the cube's own
// count at the end.
constexpr int kVendas = 365000;
constexpr int kItens = 1500000;
constexpr int kProdutos = 2000;

// The largest resident size of the process so far, in MiB.
double PicoMemoria()
{
  // Linux's text of the process state; the result is 0 when it cannot be opened or has no VmHWM
  // line.
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  // The kernel gives the figure in kB: "VmHWM: 204800 kB" loses its 6-character label, the first
  // word left is 204800, and 204800 / 1024 = 200 MiB.
  for (const QByteArray &l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:"))
      return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

} // namespace

int main(int argc, char **argv)
{
  // Must be set before QApplication is built, which is when the platform plugin is picked;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir pasta;
  if (!Preparar(pasta))
    return 2;
  const QString banco = QStringLiteral("vzbench_cubo");
  try {
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    vz::SetFixedNow(QDateTime(QDate(2025, 12, 31), QTime(12, 0)));
    Exec(db, QStringLiteral("INSERT INTO cidades (codCidade, uf, cidade) SELECT 8800000 + seq, 'SC', CONCAT('CIDADE ', seq) "
                            "FROM seq_1_to_100"));
    Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpVendedor, tpCliente, codCidade) "
                            "SELECT 1000 + seq, CONCAT('VENDEDOR ', seq), 'S', 'N', NULL FROM seq_1_to_20"));
    // Clients get ids 10001 to 15000 and sellers 1001 to 1020, the same ranges the sales' formulas
    // below produce. The 100 cities receive 50 clients each.
    Exec(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpVendedor, tpCliente, codCidade) "
                            "SELECT 10000 + seq, CONCAT('CLIENTE ', seq), 'N', 'S', 8800000 + 1 + MOD(seq, 100) FROM seq_1_to_5000"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, nome, un, status) SELECT seq, CONCAT('PRODUTO ', seq), 'UN', 'A' "
                            "FROM seq_1_to_%1").arg(kProdutos));
    if (!db.commit())
      throw EDatabaseError(QStringLiteral("commit"));
    // The bound offset x.o shifts the sequence for one part, and the WHERE cuts the last one: at
    // offset 350000 only seq 1 to 15000 pass. MOD 365 spreads 1000 sales over each day of 2025.
    EmPartes(db, QStringLiteral("INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, hrVenda) "
                                "SELECT b.seq + x.o, 10001 + MOD(b.seq + x.o, 5000), 1001 + MOD(b.seq + x.o, 20), 'F', "
                                "DATE_ADD('2025-01-01', INTERVAL MOD(b.seq + x.o, 365) DAY), '10:00' "
                                "FROM seq_1_to_50000 b JOIN (SELECT ? AS o) x WHERE b.seq + x.o <= %1")
                 .arg(kVendas), kVendas, 50000);
    // Items go round the sales: item 365001 falls on sale 1 again, so a sale has four or five. As
    // 7 and 2000 share no factor, the product formula reaches all 2000 products, 750 items each.
    EmPartes(db, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, valUn, custoUn, vAcrescimo, "
                                "vDesconto, vTotal, cancelado) "
                                "SELECT 1 + MOD(b.seq + x.o - 1, %1), b.seq + x.o, 1 + MOD((b.seq + x.o) * 7, %2), 'P', 'UN', "
                                "1 + MOD(b.seq, 3), 5, 3, 0, 0, 5, 'N' "
                                "FROM seq_1_to_100000 b JOIN (SELECT ? AS o) x WHERE b.seq + x.o <= %3")
                 .arg(kVendas).arg(kProdutos).arg(kItens), kItens, 100000);

    TfrmCuboVendasProdutos tela(nullptr, db);
    tela.edtInicio->SetDate(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    tela.edtFim->SetDate(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    QVariantList valores;
    // The list is filled by this call and bound below in list order, so it belongs to this SQL
    // text alone.
    const QString sql = tela.SqlFiltrado(valores);

    qint64 linhas = 0;
    const double fetch = MelhorDeTres([&] {
      // Opening and closing the connection count in the time. The inner block destroys the query
      // before the connection it uses is closed.
      QSqlDatabase c = AbrirConexao(Parametros(banco));
      {
        QSqlQuery q(c);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.prepare(sql);
        for (const QVariant &v : valores)
          q.addBindValue(v);
        if (!q.exec())
          throw EDatabaseError(q.lastError().text());
        linhas = 0;
        const int n = q.record().count();
        while (q.next()) {
          // The values are thrown away, but reading them makes the driver convert each field, as a
          // real reader would.
          for (int i = 0; i < n; ++i)
            (void)q.value(i);
          ++linhas;
        }
      }
      FecharConexao(c);
    });
    const double carga = MelhorDeTres([&] {
      tela.AbrirCubo();
      tela.CriarCampos();
    });
    // Gives the pivot columns and a value to total before the clock starts.
    tela.SoltarCampo(QStringLiteral("Mes"), TAreaCubo::Coluna, -1);
    tela.SoltarCampo(QStringLiteral("Val Total"), TAreaCubo::Dados, -1);
    // One round is two drops, onto the rows and back to the filter, so the next round starts from
    // the same layout; hence the division by 2.
    const double pivo = MelhorDeTres([&] {
      tela.SoltarCampo(QStringLiteral("Produto"), TAreaCubo::Linha, -1);
      tela.SoltarCampo(QStringLiteral("Produto"), TAreaCubo::Filtro, -1);
    }) / 2;
    // Puts the product back on the rows so that the cell counts printed below describe that
    // layout.
    tela.SoltarCampo(QStringLiteral("Produto"), TAreaCubo::Linha, -1);
    LinhaRazao("cube load (query, columns, fields)", carga, fetch,
               QStringLiteral("%1 rows").arg(tela.pivotGrid->LinhasFonte()));
    LinhaRazao("re-pivot after a drop on the rows", pivo, fetch,
               QStringLiteral("%1 x %2 cells").arg(tela.pivotGrid->rowCount()).arg(tela.pivotGrid->columnCount()));
    std::printf("plain fetch: %lld rows; peak memory %.0f MiB\n", static_cast<long long>(linhas), PicoMemoria());
    FecharConexao(db);
    // Success needs the cube to hold as many source rows as the plain fetch, and more than none;
    // otherwise the times would compare different work.
    return tela.pivotGrid->LinhasFonte() == linhas && linhas > 0 ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

// Times the report engine over 50,000 detail rows read from the database: preparing the report
// (the one layout run that also counts the pages) plus painting its first page, and exporting the
// 1,000 pages to PDF. Each is shown as a ratio to reading the same rows from the database in the
// same run; the peak memory of the process is printed at the end.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include "ApoioBench.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kLinhas = 50000;

// Peak resident memory in MB, from the kernel's account of the process.
double PicoMemoriaMB()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:"))
      return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// Reads the rows, prepares the report with its first page and exports it; gives the page count.
int Medir(QSqlDatabase &db)
{
  QElapsedTimer relogio;
  TDataSet dados(db);
  dados.SetSQL(QStringLiteral("SELECT id, nome, valor FROM itens ORDER BY id"));
  relogio.start();
  dados.Open();
  const double leitura = relogio.nsecsElapsed() / 1e9;
  db.rollback();
  if (dados.RecordCount() != kLinhas)
    throw EDatabaseError(QStringLiteral("%1 rows instead of %2").arg(dados.RecordCount()).arg(kLinhas));

  TRelatorio rel;
  rel.SetTitulo(QStringLiteral("Itens"));
  auto &cab = rel.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("Cab"), 27);
  cab.Rotulo(QStringLiteral("T"), QRectF(0, 0, 120, 8), QStringLiteral("Relação de itens")).fonte.setPointSize(14);
  TRelElemento pagina;
  pagina.tipo = TRelTipoElemento::TotalPaginas;
  pagina.texto = QStringLiteral("Página [Page#] de [TotalPages#]");
  pagina.area = QRectF(140, 10, 50, 5);
  cab.Adicionar(pagina);
  auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
  det.Dados = &dados;
  det.Campo(QStringLiteral("Id"), QRectF(0, 0, 20, 5), QStringLiteral("id"), QStringLiteral("000000"));
  det.Campo(QStringLiteral("Nome"), QRectF(25, 0, 100, 5), QStringLiteral("nome"));
  det.Campo(QStringLiteral("Valor"), QRectF(140, 0, 50, 5), QStringLiteral("valor"), QStringLiteral("R$ #,##0.00"));
  det.AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 1 ? QColor(238, 238, 238) : QColor();
    return true;
  };

  relogio.restart();
  rel.Prepare();
  const QImage primeira = rel.ImagemPagina(0, 96);
  const double preparo = relogio.nsecsElapsed() / 1e9;

  QTemporaryDir pasta;
  relogio.restart();
  ExportarPDF(rel, pasta.filePath(QStringLiteral("itens.pdf")));
  const double pdf = relogio.nsecsElapsed() / 1e9;
  const qint64 tamanho = QFile(pasta.filePath(QStringLiteral("itens.pdf"))).size();

  std::printf("%-32s %8.3f s\n", "read 50,000 rows", leitura);
  std::printf("%-32s %8.3f s  %6.1f x reading  (%d pages, first page %dx%d)\n", "prepare + first page", preparo,
              preparo / leitura, rel.PageCount(), primeira.width(), primeira.height());
  std::printf("%-32s %8.3f s  %6.1f x reading  (%.1f MB)\n", "PDF export", pdf, pdf / leitura, tamanho / 1048576.0);
  std::printf("%-32s %8.1f MB\n", "peak memory", PicoMemoriaMB());
  return rel.PageCount();
}

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  const QString banco = QStringLiteral("vzbench_relatorio");
  try {
    NovoBanco(banco, false);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("CREATE TABLE itens (id INT PRIMARY KEY, nome VARCHAR(60), valor DECIMAL(12,2))"));
    Exec(db, QStringLiteral("INSERT INTO itens SELECT seq, CONCAT('Item de relatório ', seq), seq / 7 FROM seq_1_to_%1").arg(kLinhas));
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());

    const int paginas = Medir(db);
    FecharConexao(db);
    return paginas == 1000 ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

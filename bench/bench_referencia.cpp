// Times the load of the shipped reference tables into a freshly built database against the floor:
// the same rows sent as one multi-row INSERT per table.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "schema/DadosReferencia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlField>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::Exec;

void Esvaziar(QSqlDatabase &db)
{
  for (const TTabelaReferencia &t : TabelasReferencia())
    Exec(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(t.Tabela));
  Exec(db, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'REFERENCIA'"));
  db.commit();
}

// The floor: every row of a table in one statement, values rendered by the driver.
double Piso(QSqlDatabase &db, const QString &pasta)
{
  QList<TArquivoReferencia> arquivos;
  for (const TTabelaReferencia &t : TabelasReferencia())
    arquivos << LerArquivoReferencia(pasta + QString::fromLatin1(t.Tabela) + QStringLiteral(".tsv"));
  QElapsedTimer relogio;
  relogio.start();
  for (const TArquivoReferencia &a : arquivos) {
    QStringList grupos;
    grupos.reserve(a.Linhas.size());
    for (const QStringList &linha : a.Linhas) {
      QStringList v;
      for (const QString &c : linha) {
        QSqlField f(QString(), QMetaType(QMetaType::QString));
        f.setValue(c.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c));
        v << db.driver()->formatValue(f);
      }
      grupos << u'(' + v.join(u',') + u')';
    }
    Exec(db, QStringLiteral("INSERT IGNORE INTO ") + a.Tabela + QStringLiteral(" (") + a.Colunas.join(u',') +
                     QStringLiteral(") VALUES ") + grupos.join(u','));
  }
  db.commit();
  return relogio.nsecsElapsed() / 1e9;
}

double Carga(QSqlDatabase &db, int *linhas)
{
  QElapsedTimer relogio;
  relogio.start();
  *linhas = CarregarDadosReferencia(db);
  db.commit();
  return relogio.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_referencia");
  const QString pasta = PastaDadosPrograma() + QStringLiteral("referencia/");
  try {
    QElapsedTimer relogio;
    relogio.start();
    bench::NovoBanco(banco, true);
    const double construcao = relogio.nsecsElapsed() / 1e9;
    QSqlDatabase db = AbrirConexao(bench::Parametros(banco));
    Esvaziar(db);
    // Best of three each: the figure is the work, not the machine's hiccups.
    double carga = 1e9, piso = 1e9;
    int linhas = 0;
    for (int i = 0; i < 3; ++i) {
      carga = std::min(carga, Carga(db, &linhas));
      Esvaziar(db);
      piso = std::min(piso, Piso(db, pasta));
      Esvaziar(db);
    }
    std::printf("schema build          %8.3f s\n", construcao);
    std::printf("reference load        %8.3f s  %6d rows\n", carga, linhas);
    std::printf("floor (1 INSERT/table) %7.3f s\n", piso);
    std::printf("ratio load/floor      %8.2f\n", carga / piso);
    std::printf("first build with data %8.3f s  (floor %.3f s, ratio %.3f)\n", construcao + carga, construcao + piso,
                (construcao + carga) / (construcao + piso));
    FecharConexao(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
  return 0;
}

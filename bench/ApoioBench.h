#pragma once
// What the timed benchmarks share: the server named by VZ_TEST_DB_HOST/PORT/USER/PASSWORD
// (scripts/mariadb-private gives them), statements that raise, and a fresh database.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"
#include "schema/GatilhosKardex.h"
#include "schema/Mysql.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

inline TParametrosConexao Parametros(const QString &banco)
{
  TParametrosConexao p;
  p.Host = qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
  p.Porta = qEnvironmentVariableIntValue("VZ_TEST_DB_PORT");
  p.Usuario = qEnvironmentVariable("VZ_TEST_DB_USER");
  p.Senha = qEnvironmentVariable("VZ_TEST_DB_PASSWORD");
  p.Banco = banco;
  return p;
}

// A select's first value, or the key an insert made.
inline QVariant Exec(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql))
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  if (q.isSelect())
    return q.next() ? q.value(0) : QVariant();
  return q.lastInsertId();
}

// A run's start: false, with how to name the server, when the environment names none; waits off,
// and the program's own files in the folder given.
inline bool Preparar(const QTemporaryDir &pasta)
{
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return false;
  }
  vz::SetWaitScale(0.0);
  qputenv("VZ_HOME", pasta.path().toUtf8());
  return true;
}

// A forward-only query with its values bound in order, run; a failure raises.
inline QSqlQuery Consulta(QSqlDatabase &db, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  for (const QVariant &v : valores)
    q.addBindValue(v);
  if (!q.exec())
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  return q;
}

// Drops and creates the database; with comSchema, builds every registered table in it.
inline void NovoBanco(const QString &banco, bool comSchema, bool sincronizar = false)
{
  QSqlDatabase admin = AbrirConexao(Parametros(QString()));
  Exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
  Exec(admin, QStringLiteral("CREATE DATABASE ") + banco);
  FecharConexao(admin);
  if (!comSchema)
    return;
  QSqlDatabase app = AbrirConexao(Parametros(banco));
  {
    TDefVRZM def(app, sincronizar);
    def.CriarBD();
  }
  FecharConexao(app);
}

// Runs a generating statement whose only placeholder is the offset of its part, once per part of
// `parte` rows up to `total`, committing each: a part that fails raises, and what was written stays.
inline void EmPartes(QSqlDatabase &db, const QString &sql, qint64 total, qint64 parte)
{
  QSqlQuery q(db);
  if (!q.prepare(sql))
    throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
  for (qint64 inicio = 0; inicio < total; inicio += parte) {
    q.bindValue(0, inicio);
    if (!q.exec())
      throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
    if (!db.commit())
      throw EDatabaseError(db.lastError().text());
  }
}

// Bulk loading of generated rows on one connection: the stock and change-capture bodies, the
// product day totals and the key checks are off on that connection only, as long as it loads.
inline void InicioCarga(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("SET @exec_trigger = 0, @exec_kardex = 0, foreign_key_checks = 0, unique_checks = 0"));
}

// The stock per product and place, and per product, summed from the loaded movement items under
// the movements' modes: what the stock bodies would have kept for items of plain products.
inline void TotaisEstoqueDaCarga(QSqlDatabase &db)
{
  Exec(db, QStringLiteral("UPDATE estoque_multiplo em JOIN (SELECT i.idProduto, i.idEstoque, "
                          "SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) AS q FROM itens i "
                          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao GROUP BY i.idProduto, i.idEstoque) t "
                          "ON t.idProduto = em.idProduto AND t.idEstoque = em.idEstoque SET em.estoque = t.q"));
  Exec(db, QStringLiteral("UPDATE produtos_estoque pe JOIN (SELECT idProduto, SUM(estoque) AS q FROM estoque_multiplo "
                          "GROUP BY idProduto) t ON t.idProduto = pe.idProduto SET pe.estoque = t.q"));
}

// The end of a bulk load: the product day totals summed once from all the history, by the
// statements the schema update fills them with; the triggers and checks back on, the tables named
// analysed, all committed.
inline void FimCarga(QSqlDatabase &db, const QString &analisar = {})
{
  for (const QStringList &sql : SQLPreenchimentoKardex())
    Exec(db, TMysql::TrocarSchema(sql.join(u'\n'), db.databaseName()));
  Exec(db, QStringLiteral("SET @exec_trigger = NULL, @exec_kardex = NULL, foreign_key_checks = 1, unique_checks = 1"));
  if (!analisar.isEmpty())
    Exec(db, QStringLiteral("ANALYZE TABLE ") + analisar);
  if (!db.commit())
    throw EDatabaseError(db.lastError().text());
}

// What another session finds, so that the timings cannot run over rows that were never committed:
// each counting query with the count it must give, printed; a count that differs raises.
inline void ConferirContagens(const QString &banco, const std::vector<std::pair<QString, qint64>> &contagens)
{
  QSqlDatabase outra = AbrirConexao(Parametros(banco));
  std::vector<qint64> achadas;
  for (const auto &c : contagens)
    achadas.push_back(Exec(outra, c.first).toLongLong());
  FecharConexao(outra);
  std::printf("committed:");
  for (std::size_t i = 0; i < contagens.size(); ++i)
    std::printf(" %lld (%s)", achadas[i], contagens[i].first.toUtf8().constData());
  std::printf("\n");
  for (std::size_t i = 0; i < contagens.size(); ++i)
    if (achadas[i] != contagens[i].second)
      throw EDatabaseError(QStringLiteral("the generated rows are not all in the database"));
}

// A bench's whole run on a fresh database with every table (or, with novo false, on the one a
// previous run left): the server from the environment (2 without one), the connection open for
// corpo, its result returned; an exception printed and 1.
inline int Rodar(const QString &banco, const std::function<int(QSqlDatabase &)> &corpo, bool novo = true)
{
  QTemporaryDir home;
  if (!Preparar(home))
    return 2;
  try {
    if (novo)
      NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    const int r = corpo(db);
    FecharConexao(db);
    return r;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
}

// The seconds a step takes.
inline double Segundos(const std::function<void()> &f)
{
  QElapsedTimer relogio;
  relogio.start();
  f();
  return relogio.nsecsElapsed() / 1e9;
}

// The median and the 95th percentile (nearest rank) of a sample.
inline double Mediana(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline double P95(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, (v.size() * 95 + 99) / 100 - 1)];
}

// The best of three runs, in seconds; preparar, untimed, before each.
inline double MelhorDeTres(const std::function<void()> &f, const std::function<void()> &preparar = {})
{
  double melhor = 1e9;
  for (int i = 0; i < 3; ++i) {
    if (preparar)
      preparar();
    QElapsedTimer relogio;
    relogio.start();
    f();
    melhor = std::min(melhor, relogio.nsecsElapsed() / 1e9);
  }
  return melhor;
}

// A job and its floor timed in turns: each round runs preparar (untimed) before either, and the
// two swap places every round, so that the server's caches, the page flushes the previous run
// left and the load of a shared machine weigh on both alike. The first round of each only warms
// up. Gives the medians, in seconds, and the median of the rounds' ratios.
struct TTurnos
{
  double Tarefa = 0;
  double Piso = 0;
  double Razao = 0;
};

inline TTurnos EmTurnos(int rodadas, const std::function<void()> &tarefa, const std::function<void()> &piso,
                        const std::function<void()> &preparar = {})
{
  std::vector<double> tempos[2], razoes;
  const std::function<void()> *f[2] = {&tarefa, &piso};
  for (int r = 0; r <= rodadas; ++r) {
    double t[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const int qual = (r + k) % 2;
      if (preparar)
        preparar();
      QElapsedTimer relogio;
      relogio.start();
      (*f[qual])();
      t[qual] = relogio.nsecsElapsed() / 1e9;
    }
    if (r == 0)
      continue;
    tempos[0].push_back(t[0]);
    tempos[1].push_back(t[1]);
    razoes.push_back(t[0] / t[1]);
  }
  return {Mediana(tempos[0]), Mediana(tempos[1]), Mediana(razoes)};
}

// One line of a ratio benchmark: the time, the baseline's, their ratio and what the run found.
inline void LinhaRazao(const char *nome, double segundos, double base, const QString &resultado)
{
  std::printf("%-40s %8.4f s  base %8.4f s  ratio %7.2f  %s\n", nome, segundos, base, segundos / base,
              resultado.toUtf8().constData());
}

} // namespace bench

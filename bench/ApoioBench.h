#pragma once
// What the timed benchmarks share: the server named by VZ_TEST_DB_HOST/PORT/USER/PASSWORD
// (scripts/mariadb-private gives them), statements that raise, and a fresh database.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>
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

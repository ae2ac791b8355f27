#pragma once
// Other stations beside the test: a process of the test program that talks over its standard
// streams, or a connection of its own in a thread that runs statements while the test holds a lock.
#include "platform/db/Conexao.h"
#include "support/ApoioDados.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <latch>
#include <string>
#include <thread>

namespace vztest {

// A line for the test, from a station process: prefixo and texto on standard output (the line
// breaks of a message as spaces, so that it stays one line).
inline void ResponderAoTeste(const QByteArray &prefixo, const QString &texto)
{
  const QString linha = QString(texto).replace(u'\n', u' ').replace(u'\r', u' ');
  std::fputs((QString::fromLatin1(prefixo) + linha + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The next order the test sent a station process on its standard input (empty at its end).
inline QString OrdemDoTeste()
{
  std::string linha;
  return std::getline(std::cin, linha) ? QString::fromStdString(linha) : QString();
}

// The next line a station process wrote for the test, skipping the test log around it.
inline QString LinhaDaEstacao(QProcess &p, const QByteArray &prefixo, int espera = 120000)
{
  for (;;) {
    while (p.canReadLine()) {
      const QByteArray l = p.readLine().trimmed();
      if (l.startsWith(prefixo))
        return QString::fromUtf8(l.mid(prefixo.size()));
    }
    if (!p.waitForReadyRead(espera))
      return QStringLiteral("erro estação parada: ") + QString::fromUtf8(p.readAllStandardError());
  }
}

// A second station that runs its statements and commits them on a connection of its own, in a
// thread. Esperar returns once the server reports it held by another's lock (true), or once it
// ended without having waited (false); Terminar waits for its end and gives its error text.
class TSegundaEstacao
{
public:
  TSegundaEstacao(const TParametrosConexao &parametros, const QStringList &comandos)
    : fThread([this, parametros, comandos] {
        try {
          QSqlDatabase c = AbrirConexao(parametros);
          {
            fSessao = IdSessaoServidor(c);
            QSqlQuery q(c);
            for (const QString &sql : comandos)
              if (fErro.isEmpty() && !q.exec(sql))
                fErro = q.lastError().text();
            c.commit();
          }
          FecharConexao(c);
        } catch (const std::exception &e) {
          fErro = QString::fromUtf8(e.what());
        }
        fTerminou = true;
      })
  {
  }
  ~TSegundaEstacao()
  {
    if (fThread.joinable())
      fThread.join();
  }
  TSegundaEstacao(const TSegundaEstacao &) = delete;
  TSegundaEstacao &operator=(const TSegundaEstacao &) = delete;

  bool Esperar(QSqlDatabase &observador)
  {
    bool esperando = false;
    while (!esperando && !fTerminou) {
      QTest::qSleep(50);
      esperando = SessaoEsperando(observador, fSessao);
    }
    return esperando;
  }
  QString Terminar()
  {
    if (fThread.joinable())
      fThread.join();
    return fErro;
  }

private:
  std::atomic<bool> fTerminou{false};
  std::atomic<qint64> fSessao{0};
  QString fErro;
  std::thread fThread;
};

// Two stations on connections of their own, with key checks off, released together by a barrier
// once both are connected. Each runs corpo(n, sql, confirmar): sql runs a statement, confirmar
// commits; after a first error both do nothing more. Returns the first error of each, empty when
// none.
using TCorpoEstacao =
    std::function<void(int, const std::function<void(const QString &)> &, const std::function<void()> &)>;
inline std::array<QString, 2> EstacoesJuntas(const TParametrosConexao &parametros, const TCorpoEstacao &corpo)
{
  std::latch largada(2);
  std::array<QString, 2> erros;
  const auto estacao = [&](int n) {
    QSqlDatabase db = AbrirConexao(parametros);
    {
      QSqlQuery q(db);
      const auto sql = [&](const QString &comando) {
        if (erros[n].isEmpty() && !q.exec(comando))
          erros[n] = comando + QStringLiteral(": ") + q.lastError().text();
      };
      const auto confirmar = [&] {
        if (erros[n].isEmpty() && !db.commit())
          erros[n] = db.lastError().text();
      };
      sql(QStringLiteral("SET foreign_key_checks = 0"));
      largada.arrive_and_wait();
      corpo(n, sql, confirmar);
    }
    FecharConexao(db);
  };
  std::thread a(estacao, 0), b(estacao, 1);
  a.join();
  b.join();
  return erros;
}

} // namespace vztest

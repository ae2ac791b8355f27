#pragma once
// Statements and row texts for the tests that write rows and compare what triggers and upgrade
// steps left behind.
#include "platform/db/Conexao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QTest>

// TSessoes::EncerrarLeituraPendente, kept out of this header: platform/db/Transacao.h's unit-of-work
// class meets some payment tests' names.
void EncerrarLeituraPendenteDe(const QSqlDatabase &conexao);

// Runs one statement; a failure fails the running test with the statement and the server's text.
inline bool Executar(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (q.exec(sql))
    return true;
  QTest::qFail(qPrintable(sql + u": " + q.lastError().text()), __FILE__, __LINE__);
  return false;
}

// The first value of a query, or the key an insert made; a failure fails the running test with
// the statement and the server's text.
inline QVariant ValorSql(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    QTest::qFail(qPrintable(sql + u": " + q.lastError().text()), __FILE__, __LINE__);
    return {};
  }
  if (q.isSelect())
    return q.next() ? q.value(0) : QVariant();
  return q.lastInsertId();
}

// The rows of a query as text: columns joined by ":", rows by "|", NULL written as NULL. The
// values, when given, are bound to the ":name" placeholders of the same name.
inline QString Linhas(QSqlDatabase &db, const QString &sql, const QVariantMap &valores = {})
{
  QSqlQuery q(db);
  bool ok = valores.isEmpty() ? q.exec(sql) : q.prepare(sql);
  for (auto it = valores.cbegin(); ok && it != valores.cend(); ++it)
    q.bindValue(u':' + it.key(), it.value());
  if (ok && !valores.isEmpty())
    ok = q.exec();
  if (!ok) {
    QTest::qFail(qPrintable(sql + u": " + q.lastError().text()), __FILE__, __LINE__);
    return {};
  }
  QStringList linhas;
  while (q.next()) {
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i)
      c << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
    linhas << c.join(u':');
  }
  return linhas.join(u'|');
}

// The server's session id of a connection, for SessaoEsperando.
inline qint64 IdSessaoServidor(QSqlDatabase &db)
{
  QSqlQuery q(db);
  return q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next() ? q.value(0).toLongLong() : 0;
}

// Whether a session is held by another's lock. The server's transaction list can leave a waiting
// session out while the server is busy, so a statement of that session still running after two
// seconds counts as waiting too (a prepared statement runs as "Execute"): the test then lets it go
// a little sooner and still checks the outcome.
inline bool SessaoEsperando(QSqlDatabase &db, qint64 id)
{
  if (id <= 0)
    return false;
  return Linhas(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST p "
                                   "LEFT JOIN information_schema.INNODB_TRX t ON t.trx_mysql_thread_id = p.ID "
                                   "WHERE p.ID = %1 AND (t.trx_state = 'LOCK WAIT' OR p.STATE LIKE 'Waiting for%lock%' "
                                   "OR (p.COMMAND IN ('Query', 'Execute') AND p.TIME >= 2))")
                        .arg(id)) != u"0";
}

// Whether the connection's session has a transaction open ("1"), asked of the session itself: the
// server's transaction table is a cache that other tests' reads can keep a tenth of a second old.
inline QString TransacaoAberta(QSqlDatabase &db) { return Linhas(db, QStringLiteral("SELECT @@in_transaction")); }

// Whether work stays open on the connection ("1") once its reads have ended, as the program's idle
// end of reads does inside a handler: an operation may leave reads behind, never a write or lock.
inline QString TrabalhoAberto(QSqlDatabase &db)
{
  EncerrarLeituraPendenteDe(db);
  return TransacaoAberta(db);
}

// The rows as a station that connects now reads them: only what was committed.
inline QString LinhasDeOutraEstacao(const TParametrosConexao &parametros, const QString &sql)
{
  QSqlDatabase leitor = AbrirConexao(parametros);
  const QString linhas = Linhas(leitor, sql);
  FecharConexao(leitor);
  return linhas;
}

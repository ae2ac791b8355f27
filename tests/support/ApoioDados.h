#pragma once
// Statements and row texts for the tests that write rows and compare what triggers and upgrade
// steps left behind.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

// Runs one statement; a failure fails the running test with the statement and the server's text.
inline bool Executar(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (q.exec(sql))
    return true;
  QTest::qFail(qPrintable(sql + u": " + q.lastError().text()), __FILE__, __LINE__);
  return false;
}

// The rows of a query as text: columns joined by ":", rows by "|", NULL written as NULL.
inline QString Linhas(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql)) {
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

#pragma once
// Small routines over the one database connection: running a statement, making a query, keys from
// the server function getId, literal forms, and the numbered lines of a list query's SQL.
#include "core/Texto.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

// Opens a closed connection (with its session state) for the statement and closes it again.
// Commits when asked. Errors propagate as EDatabaseError. On a closed connection a statement
// without commit is refused before it runs: closing the connection again would undo it.
bool ExecutarSQL(const QSqlDatabase &conexao, const QString &sql, bool commit);

// A new query on the connection with SQL as its text, executed when abrir is true.
std::unique_ptr<QSqlQuery> CriarQuery(const QSqlDatabase &conexao, const QString &sql, bool abrir);

QString GetUUID(const QSqlDatabase &conexao);

// SQL literal of a text: apostrophe and backslash each doubled, between apostrophes.
QString LiteralSQL(const QString &texto);

// 'yyyy-MM-dd' when hora is null or midnight-zero, else 'yyyy-MM-dd hh:mm:ss' (date of data, time of hora).
QString DataHoraSQL(const QDate &data, const QTime &hora);

// Items "[code] text" (or the text alone when campoCodigo is empty), after primeiro when given.
QStringList GetListaSQL(const QSqlDatabase &conexao, const QString &sql, const QString &campoTexto,
                        const QString &primeiro, const QString &campoCodigo);

// The next key of a table from the server function getId.
qint64 GetId(const QSqlDatabase &conexao, const QString &tabela);
// The next quantidade keys of a table, drawn by getId in one round trip, in ascending order.
QList<qint64> GetIds(const QSqlDatabase &conexao, const QString &tabela, int quantidade);

// The table a list query reads: from its first "from" line, else its last line.
QString NomeTabelaSQL(const QStringList &linhas);

// The list-query line layout: line 4 the fixed WHERE, 5 the filter, 6 the default ORDER BY (may be
// commented), 7 an added ordering. These edit the lines only; the caller reopens its query.
// The condition must already hold its values bound or escaped (LiteralSQL).
void SQLAddWhere(QStringList &linhas, const QString &condicao);
void SQLRemoveWhere(QStringList &linhas);
void SQLRemoveOrder(QStringList &linhas);
void SQLLimparFiltros(QStringList &linhas);

// A post error turned into a message for the operator (a duplicate key, a missing or still used
// referenced row, a bad date); other errors are raised as
// "Erro em sttSalvar.\r" + message.
void TratarErroGravacao(const QString &mensagem);

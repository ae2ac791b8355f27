#pragma once
// The server's session keeps no strict mode (it behaves like the old servers the system was made
// for), so it would clip a value its column cannot hold: a longer text, a bigger amount. A post
// checks its values against the columns first and refuses, naming the field.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct TValorColuna
{
  QString coluna;
  QString rotulo; // the field's name as the screen shows it
  QVariant valor;
};

// EOverflow with a message in Portuguese naming the first value the table's column cannot hold.
void VerificarLimitesColunas(const QSqlDatabase &db, const QString &tabela, const QList<TValorColuna> &valores);

#pragma once
// A read's columns by name. Asking a query for a value by name builds its whole record again on
// every call, and a record searches its columns: for many columns of many rows that outweighs the
// read itself, so here each name's place is found once and kept. A name matches its column
// exactly or, failing that, regardless of case. A column the read does not have is met one of two
// ways, each its own call: Valor raises an error naming it, ValorSeHouver gives null.
//
// Names are kept by their address: pass literals (or texts that outlive the object).
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <utility>
#include <vector>

class TColunasSql
{
public:
  // The columns of the query's select as it stands (after its exec); the values come from the
  // query's current row. The query outlives this object.
  explicit TColunasSql(const QSqlQuery &consulta);

  // The value in the current row; EDatabaseError "Coluna ausente: <nome>" when the select has no
  // such column.
  QVariant Valor(const char *nome) const;
  // The value in the current row; null (an invalid QVariant) when the select has no such column.
  QVariant ValorSeHouver(const char *nome) const;
  // The column's place in the select; raises as Valor.
  int Posicao(const char *nome) const;
  // The column's place in the select; -1 when there is none.
  int PosicaoSeHouver(const char *nome) const;

  // The same two ways for a row held apart from its query. The place where this thread last found
  // the name is tried first, so rows of the same select find it at once.
  static QVariant DaLinha(const QSqlRecord &linha, const char *nome);
  static QVariant DaLinhaSeHouver(const QSqlRecord &linha, const char *nome);

private:
  const QSqlQuery &fConsulta;
  const QSqlRecord fCampos;
  // Each name asked with its place (-1: none).
  mutable std::vector<std::pair<const char *, int>> fVistos;
};

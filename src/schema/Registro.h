#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
// The table registry: every table the program creates and keeps, in registration order (the order
// of every per-table step of a build), with its capture priority, trigger lines and captured set.
// A table of the schema that is not registered here is dropped by the database cleanup.
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <memory>
#include <vector>

class TDB;

// One registration: the definition and what the build driver is told about it.
struct TTabelaRegistrada
{
  std::unique_ptr<TTabela> Tabela;
  // 0: the table never gets capture triggers; above 0 it is written into each captured row.
  int OrdemPrioridade = 0;
  // The holder of the lines for the table's capture triggers, or none.
  std::unique_ptr<TSQL> SQL;
  // Captured changes.
  bool SincInsert = true;
  bool SincUpdate = true;
  bool SincDelete = true;
};

// The 93 registered tables in order. sincronizar is the installation's synchronisation flag (the
// builders that add their own trigger steps when it is off receive it); conexao is the application's
// connection (the settings table's builder reads the server version through it).
std::vector<TTabelaRegistrada> TabelasRegistradas(bool sincronizar, const QSqlDatabase &conexao);

// Calls TDB::AddTabela once per registered table, in order.
void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao);

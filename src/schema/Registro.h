#pragma once
// The table registry: every table the program creates and keeps, in registration order (the order
// of every per-table step of a build), with its capture priority, trigger lines and captured set.
// A table of the schema that is not registered here is dropped by the database cleanup.
#include <QSqlDatabase>

class TDB;

// Calls TDB::AddTabela once per registered table, in order. sincronizar is the installation's
// synchronisation flag (the builders that add their own trigger steps when it is off receive it);
// conexao is the application's connection (the settings table's builder reads the server version).
void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao);

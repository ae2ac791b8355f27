#pragma once
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <memory>

// Table `configuracoes`: one value per group and key. Its steps install the key function getId
// (only when a connection is given: the server version decides its text) and the default rows.
std::unique_ptr<TTabela> DefConfiguracoes(const QSqlDatabase &conexao);

// The text of getId for a server whose version begins with majorVersion; with sequencias the keys
// of the tables that have a sequence come from it.
QStringList TextoGetId(int majorVersion, bool sequencias = false);
// The server's version, and its first character, read on a connection of its own.
QString VersaoServidor(const QSqlDatabase &conexao);
int VersaoMaiorServidor(const QSqlDatabase &conexao);

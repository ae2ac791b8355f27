#pragma once
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <memory>

// Table `configuracoes`: one value per group and key. Its steps install the key function getId
// (only when a connection is given: the server version decides its text) and the default rows.
std::unique_ptr<TTabela> DefConfiguracoes(const QSqlDatabase &conexao);

// The text of getId for a server whose version begins with majorVersion.
QStringList TextoGetId(int majorVersion);
// The first character of the server's version, read on a connection of its own.
int VersaoMaiorServidor(const QSqlDatabase &conexao);

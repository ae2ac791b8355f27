#pragma once
// Upgrade steps that bring the keys and columns of an older database to the current definitions.
// Each step reads one property of one column from the catalogue and acts only while it still shows
// the old state, so a repeated build changes nothing more.
#include "schema/Extras.h"

#include <QString>
#include <QStringList>
#include <memory>

// The character set clause of text columns that a step converts (tables are in 4-byte UTF-8).
QString CharsetTexto();

// A step of `tabela` that runs while `colunaAntiga` is still part of its primary key (phase
// oeAntesDasTabelas). A database built new has no such column in the key and skips it.
std::unique_ptr<TExtras> ExtraChaveAntiga(const QString &tabela, const QString &colunaAntiga);
// Appends one statement that drops the foreign keys `nomes` of `tabela`.
void AddRemoverChavesEstrangeiras(TExtras &extra, const QString &tabela, const QStringList &nomes);
// Appends the statement that puts the auto-increment column `coluna` of type `tipo` first and
// makes it the only primary key; existing rows are numbered by the server. `antes` are clauses
// placed first in the same statement.
void AddNovaChavePrimaria(TExtras &extra, const QString &tabela, const QString &coluna, const QString &tipo,
                          const QStringList &antes = {});

// A step of `tabela` that runs while `propriedade` of its column `coluna` in information_schema.COLUMNS
// reads `valorAntigo` (phase oeDepoisDasFK). `propriedade` may be an expression; `campo` then names
// its alias. A column that does not exist reads as empty text.
std::unique_ptr<TExtras> ExtraConverterColuna(const QString &tabela, const QString &coluna,
                                              const QString &propriedade, const QString &valorAntigo,
                                              const QString &campo = {});
// Appends one ALTER TABLE of `tabela` with the clauses, comma-separated.
void AddAlterarTabela(TExtras &extra, const QString &tabela, const QStringList &clausulas);
// The clause "MODIFY `coluna` VARCHAR(tamanho)" with the text character set and then `resto`.
QString ModificarVarchar(const QString &coluna, int tamanho, const QString &resto = QStringLiteral("DEFAULT NULL"));

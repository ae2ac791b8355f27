#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs the query and builds the items: "- " + textoNenhum first when given, then per row
// "[code] " + " " + description, or description + " [code] " with descricaoPrimeiro, or "[code] "
// without a description column. Database errors raise EDatabaseError.
QStringList GetListaCodigoTexto(const QSqlDatabase &conexao, const QString &sql, const QString &campoCodigo,
                                const QString &campoDescricao = {}, const QString &textoNenhum = {},
                                bool descricaoPrimeiro = false);

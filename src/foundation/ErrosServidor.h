#pragma once
// Server errors as the operator reads them: a Portuguese text that says what to do. The server's own
// text goes to the daily error log only.
#include <QSqlDatabase>
#include <QString>
#include <functional>

// What a missing referenced row means, for the rows of one referenced table (for example the
// setting that names a cash account the chart lacks); empty when it cannot tell. Folders above
// register theirs.
using TExplicacaoReferencia = std::function<QString(const QSqlDatabase &conexao)>;
void RegistrarExplicacaoReferencia(const QString &tabela, TExplicacaoReferencia explicacao);

// The text for a duplicate of the unique key named chave (say what is repeated); without one the
// general duplicate text applies. Folders above register theirs.
void RegistrarTextoRepetido(const QString &chave, const QString &texto);

// The operator's text for a server error found in erro (a foreign key or a duplicate key);
// empty for any other text.
QString TraduzirErroServidor(const QString &erro, const QSqlDatabase &conexao);

// Shows a failed operation, after its unit of work was undone: a known server error as its
// Portuguese text, with erro written to the error log; any other text as it is.
void MensagemFalha(const QString &erro, const QString &titulo, const QSqlDatabase &conexao);

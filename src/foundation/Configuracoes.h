#pragma once
// Settings of table `configuracoes` (group, key, value), read and written on the connection given.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Group upper-cased; key upper-cased and cut to 50 characters. Only a to z change case.
QString NormalizarGrupoConfig(const QString &grupo);
QString NormalizarChaveConfig(const QString &chave);

// The value as text, or padrao when there is no row. Errors: "Erro GetConfig.\r" + message.
QVariant GetConfig(const QString &grupo, const QString &chave, const QVariant &padrao, const QSqlDatabase &conexao);

// Inserts or updates the row; Booleans are stored as "True"/"False". Asked to commit, it commits at
// the end of the caller's unit of work (TTransacao), or at once without one.
// Errors: "Erro SetConfig.\r" + message, an uncertain commit or a lost session of the same kind.
void SetConfig(const QString &grupo, const QString &chave, const QVariant &valor, const QSqlDatabase &conexao,
               bool commit);

// The text a value is stored as.
QString TextoConfig(const QVariant &valor);

// A Boolean setting ("True"/"False" in any case); the default for any other text.
bool ConfigVerdadeira(const QString &grupo, const QString &chave, bool padrao, const QSqlDatabase &conexao);

// Every setting of some groups, read in one statement, for a routine that reads many of them at once.
// Valor answers as GetConfig would have at the moment of the read. Errors: "Erro GetConfig.\r" + message.
class TConfigsLidas
{
public:
  TConfigsLidas(const QStringList &grupos, const QSqlDatabase &conexao);
  QVariant Valor(const QString &grupo, const QString &chave, const QVariant &padrao) const;

private:
  QHash<QString, QString> fValores; // group, line break, key
};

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

// The settings table as one read saw it, answering GetConfig on its connection while this object
// lives, so that an operation that reads many settings (closing a sale) reads the table once. The
// next operation reads it again: a change saved on any station is seen by the next operation.
// A SetConfig on the connection drops what was read; an inner snapshot joins the outer one.
class TInstantaneoConfig
{
public:
  explicit TInstantaneoConfig(const QSqlDatabase &conexao);
  ~TInstantaneoConfig();
  TInstantaneoConfig(const TInstantaneoConfig &) = delete;
  TInstantaneoConfig &operator=(const TInstantaneoConfig &) = delete;

private:
  QString fConexao;
  bool fDono = false;
};

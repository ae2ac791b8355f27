#pragma once
// Database dumps and restores through the server's command-line tools (mariadb-dump, mariadb),
// run as processes with an argument list. The password reaches the tools through a private
// temporary option file, never on the command line.
#include "core/Retornos.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Locates the tools: the configured folder, the folder "Dados" of the program folder (and their
// sub-folders), then PATH.
class TMySQL
{
public:
  // Value: the folder holding the dump tool, with a trailing "/".
  static TReturnString Find();
  // The configured tools folder (the station's setting); empty means none.
  static void SetPastaFerramentas(const QString &pasta);
  static QString PastaFerramentas();
};

// Called when a backup finds no tools: the program switches its automatic backup setting off.
void DefinirDesligarBackupAutomatico(std::function<void()> acao);

// The name a dump of banco taken at momento is proposed under: "BANCO YYYYMMDD hhmmss.sql".
QString NomeBackup(const QString &banco, const QDateTime &momento);
// The folder "Backup" of the program folder, where backups go and are looked for (with a trailing
// "/"); made when missing.
QString PastaBackups();
// The save dialog of every backup, proposing NomeBackup for now in PastaBackups; empty when
// cancelled.
QString EscolherArquivoBackup(const QString &banco);

// What a dump's file name (named as NomeBackup does) tells: the database and the moment of the
// backup as "DD/MM/YYYY hh:mm:ss". Other names give meaningless text.
struct TDescricaoBackup
{
  QString Banco;
  QString Momento;
};
TDescricaoBackup DescreverArquivoBackup(const QString &caminho);

// The operator's backup of the database of conexao (the backup window): asks for the file, dumps
// into it with messages allowed and, only when the dump is complete, records the day in setting
// Backup/data and commits. status receives the text of each step, the last one being "Concluido!",
// "Aguardando." after a cancel, or the failure. True when the dump is complete.
bool BackupDoOperador(QSqlDatabase &conexao, const std::function<void(const QString &)> &status);

class TBackup
{
public:
  TBackup() { Clear(); }
  void Clear();

  QSqlDatabase Conector() const { return FConect; }
  void SetConector(const QSqlDatabase &v) { FConect = v; }
  const QString &Local() const { return FLocal; }
  void SetLocal(const QString &v) { FLocal = v; }
  const QString &Senha() const { return FSenha; }
  void SetSenha(const QString &v) { FSenha = v; }
  const QString &DataBase() const { return FDataBase; }
  void SetDataBase(const QString &v) { FDataBase = v; }
  int Porta() const { return FPorta; }
  void SetPorta(int v) { FPorta = v; }
  const QString &Usuario() const { return FUsuario; }
  void SetUsuario(const QString &v) { FUsuario = v; }
  const QString &HostName() const { return FHostName; }
  void SetHostName(const QString &v) { FHostName = v; }

  // Runs the dump. True only when the tool ended well and the file holds a complete dump; a failed
  // or truncated dump is removed and reported (message when aMsg, error log always).
  bool Execute(bool aMsg);
  // Why the last Execute failed (empty after a success).
  const QString &Erro() const { return fErro; }
  // Deletes the dumps of folder "Backup" created before the same day one month ago.
  void ApagarAntigos();

  int QuantidadeTabelas();
  qint64 QuantidadeRegistros();

private:
  QString Banco() const;

  QSqlDatabase FConect;
  QString FLocal;
  QString FSenha;
  QString FDataBase;
  int FPorta = 0;
  QString FUsuario;
  QString FHostName;
  QString fErro;
};

class TRestore
{
public:
  TRestore() = default;
  void Clear();

  QSqlDatabase Conector() const { return FConect; }
  void SetConector(const QSqlDatabase &v) { FConect = v; }
  const QString &Arquivo() const { return FArq; }
  void SetArquivo(const QString &v) { FArq = v; }

  // Open-file dialog; on OK the chosen path becomes Arquivo and is returned.
  bool SelecionaArquivo(QString &caminho);
  // Runs the restore: first into a scratch database, then, when that went through, into the
  // connected one. True only when the tool ended well; failures are shown, and say whether the
  // database was left as it was or only partly restored.
  bool Execute();
  const QString &Erro() const { return fErro; }

private:
  void Conferir(const QStringList &bancos);
  void Carregar(const QString &ferramentas, const QString &banco, const QStringList &bancos);

  QSqlDatabase FConect;
  QString FArq;
  QString fErro;
};

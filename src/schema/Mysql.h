#pragma once
// The schema operations for MySQL/MariaDB, on a connection of their own (catalogue database), so
// that the build's work and the user variables it sets never touch the application's connection.
#include "schema/SGDB.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

class TCampo;

class TMysql : public ISGDB
{
public:
  // Opens the connection. Raises "TMysql.Create:\r" + message.
  TMysql(const QString &host, const QString &usuario, const QString &senha, int porta);
  ~TMysql() override;

  TReturnList<QString> ChecaTriggers(const std::vector<std::unique_ptr<TTabelaGatilho>> &lista) override;
  TReturnBoolean ZeraVersaoTabela(const QStringList &tabelas) override;
  void CriarDB(const QString &nome) override;
  void CriarTabela(const TTabela &tabela) override;
  void CriarChaveEstrangeira(const TChaveEstrangeira &chave) override;
  void ExecutaExtras(const TExtras &extra) override;
  // A unique key whose values already repeat in the table is not made: the repeated values are
  // written to the error log and shown, and the build goes on without that key.
  void CriarIndice(const TIndice &indice) override;
  QStringList TabelasComRepetidos() const override { return fTabelasComRepetidos; }
  void CriaBackup() override;
  void Commit() override;
  void Finish() override;
  void RefreshTabelasCampos() override;
  void RefreshFK() override;
  void RefreshIndices() override;
  void SetNome(const QString &nome) override;
  void SetVersaoBD(int versao) override;
  void SetSincronizar(bool sincronizar) override;

  // Whether the pre-upgrade backup is taken (the configuration file's automatic backup setting).
  void SetBackupAutomatico(bool v) { fBackupAutomatico = v; }
  // Statements run so far (the benchmark reports it).
  int QuantidadeComandos() const { return fComandos; }
  QSqlDatabase Conexao() const { return FConnector; }

  // DDL text of the definitions.
  static QString GetSqlCampo(const TCampo &campo);
  static QString GetSqlChavePrimaria(const TTabela &tabela);
  // With comChaves, the table's own unique keys, foreign keys and plain indexes come inside it.
  static QString SqlCriarTabela(const TTabela &tabela, bool comChaves = false);
  static QString SqlIndice(const TIndice &indice);
  static QString SqlChaveEstrangeira(const TChaveEstrangeira &chave);
  static QString PalavraAcao(int opcao);
  // ":schema" (any letter case) replaced by the schema name.
  static QString TrocarSchema(const QString &sql, const QString &schema);

private:
  static QStringList LinhasChaveEstrangeira(const TChaveEstrangeira &chave);
  static QString ClausulaChaveEstrangeira(const TChaveEstrangeira &chave);
  // The session's foreign-key checks, switched only when they change.
  void ChecarChavesEstrangeiras(bool checar);
  void Executar(const QString &sql);
  // The values of the unique key's columns that more than one row holds, as the operator reads them.
  QStringList Repetidos(const TIndice &indice);
  void GravarSqlSync(const QString &tabela, const QString &sql);
  static void SalvarLog(const QString &arquivo, const QString &sql);
  void Relatar(const TExtras &extra);
  static void Status(const QString &texto);

  QString FSchema;
  QSqlDatabase FConnector;
  QStringList fTabelasComRepetidos;
  QHash<QString, QString> fTabelas; // lower-cased table name -> name as the catalogue gives it
  QSet<QString> fTabelasCampos; // "table\ncolumn", lower-cased
  QSet<QString> fFK;            // "table\nconstraint", lower-cased
  QSet<QString> fIndices;       // "table\nindex", lower-cased
  int fVersaoBD = 0;
  bool fSincronizar = false;
  bool fTabelaError = false;
  bool fBackupAutomatico = false;
  int fComandos = 0;
  bool fChecagemChaves = true;
};

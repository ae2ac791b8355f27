#pragma once
// The schema of the whole database in one object: registers every table (Registro.h) into a TDB,
// adds the upgrade's bookkeeping steps (capture off for the build, cleanup of what the definitions
// no longer have, version records) and runs the build.
#include "schema/DB.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The installation's default sending account (deployment values, not constants of the program).
struct TEmailPadrao
{
  QString EmailRemetente;
  QString UsuarioEmail;
  QString SenhaEmail;
  QString ServidorSMTP;
};

class TDefVRZM
{
public:
  // conexao: the application's connection (its parameters and database name are copied; it may
  // still be closed when the database does not exist yet).
  TDefVRZM(const QSqlDatabase &conexao, bool sincronizar);
  ~TDefVRZM();

  TDB *DadosTabela() const { return FDadosTabela.get(); }
  // Adds the bookkeeping steps and runs the build; the build's connection is committed and closed.
  // Raises "TDB.CriarDB:\r" + message.
  void CriarBD();
  // Statements the last CriarBD ran (benchmark).
  int QuantidadeComandos() const { return fComandos; }

  // The schema version the program expects: the sum of the registered tables' versions.
  static int VersaoBDPrograma();

  // First settings of a new installation (InfoGeral/tpEmissao still empty), the reference tables,
  // then a commit of the connection.
  static void ConfigInicial(const QSqlDatabase &conexao, const std::optional<TEmailPadrao> &email = std::nullopt);
  // Fills the reference tables not yet loaded (DadosReferencia.h). No commit.
  static void InserirRegistros(const QSqlDatabase &conexao);

  // How a secret is put into its stored form (the program installs the system's scrambler here).
  // Without it, secrets are not written at all.
  static void DefinirProtecaoSegredo(std::function<QString(const QString &)> proteger);

private:
  void AdicionarExtras();
  std::unique_ptr<TExtras> ExtraLimpezaTabela(const TTabela &tabela);
  std::unique_ptr<TExtras> ExtraLimpezaBanco();
  std::unique_ptr<TExtras> ExtraConverterUtf8mb4();
  std::unique_ptr<TExtras> ExtraSalvarVersao(const TTabela *tabela);

  bool FSincronizar;
  QSqlDatabase FConexao;
  std::unique_ptr<TDB> FDadosTabela;
  // The schema as it was before the build: (table, name) pairs.
  QList<QPair<QString, QString>> fTriggers, fChavesEstrangeiras, fIndices, fCampos;
  // The table (upper case) each foreign key refers to, by the key's name.
  QHash<QString, QString> fMestres;
  int fComandos = 0;
};

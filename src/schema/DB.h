#pragma once
// The schema as a whole: connection parameters, the registered table definitions with their total
// version, the database-level extra steps and the capture triggers the schema must have.
// CriarDB brings a database up to the definitions in a fixed order of phases.
#include "core/Retornos.h"
#include "schema/SGDB.h"
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

enum TSincronizar { tsInsert, tsUpdate, tsDelete };
using TSincronizacao = std::set<TSincronizar>;
inline const TSincronizacao tsTodos{tsInsert, tsUpdate, tsDelete};

enum TTipoBD { bdMySQL };

class TDB
{
public:
  TDB() = default;
  virtual ~TDB();
  TDB(const TDB &) = delete;
  TDB &operator=(const TDB &) = delete;

  const QString &Nome() const { return FNome; }
  void SetNome(const QString &v) { FNome = v; }
  TTipoBD TipoBD() const { return FTipoBD; }
  void SetTipoBD(TTipoBD v) { FTipoBD = v; }
  const QString &Senha() const { return Fsenha; }
  void SetSenha(const QString &v) { Fsenha = v; }
  const QString &Host() const { return FHost; }
  void SetHost(const QString &v) { FHost = v; }
  const QString &Usuario() const { return FUsuario; }
  void SetUsuario(const QString &v) { FUsuario = v; }
  int Porta() const { return FPorta; }
  void SetPorta(int v) { FPorta = v; }
  // Must be set before the first table is registered.
  bool Sincronizar() const { return fSincronizar; }
  void SetSincronizar(bool v) { fSincronizar = v; }
  int VersaoBD() const { return fVersaoBD; }
  // Whether the engine takes the pre-upgrade backup (the configuration's automatic backup).
  bool BackupAutomatico() const { return fBackupAutomatico; }
  void SetBackupAutomatico(bool v) { fBackupAutomatico = v; }

  const std::vector<std::unique_ptr<TTabela>> &Tabelas() const { return FLstTabelas; }
  const std::vector<std::unique_ptr<TExtras>> &Extras() const { return FLstExtras; }
  TExtras *AddExtras(std::unique_ptr<TExtras> extra);
  int CountTabela() const { return static_cast<int>(FLstTabelas.size()); }
  const std::vector<std::unique_ptr<TTabelaGatilho>> &TriggersName() const { return fLstTriggersName; }
  TTabela *Tabela(const QString &nome) const;

  // Registers a table: its priority (0 = never captured), the lines for its triggers (or none)
  // and the row changes captured. Adds the capture-trigger extra when synchronised and priority > 0.
  void AddTabela(std::unique_ptr<TTabela> tabela, int ordemPrioridade, std::unique_ptr<TSQL> sql,
                 const TSincronizacao &sincronizacao);

  void Connect();
  // The build. Raises "TDB.CriarDB:\r" + message.
  void CriarDB();
  void Disconnect();
  TReturnBoolean ChecaTriggers(bool aSincronizar);
  // Statements the engine ran (benchmark).
  int QuantidadeComandos() const;

  // The capture-trigger extra of a table (public for the tests of its text).
  std::unique_ptr<TExtras> CriarTriggersSincronizacao(const TTabela &tabela, int prioridade, const TSQL *sql,
                                                      const TSincronizacao &sincronizacao);

private:
  void ExtrasDoBanco(TOrdemExecucao fase);
  void ExtrasDasTabelas(TOrdemExecucao fase);

  std::unique_ptr<ISGDB> FSGDB;
  QString FNome;
  TTipoBD FTipoBD = bdMySQL;
  QString Fsenha;
  QString FHost;
  QString FUsuario;
  int FPorta = 3306;
  bool fSincronizar = false;
  int fVersaoBD = 0;
  bool fBackupAutomatico = false;
  std::vector<std::unique_ptr<TTabela>> FLstTabelas;
  std::vector<std::unique_ptr<TExtras>> FLstExtras;
  std::vector<std::unique_ptr<TTabelaGatilho>> fLstTriggersName;
  std::vector<std::unique_ptr<TSQL>> fLstSQL;
};

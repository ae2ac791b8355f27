#pragma once
// The database-engine operations the schema build needs.
#include "core/Retornos.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTabela;
class TIndice;
class TChaveEstrangeira;
class TExtras;

// The name of one trigger that the schema must have.
class TTabelaGatilho
{
public:
  TTabelaGatilho(const QString &aTabela, const QString &aGatilho) : fTabela(aTabela), fGatilho(aGatilho) {}
  const QString &Tabela() const { return fTabela; }
  const QString &Gatilho() const { return fGatilho; }

private:
  QString fTabela;
  QString fGatilho;
};

class ISGDB
{
public:
  virtual ~ISGDB() = default;

  virtual TReturnList<QString> ChecaTriggers(const std::vector<std::unique_ptr<TTabelaGatilho>> &lista) = 0;
  virtual TReturnBoolean ZeraVersaoTabela(const QStringList &tabelas) = 0;
  virtual void CriarDB(const QString &nome) = 0;
  virtual void CriarTabela(const TTabela &tabela) = 0;
  virtual void CriarChaveEstrangeira(const TChaveEstrangeira &chave) = 0;
  virtual void ExecutaExtras(const TExtras &extra) = 0;
  virtual void CriarIndice(const TIndice &indice) = 0;
  // Tables whose unique keys were left out because rows already repeat their values.
  virtual QStringList TabelasComRepetidos() const = 0;
  virtual void CriaBackup() = 0;
  virtual void Commit() = 0;
  virtual void Finish() = 0;
  virtual void RefreshTabelasCampos() = 0;
  virtual void RefreshFK() = 0;
  virtual void RefreshIndices() = 0;
  virtual void SetNome(const QString &nome) = 0;
  virtual void SetVersaoBD(int versao) = 0;
  virtual void SetSincronizar(bool sincronizar) = 0;
};

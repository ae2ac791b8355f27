#pragma once
// The bulk actions of one price table: fill it for every product of a group, and change its
// prices or minimum quantities. Each action is one set-based statement with bound values, asked
// first where it changes data, and committed on its own.
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace uGerencialTabelaPrecos {

// The title of the questions and messages.
QString TituloGerencialTabelaPrecos();
// Empty when the margin is accepted, else the message that refuses it.
QString ValidarMargem(Currency margem);

class TGerencialTabelaPrecos
{
public:
  TGerencialTabelaPrecos(const QSqlDatabase &conexao, int idTabela, const QString &nome);

  int IdTabela() const { return fIdTabela; }
  QString Nome() const { return fNome; }
  // "<id> - <name>".
  QString Cabecalho() const;

  // idGrupo 0 means every product ("- Todos"). Each returns false when the operator said No.
  // Adds a row (key from getId("precos"), the product's price) for every product of the group,
  // whatever its status, that has no row in this table yet; then "Tabela de preços gerada com sucesso.".
  bool Gerar(int idGrupo);
  // Each row's price becomes the product's own price.
  bool UsarValorPadrao(int idGrupo);
  // Each row's price becomes the same product's price in table idOrigem; rows without one stay.
  void ImportarDeTabela(int idGrupo, int idOrigem);
  // Each row's price times (1 + margin / 100), the fraction taken with 4 decimals. A refused
  // margin raises EParamError with its message.
  bool AplicarMargem(int idGrupo, Currency margem);
  // Each row's minimum quantity becomes qtde.
  bool AplicarQtdeMinima(int idGrupo, Currency qtde);

private:
  bool Perguntar(const QString &texto) const;
  void Rodar(const QString &sql, int idGrupo, const QVariantMap &valores);

  QSqlDatabase fConexao;
  int fIdTabela;
  QString fNome;
};

} // namespace uGerencialTabelaPrecos

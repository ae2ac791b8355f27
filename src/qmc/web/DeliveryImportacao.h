#pragma once
// The import of one web order into a pending delivery sale: customer, sale, item rows and held
// kitchen tickets, in one transaction of the web delivery manager's own connection. What an order
// is matched against (cities, routes, products, pizza sizes and the delivery slot) is read once,
// when the import is made.
#include "core/Currency.h"
#include "qmc/web/DeliveryWeb.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

class TImportacaoDelivery
{
public:
  enum class TResultado { Importado, Existente, Falhou };

  // conexao: the manager's connection, which outlives the import. A lookup that cannot be read
  // stays empty (the error is logged); an error reading the delivery slot passes.
  explicit TImportacaoDelivery(QSqlDatabase &conexao);

  // One order in one transaction: an order whose sale exists already (same `correlationId` and
  // `tpDeliveryWeb`) is not imported again; a failure rolls back and comes out in erro.
  TResultado ImportarPedido(const ADeliveryWeb &canal, const TOrder &pedido, QString &erro);
  // The qmc row of the deliveries (-1 without one).
  int IdQmc() const { return fIdQmc; }

private:
  struct TProdutoCache
  {
    int64_t idProduto = 0;
    QString nome;
    QString cstICMS;
    bool opcional = false;
  };
  struct TRotaCache
  {
    int32_t idRota = 0;
    QString nome;
    Currency taxa;
  };
  struct TTamanhoCache
  {
    int32_t idTamanho = 0;
    QString nome;
    int32_t fatias = 0;
  };

  void CarregarCaches();
  int64_t InserirCliente(const ADeliveryWeb &canal, const TOrder &pedido, const TRotaCache *rota);

  QSqlDatabase &fConexao;
  QHash<QString, QString> fCidades;      // city name in lower case -> codCidade
  QHash<QString, TRotaCache> fRotasNome; // route name in lower case -> route
  QHash<qint64, TRotaCache> fRotasTaxa;  // fee (raw Currency) -> the first route with it
  QHash<int64_t, TProdutoCache> fProdutos;
  QList<TTamanhoCache> fTamanhos;        // in id order: the first size named in an item wins
  int fIdQmc = -1;
};

#pragma once
// The read side of the orders: class operations that build tables, cards and deliveries, their
// items, advance payments and the small lookups from the database, on one class-level connection.
// Every result is new and the caller's. Loaders commit nothing: a load outside any unit of work
// ends its read with a rollback, one inside an open unit joins it.
#include "data/qmc/DtoQmc.h"
#include "stock/DtoTamanho.h"

#include <QDate>
#include <QSqlDatabase>
#include <cstdint>
#include <memory>

class GerencialQmc
{
public:
  GerencialQmc() = delete;

  // An absent connection raises EPropertyError "Informe um conector." and keeps the previous one.
  static void SetConnector(const QSqlDatabase &conector);
  static QSqlDatabase Connector();

  // Tables (cards) in the order of the occupation map: occupied ones in number order, each
  // followed by those attached to it, then the free ones. id -1: all; otherwise that one and
  // those attached to it.
  static std::unique_ptr<TListaMesasDto> GetMesas(int32_t id);
  static std::unique_ptr<TListaCartoesDto> GetCartoes(int32_t id);
  // One table or card by its QMC id, or one delivery by its sale id (tpDelivery). tpQuarto and
  // tpSemTipo have no order class and are refused with EParamError.
  static std::shared_ptr<TQmcDto> GetQmc(int32_t aId, TTipoQmc Tipo);
  // Items of a table or card and of those attached to it, pizzas rebuilt from their flavour rows.
  static std::unique_ptr<TListaItensDto> GetItensQmc(const TQmcDto &qmc);
  // Receivables of the order's sale (and of its attached orders' sales). Errors pass unwrapped.
  static std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> GetPgtoAntecipado(const TQmcDto &qmc);
  // Highest link number of the sale's items; 0 without items.
  static int16_t GetMaxVinculo(int64_t aId);
  static bool HasQMC(TTipoQmc Tipo);
  // Any sale on a table, card or delivery still "A", "V", "E" or "Z".
  static bool GetQMCEmAberto();
  static std::unique_ptr<uDtoTamanho::TListaTamamhosDto> GetTamanhos();
  // Active flavour products of a size with their slice price in it, by product id.
  static std::unique_ptr<TListaSaboresDto> GetSabores(int32_t idTamanho);

  // Deliveries of the occupation map: one new-delivery entry per delivery slot, then the open
  // orders "A", "E", "P", "V", each in sale order.
  static std::unique_ptr<TListaDeliverysDto> GetDeliverys();
  // Deliveries whose sale date lies in the range (any status), after the new-delivery entries,
  // by sale date-time.
  static std::unique_ptr<TListaDeliverysDto> GetDeliverys(const QDate &aDtInicio, const QDate &aDtFim);
  static std::unique_ptr<TListaItensDto> GetItensDelivery(const TQmcDto &delivery);
  // Reads the order's sale again into the same object; nothing at all for IdVenda -1.
  static void AtualizarDelivery(TDeliveryDto &aDelivery);
  // The next daily delivery number, drawn under a row lock in the caller's transaction (commits
  // nothing: the caller's commit keeps it, a rollback gives it back).
  static int32_t GetSequencialDelivery();
  // The same on a given connection.
  static int32_t GetSequencialDelivery(const QSqlDatabase &conexao);
};

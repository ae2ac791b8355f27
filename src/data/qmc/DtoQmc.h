#pragma once
// The in-memory order kept open on a table, a tab card, a guest room or for delivery (a QMC), as
// every screen, business object and printout sees it, with the arithmetic of its totals. Orders
// are held by shared ownership: a dialog may keep one after the list it came from was reloaded.
// The model does no database work of its own except reading the service-fee setting and letting
// its three persons load themselves on the order's connection.
#include "data/qmc/DtoItem.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "data/dto/Vendas.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>

// The ordinal is what column `qmc.tipo` holds.
enum TTipoQmc { tpMesa, tpCartao, tpQuarto, tpDelivery, tpSemTipo };

enum TSituacaoQmc {
  sqReservado,
  sqOcupado,
  sqCancelado,
  sqAnexado,
  sqFinalizado,
  sqEntregar,
  sqConferencia,
  sqPendente,
  sqEntregue
};

// Delivery kinds of an order (`TipoDelivery`, one unsigned byte).
namespace TipoDeliveryQmc {
constexpr uint8_t ComerAqui = 0;
constexpr uint8_t ParaLevar = 1;
constexpr uint8_t Entregar = 2;
// The value after Clear; a stored -1 reads as this too.
constexpr uint8_t Nenhum = 255;
} // namespace TipoDeliveryQmc

// Web channel of a delivery (`TpDeliveryWeb`).
namespace CanalDeliveryWeb {
constexpr int32_t DoisMe = 0;
constexpr int32_t Ifood = 1;
constexpr int32_t Manual = -1;
} // namespace CanalDeliveryWeb

// "Reservado", "Ocupado", ... "Conferência" ...
QString SituacaoQmcToString(TSituacaoQmc s);
QString TipoQmcToString(TTipoQmc t);
// The sale status letter (exact, whole text) as a situation; unknown letters and the empty text
// give sqReservado.
TSituacaoQmc StatusVendaToSituacaoQmc(const QString &status);
// "2 Me" for 0, "Ifood" for 1, "Manual" otherwise.
QString TipoDeliveryWebToString(int32_t TpDeliveryWeb);

class TQmcDto;

// Orders of a loader's result, owned by the list (and by whoever else holds them).
class TListaQmcDto : public TListaRemoveAll<TQmcDto>
{
public:
  // The ids in list order joined by ", ".
  QString ToString() const;
};

// Orders of the same result list referred to, not owned: an entry whose order was released
// reads nullptr.
class TListaQmcRefDto
{
public:
  qsizetype Count() const { return fItens.size(); }
  std::shared_ptr<TQmcDto> Objects(qsizetype Index) const;
  qsizetype Add(const std::shared_ptr<TQmcDto> &Obj);
  void RemoveAll() { fItens.clear(); }
  [[noreturn]] void Clear();
  // The ids of the orders still held, in list order, joined by ", ".
  QString ToString() const;

private:
  QList<std::weak_ptr<TQmcDto>> fItens;
};

class TQmcDto
{
public:
  explicit TQmcDto(const QSqlDatabase &aConector);
  virtual ~TQmcDto();
  TQmcDto(const TQmcDto &) = delete;
  TQmcDto &operator=(const TQmcDto &) = delete;

  // Every field back to its default, except the connection and the item list; the persons are
  // cleared in place and the advance payments released.
  virtual void Clear();
  // Without items, the stored subtotal; otherwise the options, flavour options and own subtotal of
  // the items not cancelled (only those with CobrarTaxaServico unless completo).
  virtual Currency GetSubTotal(bool completo) const;
  virtual Currency GetTotal(bool IncluirTaxaServico) const;

  const QSqlDatabase &Conector() const { return fConector; }

  VZ_PROPRIEDADE(QDateTime, DhFim, DataHoraZero())
  VZ_PROPRIEDADE(QDateTime, DhInicio, DataHoraZero())
  VZ_PROPRIEDADE(QString, Codigo, {})
  VZ_PROPRIEDADE(int32_t, Id, -1)
  VZ_PROPRIEDADE(TTipoQmc, Tipo, tpSemTipo)
  // Id of the base order as text; empty when not attached.
  VZ_PROPRIEDADE(QString, AnexadoA, {})
  VZ_PROPRIEDADE(TSituacaoQmc, Situacao, sqReservado)
  VZ_PROPRIEDADE(int64_t, IdVenda, -1)
  VZ_PROPRIEDADE(int32_t, SeqDelivery, -1)
  // A delivery slot without sale yet.
  VZ_PROPRIEDADE(bool, DeliveryZero, false)
  VZ_PROPRIEDADE(Currency, Troco, {})
  VZ_PROPRIEDADE(uint8_t, TipoDelivery, TipoDeliveryQmc::Nenhum)
  VZ_PROPRIEDADE(QString, Obs, {})
  VZ_PROPRIEDADE(QString, CodFormaPg, {})
  VZ_PROPRIEDADE(QString, NomeFormaPg, {})
  VZ_PROPRIEDADE(QString, ObsCancel, {})

public:
  TPessoaDto &Cliente() const { return *fCliente; }
  TPessoaDto &Atendente() const { return *fAtendente; }
  TPessoaDto &Entregador() const { return *fEntregador; }
  uDtoVenda::TListaPgtoAntecipado &LstPgtoAntecipado() const { return *fLstPgtoAntecipado; }
  void SetLstPgtoAntecipado(std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> lista);
  TListaItensDto &Itens() const { return *fItens; }
  // An absent list raises EParamError "A lista de itens informada está nula." and keeps the old one.
  void SetItens(std::unique_ptr<TListaItensDto> lista);
  // The subtotal stored on the sale, used while the order has no items.
  void SetSubTotal(Currency valor) { fSubTotal = valor; }
  // The order's sale row as its loader read it, every column; all null without a sale (and after
  // Clear). Shared with nobody who changes it.
  const TVendasDto &Venda() const { return *fVenda; }
  void SetVenda(std::shared_ptr<const TVendasDto> venda);

  // Tables and cards: subtotal of the fee-bearing items × the attendant's sale commission ÷ 100
  // when "VRZM"/"CalcularTaxaServico" is 0 or 2 (read each time); deliveries of kind 2: the
  // customer's route fee; otherwise 0.
  Currency GetTaxaServico() const;
  Currency GetTotalAntecipado() const;
  Currency GetTotalDinheiro() const { return GetTotal(true) + fTroco; }
  Currency TotalPor2Pessoas() const { return GetTotal(true) / int64_t(2); }
  Currency TotalPor3Pessoas() const { return GetTotal(true) / int64_t(3); }
  Currency TotalPor4Pessoas() const { return GetTotal(true) / int64_t(4); }
  Currency TotalPor5Pessoas() const { return GetTotal(true) / int64_t(5); }
  // Surcharges of every item, cancelled ones included (option surcharges not counted).
  Currency TotalAcrescimos() const;
  // Discounts of every item and of its options, cancelled items included.
  Currency TotalDescontos() const;
  // At least one item neither cancelled nor transferred.
  bool ItensEmAberto() const;
  // The number text; for a delivery "Novo" without sale, else its delivery number.
  QString Descricao() const;
  QString GetTipoToString() const { return TipoQmcToString(fTipo); }

protected:
  // The base subtotal rule, shared by every kind.
  Currency SubTotalBase(bool completo) const;
  // The base total rule of an order with items.
  Currency TotalItens() const;

private:
  QSqlDatabase fConector;
  Currency fSubTotal;
  std::unique_ptr<TPessoaDto> fCliente;
  std::unique_ptr<TPessoaDto> fAtendente;
  std::unique_ptr<TPessoaDto> fEntregador;
  std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> fLstPgtoAntecipado;
  std::unique_ptr<TListaItensDto> fItens;
  std::shared_ptr<const TVendasDto> fVenda;
};

// What tables and cards share: the orders attached to them and the base they are attached to.
class TQmcAnexavelDto : public TQmcDto
{
public:
  explicit TQmcAnexavelDto(const QSqlDatabase &aConector);

  // Without items: the base subtotal plus the complete subtotal of every attached order.
  Currency GetSubTotal(bool completo) const override;
  // Complete subtotal − discounts + surcharges − advance payments (+ the fee when asked).
  Currency GetTotal(bool IncluirTaxaServico) const override;

  // Orders attached to this one (references into the loader's list).
  TListaQmcRefDto &ListaAnexados() const { return *fLstQmc; }
  // The base this order is attached to; the own empty placeholder until a loader sets the base
  // (or after the base was released).
  std::shared_ptr<TQmcDto> AnexadoQmc() const;
  void SetAnexadoQmc(const std::shared_ptr<TQmcDto> &base) { fAnexadoQmc = base; }

private:
  std::unique_ptr<TListaQmcRefDto> fLstQmc;
  std::shared_ptr<TQmcDto> fPlaceholder;
  std::weak_ptr<TQmcDto> fAnexadoQmc;
};

class TMesaDto : public TQmcAnexavelDto
{
public:
  using TQmcAnexavelDto::TQmcAnexavelDto;
};

class TCartaoDto : public TQmcAnexavelDto
{
public:
  using TQmcAnexavelDto::TQmcAnexavelDto;
};

class TDeliveryDto : public TQmcDto
{
public:
  explicit TDeliveryDto(const QSqlDatabase &aConector);
  void Clear() override;

  // Five lines joined by a carriage return alone: sale and date, customer, attendant, phones, state.
  QString ToString() const;

  // The order's id at the food-ordering platform.
  VZ_PROPRIEDADE(QString, CorrelationId, {})
  VZ_PROPRIEDADE(int32_t, TpDeliveryWeb, CanalDeliveryWeb::Manual)
};

class TListaMesasDto : public TListaRemoveAll<TMesaDto>
{
};

class TListaCartoesDto : public TListaRemoveAll<TCartaoDto>
{
};

class TListaDeliverysDto : public TListaObjetos<TDeliveryDto>
{
};

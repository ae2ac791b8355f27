#pragma once
// The lines of an order: items with their options, pizza flavours and product prices, one owning
// list per element type. Plain in-memory objects: no database work.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "core/Currency.h"
#include "core/Datas.h"
#include "foundation/TiposVenda.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

// Holds one owned list and copies it deeply with its Clone.
template <typename L>
class TListaPropria
{
public:
  TListaPropria() : fLista(std::make_unique<L>()) {}
  TListaPropria(const TListaPropria &o) : fLista(o.fLista->Clone()) {}
  TListaPropria &operator=(const TListaPropria &o)
  {
    if (this != &o)
      fLista = o.fLista->Clone();
    return *this;
  }
  L &operator*() const { return *fLista; }
  L *operator->() const { return fLista.get(); }

private:
  std::unique_ptr<L> fLista;
};

// An option of an item or of a pizza flavour.
class TOpcionalDto
{
public:
  std::unique_ptr<TOpcionalDto> Clone() const { return std::make_unique<TOpcionalDto>(*this); }

  // Item number of the option's own row.
  VZ_PROPRIEDADE(int32_t, IdItem, 0)
  VZ_PROPRIEDADE(int64_t, IdProduto, 0)
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(int32_t, Qtde, 0)
  // Unit price.
  VZ_PROPRIEDADE(Currency, Valor, {})
  // Chosen (loaded options always are).
  VZ_PROPRIEDADE(bool, Checked, false)
  VZ_PROPRIEDADE(Currency, Desconto, {})
  VZ_PROPRIEDADE(Currency, Acrescimo, {})

public:
  Currency GetSubTotal() const { return fValor * int64_t(fQtde); }
  Currency GetTotal() const { return GetSubTotal() - fDesconto + fAcrescimo; }
  // Percent of the subtotal, three decimals; 0 on a zero subtotal.
  Currency GetPAcrescimoTotal() const;
  Currency GetPDescontoTotal() const;
};

class TListaOpcionaisDto : public TListaObjetos<TOpcionalDto>
{
public:
  void Clear() { ClearInterno(); }
  // A new list with a copy of every option in order.
  std::unique_ptr<TListaOpcionaisDto> Clone() const;
};

// One flavour of a pizza.
class TSaborDto
{
public:
  std::unique_ptr<TSaborDto> Clone() const { return std::make_unique<TSaborDto>(*this); }

  // Product id of the flavour.
  VZ_PROPRIEDADE(int64_t, ID, -1)
  VZ_PROPRIEDADE(QString, Nome, {})
  // Price of one slice of this flavour.
  VZ_PROPRIEDADE(Currency, Valor, {})
  VZ_PROPRIEDADE(int32_t, QtdeFatias, 0)
  VZ_PROPRIEDADE(QString, Obs, {})

public:
  TListaOpcionaisDto &Opcionais() const { return *fLstOpc; }
  // Sum of the options' unit prices (their quantities, discounts and surcharges are not applied).
  Currency ValorOpcionais() const;

private:
  TListaPropria<TListaOpcionaisDto> fLstOpc;
};

class TListaSaboresDto : public TListaRemoveAll<TSaborDto>
{
public:
  std::unique_ptr<TListaSaboresDto> Clone() const;
};

// One price of a product in a price table.
class TPrecoDto
{
public:
  TPrecoDto() { Clear(); }
  void Clear() { fPComissao = fValor = Currency(); fDescricao.clear(); fID = fQtde = 0; fNome.clear(); }
  // Every field, Valor through its rounding reader.
  std::unique_ptr<TPrecoDto> Clone() const;

  VZ_PROPRIEDADE(Currency, PComissao, {})
  VZ_PROPRIEDADE(QString, Descricao, {})
  // Price table id.
  VZ_PROPRIEDADE(int32_t, ID, 0)
  VZ_PROPRIEDADE(QString, Nome, {})

public:
  // Minimum quantity for this price.
  int32_t QtdeMinima() const { return fQtde; }
  void SetQtdeMinima(int32_t v) { fQtde = v; }
  // The stored value rounded to three decimals; the writer stores the value unchanged.
  Currency Valor() const;
  void SetValor(Currency v) { fValor = v; }

private:
  int32_t fQtde = 0;
  Currency fValor;
};

class TListaPrecosDto : public TListaObjetos<TPrecoDto>
{
public:
  void Clear() { ClearInterno(); }
  std::unique_ptr<TListaPrecosDto> Clone() const;
};

class TListaItensDto;

// One line of an order.
class TItemDto
{
public:
  TItemDto() = default;
  // Every field but IdQmc, IdItem, IdTamanho and Opcional, which keep their defaults; the lists
  // deep-copied.
  std::unique_ptr<TItemDto> Clone() const;

  // Writers refuse values below zero with EParamError and keep the old value.
  Currency PerAcrescimo() const { return fPerAcrescimo; }
  void SetPerAcrescimo(Currency v);
  Currency ValAcrescimo() const { return fValAcrescimo; }
  void SetValAcrescimo(Currency v);
  Currency PerDesconto() const { return fPerDesconto; }
  void SetPerDesconto(Currency v);
  Currency ValDesconto() const { return fValDesconto; }
  void SetValDesconto(Currency v);

  VZ_PROPRIEDADE(int64_t, IdVenda, 0)
  VZ_PROPRIEDADE(int32_t, IdQmc, 0)
  // Display position, 1-based after loading.
  VZ_PROPRIEDADE(int32_t, Ordem, -1)
  // Link number shared by an item and the option rows stored for it.
  VZ_PROPRIEDADE(int16_t, Vinculo, 0)
  VZ_PROPRIEDADE(int32_t, IdItem, 0)
  // Shared by the flavour rows of one pizza; 0 for any other item.
  VZ_PROPRIEDADE(int32_t, IdPizza, 0)
  VZ_PROPRIEDADE(int32_t, IdTamanho, 0)
  VZ_PROPRIEDADE(QString, Obs, {})
  // The item's own product is an option product.
  VZ_PROPRIEDADE(bool, Opcional, false)
  VZ_PROPRIEDADE(bool, Cancelado, false)
  VZ_PROPRIEDADE(QDateTime, DataHora, DataHoraZero())
  VZ_PROPRIEDADE(Currency, ValorUn, {})
  VZ_PROPRIEDADE(Currency, Quantidade, {})
  VZ_PROPRIEDADE(QString, Un, {})
  VZ_PROPRIEDADE(QString, Manufatura, {})
  VZ_PROPRIEDADE(Currency, PercentRedICMSST, {})
  VZ_PROPRIEDADE(Currency, ValorCusto, {})
  VZ_PROPRIEDADE(QString, CstICMS, {})
  VZ_PROPRIEDADE(Currency, PercentPIS, {})
  VZ_PROPRIEDADE(Currency, PercentCOFINS, {})
  VZ_PROPRIEDADE(QString, IAT, {})
  VZ_PROPRIEDADE(Currency, Estoque, {})
  VZ_PROPRIEDADE(Currency, PercentRedICMS, {})
  VZ_PROPRIEDADE(Currency, PercentIBPTax, {})
  VZ_PROPRIEDADE(bool, ControleNumSerie, false)
  VZ_PROPRIEDADE(int64_t, IdProduto, 0)
  VZ_PROPRIEDADE(int32_t, IdGrupo, 0)
  VZ_PROPRIEDADE(QString, CstPIS, {})
  VZ_PROPRIEDADE(Currency, valorCompra, {})
  VZ_PROPRIEDADE(Currency, PercentICMSST, {})
  VZ_PROPRIEDADE(QString, Ncm, {})
  VZ_PROPRIEDADE(Currency, PercentIPI, {})
  VZ_PROPRIEDADE(QString, CstCOFINS, {})
  VZ_PROPRIEDADE(Currency, valorAquisicao, {})
  VZ_PROPRIEDADE(QString, Referencia, {})
  VZ_PROPRIEDADE(QString, CstIPI, {})
  // Name as printed; for a pizza "PIZZA " and the size name.
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(TTipoGrupo, Tipo, tgProduto)
  VZ_PROPRIEDADE(Currency, PercentICMS, {})
  VZ_PROPRIEDADE(int64_t, IdEstoque, 0)
  VZ_PROPRIEDADE(Currency, PercentAgrICMSST, {})
  // The item counts for the service fee.
  VZ_PROPRIEDADE(bool, CobrarTaxaServico, true)
  VZ_PROPRIEDADE(int32_t, IdVendedor, 0)
  VZ_PROPRIEDADE(Currency, PComissaoVendedor, {})
  // Sale the item was transferred from; 0 none.
  VZ_PROPRIEDADE(int64_t, IdVendaOrigem, 0)
  VZ_PROPRIEDADE(bool, Transferido, false)
  // Quantity returned so far.
  VZ_PROPRIEDADE(Currency, QuantidadeCancelada, {})
  VZ_PROPRIEDADE(int32_t, IdTabelaPreco, 0)

public:
  TListaOpcionaisDto &Opcionais() const { return *fLstOpc; }
  TListaPrecosDto &ListaPrecos() const { return *fLstPrecos; }
  TListaSaboresDto &Sabores() const { return *fLstSabores; }

  // 0 when cancelled, else quantity × unit price rounded to two decimals.
  Currency GetSubTotal() const;
  // 0 when cancelled; else the subtotal, with surcharge less discount unless SemAcresDesc, plus
  // the options when IncluirOpcional.
  Currency GetTotal(bool SemAcresDesc, bool IncluirOpcional) const;
  // Sum of the options' totals.
  Currency ValorOpcionais() const;
  // Surcharge (discount) value over the subtotal × 100, three decimals; 0 on a zero subtotal.
  Currency GetPAcrescimoTotal() const;
  Currency GetPDescontoTotal() const;

private:
  Currency fPerAcrescimo;
  Currency fValAcrescimo;
  Currency fPerDesconto;
  Currency fValDesconto;
  TListaPropria<TListaOpcionaisDto> fLstOpc;
  TListaPropria<TListaPrecosDto> fLstPrecos;
  TListaPropria<TListaSaboresDto> fLstSabores;
};

class TListaItensDto : public TListaRemoveAll<TItemDto>
{
public:
  std::unique_ptr<TListaItensDto> Clone() const;
  // The grouped view of the pre-bills: sorts this list by product, builds one line per run of a
  // product (quantities summed, every other value of the run's first item) and one per pizza,
  // numbered in Ordem, skipping cancelled items, then sorts this list by Ordem again. The caller
  // owns the new list.
  std::unique_ptr<TListaItensDto> GroupBy();
};

// Percent of a base, three decimals; 0 on a zero base.
Currency PercentualDe(Currency valor, Currency base);

#pragma once
// The sale's amounts and lines: the sale model (through TVendaBlo), its items and people, the
// spreading of surcharges, discounts, the service fee and interest over the items, the sales-plan
// arithmetic, the payment lines with the change taken out of them, and the flags the screens set.
// Nothing here touches the database except through the sale's persistence object.
#include "core/Retornos.h"
#include "core/Currency.h"
#include "foundation/TipoComissao.h"
#include "data/qmc/DtoVenda.h"
#include "data/DtoFormaPgto.h"

#include <QSqlDatabase>
#include <cstdint>
#include <memory>

namespace vendas {

class TVendaBlo;

// VendaBalcao: payment lines from the payment dialog; Pedidos: from the sales plan, and every item
// or amount change recomputes the plan.
enum class TModoVenda { VendaBalcao, Pedidos, Mobile };

class TValoresVenda
{
public:
  // Creates the sale's persistence object on the connection (not owned).
  TValoresVenda(const QSqlDatabase &aConector, TModoVenda pTipoVenda);
  ~TValoresVenda();
  TValoresVenda(const TValoresVenda &) = delete;
  TValoresVenda &operator=(const TValoresVenda &) = delete;

  // Empty sale, no change, no service fee, commission mode Normal, no courier, the five flags
  // false; an existing payment list emptied, not replaced.
  void Clear();
  // A new empty payment list of this sale's own becomes the current one.
  void NovaListaPropria();
  // The stored sale read into the model; true when it has an id above 0.
  bool SelecionarVenda(int64_t id);
  // Mode Pedidos: a new list for the plan's payment lines becomes the current one.
  TListaFormaPgto *NovaListaPlano();

  TReturnInteger AddItem(std::shared_ptr<uDtoVenda::TItemVendaDto> item);
  void EditarItem(std::shared_ptr<uDtoVenda::TItemVendaDto> item);
  int DeletarItem(const uDtoVenda::TItemVendaDto *item);
  void CancelItem(const uDtoVenda::TItemVendaDto *item);
  void LimparItensDeletados();

  void SetCliente(int32_t id);
  void SetVendedor(int32_t id);
  void SetTaxaServico(bool TaxaServico) { bTaxaServico = TaxaServico; }
  void SetTipoComissao(TTipoComissao TipoComissao) { fTipoComissao = TipoComissao; }
  void SetEntregador(int32_t id);

  void SetValAcrescimo(Currency valor, bool Zerar);
  void SetValDesconto(Currency valor, bool Zerar);
  void SetPerAcrescimo(Currency valor, bool Zerar);
  void SetPerDesconto(Currency valor, bool Zerar);
  void SetComissaoTaxa(Currency valor);
  void RatearJuros(Currency valor);

  void SetEntrada(Currency valor);
  void SetPlanoVenda(uDtoVenda::TPlanoVendasDto *plano);
  void CalcularPlanoVenda(bool RecalcularEntrada);
  void SetPagamento(TListaFormaPgto *lst);

  // No sale model: EPropertyError "Selecione uma venda.".
  void ChecarVenda() const;
  // No item: EParamError "O items está em branco.".
  void ChecarItem(const uDtoVenda::TItemVendaDto *item) const;

  const QSqlDatabase &Conector() const { return fConector; }
  uDtoVenda::TVendaDto *GetDados() const;
  TVendaBlo *GetVendaBlo() const { return fVendaBlo.get(); }
  TListaFormaPgto *GetListaFormaPgto() const { return fLstFormaPgto; }
  TLinhasFormaPgto &LinhasProprias() { return fLinhasProprias; }
  Currency GetTroco() const { return fVTroco; }
  int GetLinhaTroco() const;
  Currency GetTrocoLinha(qsizetype Index) const { return Index < fTrocoLinhas.size() ? fTrocoLinhas.at(Index) : Currency(); }
  bool GetVFPe() const;
  // The sum of the values of all payment lines.
  Currency GetValorPago() const;

  TModoVenda TipoVenda() const { return fTipoVenda; }
  bool TaxaServico() const { return bTaxaServico; }
  TTipoComissao TipoComissao() const { return fTipoComissao; }
  int32_t IdEntregador() const { return fIdEntregador; }
  bool AcrescimoMaior() const { return fAcrescimoMaior; }
  void SetAcrescimoMaior(bool v) { fAcrescimoMaior = v; }
  bool DescontoMaior() const { return fDescontoMaior; }
  void SetDescontoMaior(bool v) { fDescontoMaior = v; }
  bool EntradaMenor() const { return fEntradaMenor; }
  void SetEntradaMenor(bool v) { fEntradaMenor = v; }
  bool PagamentoParcial() const { return fPagamentoParcial; }
  void SetPagamentoParcial(bool v) { fPagamentoParcial = v; }
  bool RegistroAlterado() const { return fRegistroAlterado; }
  // The closing clears it once the sale is stored.
  void SetRegistroAlterado(bool v) { fRegistroAlterado = v; }

private:
  enum class TRateio { ValAcrescimo, ValDesconto, PerAcrescimo, PerDesconto, ComissaoTaxa, Juros };
  void Ratear(TRateio tipo, Currency valor, bool Zerar);
  void AposItem();

  QSqlDatabase fConector;
  std::unique_ptr<TVendaBlo> fVendaBlo;
  // The current payment list: the own one, the plan's, or the caller's from SetPagamento.
  TListaFormaPgto *fLstFormaPgto = nullptr;
  std::unique_ptr<TListaFormaPgto> fLstPropria;
  TLinhasFormaPgto fLinhasProprias;
  // The plan's payment lines of the closing of an order.
  std::unique_ptr<TListaFormaPgto> fLstPlano;
  Currency fVTroco;
  QList<Currency> fTrocoLinhas;
  bool bTaxaServico = false;
  TTipoComissao fTipoComissao = TTipoComissao::Normal;
  int32_t fIdEntregador = 0;
  bool fAcrescimoMaior = false;
  bool fDescontoMaior = false;
  bool fEntradaMenor = false;
  bool fPagamentoParcial = false;
  bool fRegistroAlterado = false;
  TModoVenda fTipoVenda;
};

} // namespace vendas

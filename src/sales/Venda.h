#pragma once
// The one object through which a screen builds, prices, saves and closes a sale. The work is done
// by its parts, each in its own file:
//   TValoresVenda (ValoresVenda.h)          the sale model, its items, amounts, payment lines and change
//   TFinalizacaoVenda (FinalizacaoVenda.h)  the closing unit of work: stored sale, movement, service
//                                           document, CF-e data, postings
//   TComissaoVenda (ComissaoVenda.h)        the commissions and the accounts of the payment lines
//   TEstoqueVenda (EstoqueVenda.h)          the stock check
//   TImpressaoVenda (ImpressaoVenda.h)      the receipts and vouchers
// This header keeps the whole interface the screens and tests use. Nothing here touches the
// database except through the persistence objects, and nothing commits.
#include "sales/ComissaoVenda.h"
#include "sales/EstoqueVenda.h"
#include "sales/FinalizacaoVenda.h"
#include "sales/ImpressaoVenda.h"
#include "sales/ValoresVenda.h"

#include <QSqlDatabase>
#include <memory>

namespace vendas {

class TVenda
{
public:
  // Creates the persistence objects on the connection (not owned), then Clear.
  TVenda(const QSqlDatabase &aConector, TModoVenda pTipoVenda);
  virtual ~TVenda();
  TVenda(const TVenda &) = delete;
  TVenda &operator=(const TVenda &) = delete;

  // The item's IdItem becomes the largest of the sale (cancelled ones included) plus 1, its
  // DtInclusao today; appended; Value its index. No item: EParamError "O items está em branco.".
  virtual TReturnInteger AddItem(std::shared_ptr<uDtoVenda::TItemVendaDto> item);
  // Clear, then the stored sale; true when it has an id above 0.
  virtual bool SelectVenda(int64_t id);
  // Empty sale, no change, no movement or document ids, no service fee, commission mode Normal,
  // no courier, the five flags false; an existing payment list emptied, not replaced.
  virtual void Clear();

  // Clear, then a new empty payment list of this sale's own. Always true.
  bool NewVenda();
  // Replaces the sale's item with the same IdItem by item, at the same position; the old number is
  // remembered for deletion as DeletarItem does. Nothing happens when no item has that number.
  void EditarItem(std::shared_ptr<uDtoVenda::TItemVendaDto> item);
  // Removes the item (the list lets it go); on a stored sale an item number above 0 is remembered
  // for deletion. Returns the index it had, -1 when it was not in the list.
  int DeletarItem(const uDtoVenda::TItemVendaDto *item);
  // The sale's item with the same IdItem becomes cancelled ("S"); it stays in the list.
  void CancelItem(const uDtoVenda::TItemVendaDto *item);
  void LimparItensDeletados();

  // A negative id raises EParamError; 0 leaves no person.
  void SetCliente(int32_t id);
  void SetVendedor(int32_t id);
  void SetTaxaServico(bool TaxaServico) { fValores.SetTaxaServico(TaxaServico); }
  void SetTipoComissao(TTipoComissao TipoComissao) { fValores.SetTipoComissao(TipoComissao); }
  // Kept only while the sale carries a service fee.
  void SetEntregador(int32_t id);

  // Spread an amount (or a percentage of the items) over the items. Zerar: the shares at three
  // decimals, the items' own surcharges, discounts and fee shares cleared first.
  void SetValAcrescimo(Currency valor, bool Zerar);
  void SetValDesconto(Currency valor, bool Zerar);
  void SetPerAcrescimo(Currency valor, bool Zerar);
  void SetPerDesconto(Currency valor, bool Zerar);
  // Only with a service fee: the value becomes the sale's Comissao and is spread as fee shares.
  void SetComissaoTaxa(Currency valor);
  // The interest spread over the items (the finalisation of an order calls it).
  void RatearJuros(Currency valor);

  // VEntrada := valor to 2 decimals; Entrada "S" unless 0; in mode Pedidos the plan recomputed.
  void SetEntrada(Currency valor);
  // The plan is referred to, not copied: the caller keeps it alive while the sale holds it.
  void SetPlanoVenda(uDtoVenda::TPlanoVendasDto *plano);
  void CalcularPlanoVenda(bool RecalcularEntrada);
  // Checks the lines against the sale total and takes the change out of one line; the list is
  // referred to, not copied, and must outlive the finalisation.
  void SetPagamento(TListaFormaPgto *lst);

  uDtoVenda::TVendaDto *GetDados() const;
  TVendaBlo *GetVendaBlo() const { return fValores.GetVendaBlo(); }
  movimentos::TMovimentacaoBlo *GetMovimentancaoBlo() const { return fFinalizacao.GetMovimentacaoBlo(); }
  TServicoBlo *GetServicoBlo() const { return fFinalizacao.GetServicoBlo(); }
  sat::TSATDto *GetSAT() const { return fFinalizacao.GetSAT(); }
  TListaFormaPgto *GetListaFormaPgto() const { return fValores.GetListaFormaPgto(); }
  // Keeps the lines this sale makes itself (a sales plan's lines).
  TLinhasFormaPgto &LinhasProprias() { return fValores.LinhasProprias(); }
  int64_t GetIdMovimentacao() const { return fFinalizacao.GetIdMovimentacao(); }
  int32_t GetIdServico() const { return fFinalizacao.GetIdServico(); }
  Currency GetTroco() const { return fValores.GetTroco(); }
  // The first payment line the change was taken from (its index in the payment list), -1 when none.
  int GetLinhaTroco() const;
  // What the change took from the line at Index of the payment list: the receipt prints it back.
  Currency GetTrocoLinha(qsizetype Index) const { return fValores.GetTrocoLinha(Index); }
  // Some line with a value other than 0 carries a payment id.
  bool GetVFPe() const;

  // Closing. None of these commits or rolls back: they run in the caller's unit of work
  // (TTransacao), and after any error result the caller rolls the whole unit back.
  // Stores the closed sale and, except for a CF-e (which the caller sends first and then passes to
  // Finalizar), writes its documents and postings through Finalizar. A partial payment only posts
  // its payment lines with origin "VEN".
  TReturnBoolean PreFinalizar(TTipoEmissaoDocumento TipoEmissao);
  // The same closing as a trial, for the caller to roll back: the sale is left as before it, so that
  // what would refuse the sale is known before any payment is charged.
  TReturnBoolean EnsaiarPreFinalizar(TTipoEmissaoDocumento TipoEmissao);
  // The movement and/or service document, the postings, the commission rows and the loyalty points.
  TReturnBoolean Finalizar(TTipoEmissaoDocumento TipoEmissao);
  // Saves the open sale with its commission amounts.
  TReturnBoolean Gravar();
  // The stored sale, its written movement and service document and their accounts cancelled.
  void CancelarVenda();
  // Mode Pedidos: the payment lines made from the sales plan. A plan payment type without a
  // template fails with "Tipo de pagamento <code> do plano de vendas não cadastrado.".
  TReturnBoolean GerarLstFormaPgto();
  // Appends the cash box, operator, seller and typed customer to the observation; a second call
  // rebuilds the block instead of appending it again.
  void GerarOBS();
  bool CriarMovimentacao() const;
  bool CriarServico() const;

  // Commissions and postings.
  void CalcularComissao();
  void RatearComissao();
  TReturnInt64 LancarContas(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean LancarComissaoTerceiros(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean LancarRT(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean GravarComissaoMesa(int64_t idConta);
  TReturnBoolean GravarComissaoItem(int64_t idConta);
  TReturnBoolean GravarComissaoCompartilhada(int64_t idConta);
  TReturnBoolean VincularContas(financeiro::TTipoOrigem origem, int64_t idOrigem);

  // Whether the sale fits the stock (reads only).
  TReturnBoolean VerificarEstoque();
  // Printing through the receipt-printer driver of the station (nothing with maker code 3).
  // The sale receipt; the tendered amounts print from a copy, the change added back to the line
  // it was taken from.
  void Imprimir();
  // One voucher per whole unit of each item.
  void ImprimirPreVenda();
  // One promissory note for the sale's own instalments.
  void ImprimirPromissoria();
  // One exchange coupon (receipt lines, or a page for the page printers).
  void ImprimirTroca();
  // The TEF receipt of that control number; on failure the operator may give up (Value true).
  TReturnBoolean ImprimirTEF(const QString &NumeroControle);
  void ReimprimirTEF();
  // Cancels a card payment through the TEF driver (an empty control number: the one the TEF
  // client asks for) and prints its receipt; true when the driver cancelled it.
  bool CancelarTEF(const QString &NumeroControle = QString());

  // The per-place stock statement for that many bound product ids: one row per product and place
  // (product id, name, kind, place, stock; place NULL for a product without place rows).
  static QString SqlEstoquePorLocal(int produtos);

  TModoVenda TipoVenda() const { return fValores.TipoVenda(); }
  bool TaxaServico() const { return fValores.TaxaServico(); }
  TTipoComissao TipoComissao() const { return fValores.TipoComissao(); }
  int32_t IdEntregador() const { return fValores.IdEntregador(); }
  bool AcrescimoMaior() const { return fValores.AcrescimoMaior(); }
  void SetAcrescimoMaior(bool v) { fValores.SetAcrescimoMaior(v); }
  bool DescontoMaior() const { return fValores.DescontoMaior(); }
  void SetDescontoMaior(bool v) { fValores.SetDescontoMaior(v); }
  bool EntradaMenor() const { return fValores.EntradaMenor(); }
  void SetEntradaMenor(bool v) { fValores.SetEntradaMenor(v); }
  bool PagamentoParcial() const { return fValores.PagamentoParcial(); }
  void SetPagamentoParcial(bool v) { fValores.SetPagamentoParcial(v); }
  bool RegistroAlterado() const { return fValores.RegistroAlterado(); }

private:
  // Declared in the order they are built: the parts refer to the sale's amounts and lines.
  TValoresVenda fValores;
  TComissaoVenda fComissao;
  TEstoqueVenda fEstoque;
  TImpressaoVenda fImpressao;
  TFinalizacaoVenda fFinalizacao;
};

} // namespace vendas

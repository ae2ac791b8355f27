#pragma once
// One sale while it is finalised: the header, its items, its sales plan and the payments already
// taken for it, with their arithmetic. Not bound to table columns: the sale engine's persistence
// fills them. The sale-item record here is not the table object of `itens_vendas` of the same name.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "data/dto/TipoPg.h"
#include "data/dto/Vendas.h"
#include "core/Currency.h"
#include "core/Datas.h"
#include "foundation/TiposVenda.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class TPessoaDto;

namespace uDtoVenda {

class TItemVendaDto
{
public:
  // A cleared item; novo changes nothing.
  explicit TItemVendaDto(bool novo = false);
  void Clear() { *this = TItemVendaDto(); }

  VZ_PROPRIEDADE(int64_t, IdVenda, 0)
  VZ_PROPRIEDADE(int32_t, IdItem, 0)
  VZ_PROPRIEDADE(int64_t, IdProduto, 0)
  VZ_PROPRIEDADE(int32_t, IdEstoque, 0)
  VZ_PROPRIEDADE(int64_t, IdGrade, 0)
  VZ_PROPRIEDADE(QString, Grade, {})
  VZ_PROPRIEDADE(int32_t, IdTamanho, 0)
  VZ_PROPRIEDADE(int32_t, IdTabelaPreco, 0)
  VZ_PROPRIEDADE(int32_t, IdVendedor, 0)
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(QString, Obs, {})
  VZ_PROPRIEDADE(QString, Un, {})
  // Kind letter of the product group ("C" fuel truncates the subtotal).
  VZ_PROPRIEDADE(QString, Tipo, {})
  VZ_PROPRIEDADE(Currency, Qtde, {})
  VZ_PROPRIEDADE(Currency, ValUn, {})
  VZ_PROPRIEDADE(Currency, CustoUn, {})
  VZ_PROPRIEDADE(Currency, VAquisicao, {})
  VZ_PROPRIEDADE(Currency, PAcrescimo, {})
  VZ_PROPRIEDADE(Currency, VAcrescimo, {})
  VZ_PROPRIEDADE(Currency, PDesconto, {})
  VZ_PROPRIEDADE(Currency, VDesconto, {})
  VZ_PROPRIEDADE(Currency, VAcrRateio, {})
  VZ_PROPRIEDADE(Currency, VDesRateio, {})
  VZ_PROPRIEDADE(Currency, VTaxaRateio, {})
  VZ_PROPRIEDADE(Currency, VJuros, {})
  VZ_PROPRIEDADE(Currency, VComissao3, {})
  VZ_PROPRIEDADE(Currency, VDescontoScann, {})
  VZ_PROPRIEDADE(Currency, PComissaoVendedor, {})
  VZ_PROPRIEDADE(Currency, PComissaoGrupoProdutos, {})
  VZ_PROPRIEDADE(Currency, PComissaoTabelaPreco, {})
  VZ_PROPRIEDADE(Currency, PICMS, {})
  VZ_PROPRIEDADE(QString, CstICMS, {})
  VZ_PROPRIEDADE(Currency, PesoBruto, {})
  VZ_PROPRIEDADE(Currency, PesoLiquido, {})
  VZ_PROPRIEDADE(Currency, QtdeM2, {})
  VZ_PROPRIEDADE(Currency, AlturaM2, {})
  VZ_PROPRIEDADE(Currency, LarguraM2, {})
  VZ_PROPRIEDADE(bool, CobrarTaxaServico, true)
  // "N" not cancelled; any other text counts as cancelled.
  VZ_PROPRIEDADE(QString, Cancelado, QStringLiteral("N"))
  VZ_PROPRIEDADE(QString, Promocional, QStringLiteral("N"))
  VZ_PROPRIEDADE(QString, AplicadoScann, QStringLiteral("N"))
  VZ_PROPRIEDADE(QDate, DtInclusao, DataZero())
  VZ_PROPRIEDADE(QString, Lote, {})
  VZ_PROPRIEDADE(Currency, ValSubsidio, {})
  VZ_PROPRIEDADE(int32_t, ClasseTerapeutica, 0)
  VZ_PROPRIEDADE(bool, UsoProlongado, false)
  VZ_PROPRIEDADE(QString, RegistroMSMedicamento, {})

public:
  bool NaoCancelado() const { return fCancelado == u"N"; }
  Currency GetValUn(bool Comissao3) const;
  // Unit price times quantity to two decimals: truncated for kind "C", rounded otherwise.
  Currency GetSubTotal(bool pComissao3) const;
  Currency GetVEntrada(bool pComissao3) const { return GetSubTotal(pComissao3); }
  Currency GetVAcrescimoTotal() const;
  Currency GetVDescontoTotal() const;
  Currency GetTotal(bool pComissao3) const;
  // Percent of the subtotal with commission 3, three decimals; 0 on a zero subtotal.
  Currency GetPAcrescimoTotal() const;
  Currency GetPDescontoTotal() const;
  Currency GetComissao3() const { return fQtde * fVComissao3; }
  Currency GetCustoTotal() const { return fQtde * fCustoUn; }
  Currency GetVAquisicaototal() const { return fQtde * fVAquisicao; }
  Currency GetTotalPesoBruto() const { return fQtde * fPesoBruto; }
  Currency GetTotalPesoLiquido() const { return fQtde * fPesoLiquido; }
  Currency GetVComissaoVendedor() const;
  Currency GetVComissaoGrupoProdutos() const;
  Currency GetVComissaoTabelaPreco() const;
  // "2 X 1,5 X 0,75".
  QString GetM2() const;
};

class TListaItensVendaDto : public TListaObjetos<TItemVendaDto>
{
public:
  // The first item in list order whose number equals idItem; nullptr when none.
  TItemVendaDto *Find(const QVariant &idItem) const;
  TItemVendaDto *FindProduto(int64_t aIdProduto) const;
  TItemVendaDto *FindProdutoEstoque(int32_t aIdEstoque, int64_t aIdProduto) const;
};

class TPlanoVendasDto
{
public:
  void Clear() { *this = TPlanoVendasDto(); }

  VZ_PROPRIEDADE(int32_t, IdPlanoVenda, 0)
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(QString, Ativo, {})
  // Day counts of the instalments separated by "\": "30\60\90".
  VZ_PROPRIEDADE(QString, Intervalo, {})
  VZ_PROPRIEDADE(Currency, EntradaMin, {})
  VZ_PROPRIEDADE(Currency, AcrescimoMax, {})
  VZ_PROPRIEDADE(Currency, DescontoMax, {})
  VZ_PROPRIEDADE(Currency, Juros, {})
  VZ_PROPRIEDADE(Currency, Comissao, {})
  VZ_PROPRIEDADE(QString, BaixarEntrada, {})
  VZ_PROPRIEDADE(QString, CodTipoPgEnt, {})
  VZ_PROPRIEDADE(QString, CodTipoPgPar, {})

public:
  // 0 for an empty text; otherwise one more than the separators found, each separator consuming
  // the character right after it.
  int GetQtdeParcelas() const;
  // One day count per instalment; a part that is not a number reads 30.
  QList<int> GetIntervalo() const;
};

class TPgtoAntecipado
{
public:
  void Clear() { *this = TPgtoAntecipado(); }

  VZ_PROPRIEDADE(int64_t, IdConta, 0)
  VZ_PROPRIEDADE(QDateTime, Lancamento, DataHoraZero())
  // "[" + payment type code + "] " + its description.
  VZ_PROPRIEDADE(QString, Forma, {})
  VZ_PROPRIEDADE(Currency, Valor, {})
  VZ_PROPRIEDADE(TTipoNFCe, TipoNFCe, TTipoNFCe::Sem)
};

class TListaPgtoAntecipado : public TListaObjetos<TPgtoAntecipado>
{
public:
  Currency Total() const;
};

class TVendaDto
{
public:
  // Creates the three owned lists and clears the header.
  TVendaDto();
  ~TVendaDto();
  TVendaDto(const TVendaDto &) = delete;
  TVendaDto &operator=(const TVendaDto &) = delete;
  // Every field back to its value after creation (Vale excepted); the customer, seller and plan
  // objects, when set, are cleared in place.
  void Clear();

  VZ_PROPRIEDADE(int64_t, IdVenda, 0)
  VZ_PROPRIEDADE(TStatusVenda, Status, svTodos)
  VZ_PROPRIEDADE(QString, Tipo, QStringLiteral("NOR"))
  VZ_PROPRIEDADE(QDate, DtVenda, {})
  VZ_PROPRIEDADE(QTime, HrVenda, {})
  VZ_PROPRIEDADE(int32_t, IdCaixa, 0)
  VZ_PROPRIEDADE(Currency, Comissao, {})
  VZ_PROPRIEDADE(Currency, ComissaoGerente, {})
  VZ_PROPRIEDADE(Currency, CustoVenda, {})
  VZ_PROPRIEDADE(Currency, PAcrescimo, {})
  VZ_PROPRIEDADE(Currency, VAcrescimo, {})
  VZ_PROPRIEDADE(Currency, PDesconto, {})
  VZ_PROPRIEDADE(Currency, VDesconto, {})
  VZ_PROPRIEDADE(Currency, PJuros, {})
  VZ_PROPRIEDADE(Currency, VJuros, {})
  VZ_PROPRIEDADE(Currency, Frete, {})
  VZ_PROPRIEDADE(int32_t, TipoFrete, 1)
  VZ_PROPRIEDADE(QString, Entrada, {})
  VZ_PROPRIEDADE(Currency, VEntrada, {})
  VZ_PROPRIEDADE(Currency, VParcela, {})
  VZ_PROPRIEDADE(QString, Intervalo, {})
  VZ_PROPRIEDADE(int64_t, QtdeParcelas, 0)
  VZ_PROPRIEDADE(int32_t, Prazo, 0)
  VZ_PROPRIEDADE(Currency, VTroco, {})
  VZ_PROPRIEDADE(int32_t, IdPessoaRT, 0)
  VZ_PROPRIEDADE(QString, NomeRT, {})
  VZ_PROPRIEDADE(Currency, PRT, {})
  VZ_PROPRIEDADE(Currency, VRT, {})
  VZ_PROPRIEDADE(Currency, PesoBruto, {})
  VZ_PROPRIEDADE(Currency, PesoLiquido, {})
  VZ_PROPRIEDADE(int64_t, IdOrdemServico, 0)
  VZ_PROPRIEDADE(QString, PlacaVeiculo, {})
  VZ_PROPRIEDADE(QString, ChassiVeiculo, {})
  VZ_PROPRIEDADE(int32_t, KM, 0)
  VZ_PROPRIEDADE(int32_t, Vale, 0)
  VZ_PROPRIEDADE(QString, Obs, {})
  VZ_PROPRIEDADE(QString, EnvioScanntech, {})
  VZ_PROPRIEDADE(QString, EnviadoScn, {})
  VZ_PROPRIEDADE(QString, ScnCodTipoPg, {})
  VZ_PROPRIEDADE(QString, CorrelationId, {})
  VZ_PROPRIEDADE(int32_t, TpDeliveryWeb, -1)

public:
  // Customer, seller and plan: set by the caller and not owned.
  TPessoaDto *Cliente() const { return fCliente; }
  void SetCliente(TPessoaDto *v) { fCliente = v; }
  TPessoaDto *Vendedor() const { return fVendedor; }
  void SetVendedor(TPessoaDto *v) { fVendedor = v; }
  TPlanoVendasDto *PlanoVenda() const { return fPlanoVenda; }
  void SetPlanoVenda(TPlanoVendasDto *v) { fPlanoVenda = v; }
  TListaItensVendaDto &Itens() const { return *fItens; }
  QList<int32_t> &DeleteItems() { return fDeleteItems; }
  TListaPgtoAntecipado &LstPgtoParcial() const { return *fLstPgtoParcial; }
  // The stored sale row as the sale was loaded, every column; all null for a new sale (and after
  // Clear). Writing the sale does not read it.
  const TVendasDto &Venda() const { return *fVenda; }
  void SetVenda(std::shared_ptr<const TVendasDto> venda) { fVenda = venda ? std::move(venda) : linhaVenda::Vazia(); }

  // Sums over the items that are not cancelled.
  Currency GetSubTotal(bool pComissao3) const;
  Currency GetVEntrada(bool pComissao3) const;
  Currency GetVAcrescimoTotal() const;
  Currency GetVDescontoTotal() const;
  Currency GetPAcrescimoTotal() const;
  Currency GetPDescontoTotal() const;
  Currency GetComissao3() const;
  Currency GetCustoVenda() const;
  Currency GetTotalPesoBruto() const;
  Currency GetTotalPesoLiquido() const;
  int GetQtdeItens() const;
  // Every payment of LstPgtoParcial.
  Currency GetTotalPagoAntecipado() const;
  // Item totals less the payments taken, plus interest and freight when asked.
  Currency GetTotal(bool pComissao3, bool pJuro, bool pFrete) const;

private:
  Currency Somar(const std::function<Currency(const TItemVendaDto &)> &parcela) const;

  TPessoaDto *fCliente = nullptr;
  TPessoaDto *fVendedor = nullptr;
  TPlanoVendasDto *fPlanoVenda = nullptr;
  std::unique_ptr<TListaItensVendaDto> fItens;
  QList<int32_t> fDeleteItems;
  std::unique_ptr<TListaPgtoAntecipado> fLstPgtoParcial;
  std::shared_ptr<const TVendasDto> fVenda;
};

} // namespace uDtoVenda

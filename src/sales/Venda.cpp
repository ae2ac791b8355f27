#include "sales/Venda.h"

namespace vendas {

using uDtoVenda::TItemVendaDto;

TVenda::TVenda(const QSqlDatabase &aConector, TModoVenda pTipoVenda)
    : fValores(aConector, pTipoVenda), fComissao(fValores), fEstoque(fValores), fImpressao(fValores),
      fFinalizacao(fValores, fComissao)
{
  Clear();
}

TVenda::~TVenda() = default;

void TVenda::Clear()
{
  fValores.Clear();
  fFinalizacao.Clear();
}

bool TVenda::NewVenda()
{
  Clear();
  fValores.NovaListaPropria();
  return true;
}

bool TVenda::SelectVenda(int64_t id)
{
  Clear();
  return fValores.SelecionarVenda(id);
}

// The sale's amounts and lines.
TReturnInteger TVenda::AddItem(std::shared_ptr<TItemVendaDto> item) { return fValores.AddItem(std::move(item)); }
void TVenda::EditarItem(std::shared_ptr<TItemVendaDto> item) { fValores.EditarItem(std::move(item)); }
int TVenda::DeletarItem(const TItemVendaDto *item) { return fValores.DeletarItem(item); }
void TVenda::CancelItem(const TItemVendaDto *item) { fValores.CancelItem(item); }
void TVenda::LimparItensDeletados() { fValores.LimparItensDeletados(); }
void TVenda::SetCliente(int32_t id) { fValores.SetCliente(id); }
void TVenda::SetVendedor(int32_t id) { fValores.SetVendedor(id); }
void TVenda::SetEntregador(int32_t id) { fValores.SetEntregador(id); }
void TVenda::SetValAcrescimo(Currency valor, bool Zerar) { fValores.SetValAcrescimo(valor, Zerar); }
void TVenda::SetValDesconto(Currency valor, bool Zerar) { fValores.SetValDesconto(valor, Zerar); }
void TVenda::SetPerAcrescimo(Currency valor, bool Zerar) { fValores.SetPerAcrescimo(valor, Zerar); }
void TVenda::SetPerDesconto(Currency valor, bool Zerar) { fValores.SetPerDesconto(valor, Zerar); }
void TVenda::SetComissaoTaxa(Currency valor) { fValores.SetComissaoTaxa(valor); }
void TVenda::RatearJuros(Currency valor) { fValores.RatearJuros(valor); }
void TVenda::SetEntrada(Currency valor) { fValores.SetEntrada(valor); }
void TVenda::SetPlanoVenda(uDtoVenda::TPlanoVendasDto *plano) { fValores.SetPlanoVenda(plano); }
void TVenda::CalcularPlanoVenda(bool RecalcularEntrada) { fValores.CalcularPlanoVenda(RecalcularEntrada); }
void TVenda::SetPagamento(TListaFormaPgto *lst) { fValores.SetPagamento(lst); }
uDtoVenda::TVendaDto *TVenda::GetDados() const { return fValores.GetDados(); }
int TVenda::GetLinhaTroco() const { return fValores.GetLinhaTroco(); }
bool TVenda::GetVFPe() const { return fValores.GetVFPe(); }

// Its closing.
TReturnBoolean TVenda::PreFinalizar(TTipoEmissaoDocumento TipoEmissao) { return fFinalizacao.PreFinalizar(TipoEmissao); }
TReturnBoolean TVenda::EnsaiarPreFinalizar(TTipoEmissaoDocumento TipoEmissao)
{
  return fFinalizacao.EnsaiarPreFinalizar(TipoEmissao);
}
TReturnBoolean TVenda::Finalizar(TTipoEmissaoDocumento TipoEmissao) { return fFinalizacao.Finalizar(TipoEmissao); }
TReturnBoolean TVenda::Gravar() { return fFinalizacao.Gravar(); }

void TVenda::CancelarVenda()
{
  fFinalizacao.CancelarVenda();
  Clear();
}

TReturnBoolean TVenda::GerarLstFormaPgto() { return fFinalizacao.GerarLstFormaPgto(); }
void TVenda::GerarOBS() { fFinalizacao.GerarOBS(); }
bool TVenda::CriarMovimentacao() const { return fFinalizacao.CriarMovimentacao(); }
bool TVenda::CriarServico() const { return fFinalizacao.CriarServico(); }

// Its commissions and postings.
void TVenda::CalcularComissao() { fComissao.CalcularComissao(); }
void TVenda::RatearComissao() { fComissao.RatearComissao(); }
TReturnInt64 TVenda::LancarContas(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  return fComissao.LancarContas(origem, idOrigem);
}
TReturnBoolean TVenda::LancarComissaoTerceiros(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  return fComissao.LancarComissaoTerceiros(origem, idOrigem);
}
TReturnBoolean TVenda::LancarRT(financeiro::TTipoOrigem origem, int64_t idOrigem) { return fComissao.LancarRT(origem, idOrigem); }
TReturnBoolean TVenda::GravarComissaoMesa(int64_t idConta) { return fComissao.GravarComissaoMesa(idConta); }
TReturnBoolean TVenda::GravarComissaoItem(int64_t idConta) { return fComissao.GravarComissaoItem(idConta); }
TReturnBoolean TVenda::GravarComissaoCompartilhada(int64_t idConta) { return fComissao.GravarComissaoCompartilhada(idConta); }
TReturnBoolean TVenda::VincularContas(financeiro::TTipoOrigem origem, int64_t idOrigem)
{
  return fComissao.VincularContas(origem, idOrigem);
}

// Its stock check.
TReturnBoolean TVenda::VerificarEstoque() { return fEstoque.VerificarEstoque(); }
QString TVenda::SqlEstoquePorLocal(int produtos) { return TEstoqueVenda::SqlEstoquePorLocal(produtos); }

// Its printing.
void TVenda::Imprimir() { fImpressao.Imprimir(); }
void TVenda::ImprimirPreVenda() { fImpressao.ImprimirPreVenda(); }
void TVenda::ImprimirPromissoria() { fImpressao.ImprimirPromissoria(); }
void TVenda::ImprimirTroca() { fImpressao.ImprimirTroca(); }
TReturnBoolean TVenda::ImprimirTEF(const QString &NumeroControle) { return fImpressao.ImprimirTEF(NumeroControle); }
void TVenda::ReimprimirTEF() { fImpressao.ReimprimirTEF(); }
bool TVenda::CancelarTEF(const QString &NumeroControle) { return fImpressao.CancelarTEF(NumeroControle); }

} // namespace vendas

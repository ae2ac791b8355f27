#pragma once
// The order sale screen without its widgets: the product entry (lookup, quantity typed, derived
// from a typed total or read from the scale, the line's surcharge or discount, its options), the
// link numbers, the lines with their totals, the pizza lines, the order-level surcharge or
// discount spread over the lines, and the sale itself in one unit of work. The screen shows what
// this holds and hands it the operator's keys; tests drive it directly with a scripted product
// catalogue and a scripted scale.
#include "core/Currency.h"
#include "qmc/PagamentoQmc.h"
#include "qmc/AcessoTelasQmc.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>

class TQmcDto;
class TItemDto;
class TListaItensDto;
class TListaOpcionaisDto;
class TListaSaboresDto;
namespace uDtoProduto {
class TProdutoDto;
class TListaProdutosDto;
} // namespace uDtoProduto
namespace uDtoTamanho {
class TTamanhoDto;
}

namespace vendaqmc {

// The product lookup as the sale screen uses it.
class ICatalogoQmc
{
public:
  virtual ~ICatalogoQmc() = default;
  // The product line for a code or search text (empty: the operator searches); ID 0 for none.
  virtual std::unique_ptr<uDtoProduto::TProdutoDto> GetSaida(const QString &texto) = 0;
  // The lines to sell: a copy of the product, or a kit's component lines.
  virtual std::unique_ptr<uDtoProduto::TListaProdutosDto> GetKit(const uDtoProduto::TProdutoDto &linha) = 0;
  // The product's active options priced for the size (0: none).
  virtual std::unique_ptr<TListaOpcionaisDto> GetOpcionais(const uDtoProduto::TProdutoDto &linha, int32_t idTamanho) = 0;
};
// The stock lookup, with fractional and restaurant products shown.
std::unique_ptr<ICatalogoQmc> CatalogoEstoque(const QSqlDatabase &conexao);

// The scale as the sale screen uses it.
class IBalancaQmc
{
public:
  virtual ~IBalancaQmc() = default;
  virtual bool Configurada() const = 0;
  virtual void Conectar() = 0;
  virtual void Desconectar() = 0;
  // One reading (waits up to 2 s).
  virtual void LerPeso() = 0;
  virtual bool Ok() const = 0;
  virtual Currency Peso() const = 0;
  virtual QString Mensagem() const = 0;
  // Every later reading calls aoLer; an empty function detaches.
  virtual void Acompanhar(std::function<void()> aoLer) = 0;
};
// The station's scale (reconfigured and its last weight cleared).
std::unique_ptr<IBalancaQmc> BalancaEstacao();

// One line of the item grid.
struct TLinhaGradeQmc
{
  int16_t Vinculo = 0;
  QString Nome;
  Currency Qtde;
  Currency ValUn;
  Currency vDesconto;
  Currency vAcrescimo;
  Currency Opcionais;
  int Ordem = 0;
  // Position of the line's item in the item list.
  int Index = -1;
  Currency Subtotal() const { return ValUn * Qtde + Opcionais - vDesconto + vAcrescimo; }
};

enum class TEstadoEntrada { Fechada, Produto, Detalhe };
enum class TComandoEntrada { Vender, Pizza, Produto };
enum class TFocoEntrada { Produto, Qtde, Total };

class TLancamentoQmc
{
public:
  // titulo: the screen's caption for its message boxes.
  TLancamentoQmc(const QSqlDatabase &conexao, const QString &titulo, std::unique_ptr<ICatalogoQmc> catalogo,
                 std::unique_ptr<IBalancaQmc> balanca);
  ~TLancamentoQmc();
  TLancamentoQmc(const TLancamentoQmc &) = delete;
  TLancamentoQmc &operator=(const TLancamentoQmc &) = delete;

  // --- creation and opening ---
  bool ComissaoPorItem() const { return bComissaoPorItem; }
  // "Tipo de foco": 0 "Fixo em Qtde", 1 "Dinâmico".
  int Foco = 0;
  // The release password for a line's surcharge or discount (by default the discount password).
  std::function<bool()> LiberarSenha;
  // Called after a later scale reading changed the entry.
  std::function<void()> AoLerBalanca;
  // The order (the caller's): link numbers continue after the sale's highest, totals cleared.
  void Abrir(std::shared_ptr<TQmcDto> qmc);
  TQmcDto &Qmc() const;
  ICatalogoQmc &Catalogo() const { return *fCatalogo; }
  bool Delivery() const;
  bool Entregar() const;
  // True when opened for that order: the same table, card or room; for a delivery the same sale
  // (every delivery shares its qmc row, a new one has no sale yet).
  bool MesmoPedido(const TQmcDto &qmc) const;

  // --- waiter ---
  int32_t IdVendedor = 0;
  Currency PComissaoVendedor;
  // A chosen waiter or attendant; the order's attendant when it has no sale yet.
  void DefinirVendedor(int32_t id, Currency comissao);

  // --- product entry ---
  TEstadoEntrada Estado() const { return fEstado; }
  void HabilitarProduto(bool produto, bool detalhe);
  // Enter in the product box: "V" or "0" sell, "P" a pizza, anything else a product.
  static TComandoEntrada Comando(const QString &texto);
  // True when a product is now in the entry; failures shown, the entry kept.
  bool SelecionarProduto(const QString &texto);
  const uDtoProduto::TProdutoDto *Produto() const { return fProduto.get(); }
  QString ProdutoTexto, Unid, Qtde, ValUn, Total, Obs;
  pagamentoqmc::TAjusteTextos Ajustes;
  bool TotalEditavel = false;
  TFocoEntrada FocoSugerido = TFocoEntrada::Produto;
  bool BalancaVisivel = false;
  QString BalancaTexto;
  bool CobrarTaxaServico = true;
  QStringList NomesOpcionais() const;
  QList<bool> OpcionaisMarcados;
  void MarcarOpcional(int indice, bool marcado);
  // Key filters: digits, comma and backspace; no comma for a "UN" product (except in the total).
  bool CaractereAceito(bool caixaTotal, QChar c) const;

  void CalcularItem();
  void QtdeAlterada();
  void TotalAlterado();
  void AjusteAlterado(pagamentoqmc::TCampoAjuste campo);

  // "Adicionar": false (with its message) when nothing may be added.
  bool Adicionar();
  // "Remover" on a grid line (asks first); false when nothing was removed.
  bool Remover(int linha);
  void LimparProduto();

  // --- link numbers ---
  const QStringList &Vinculos() const { return fVinculos; }
  QString VinculoAtual;
  void AdicionarVinculo(int n);
  // A grid line's link number changed.
  void DefinirVinculoLinha(int linha, int16_t vinculo);

  // --- lines and totals ---
  const QList<TLinhaGradeQmc> &Linhas() const { return fLinhas; }
  TListaItensDto &Itens() const { return *fItens; }
  Currency TotalGeral() const { return vTotalGeral; }
  QString SubTotalTexto, TaxaEntregaTexto, TotalGeralTexto;
  void CalcularTotais();

  // --- pizza: one line for the size and its chosen flavours (with their options) ---
  void AdicionarPizza(const uDtoTamanho::TTamanhoDto &tamanho, std::unique_ptr<TListaSaboresDto> sabores,
                      Currency valorPizza, Currency valorOpcionais, bool cobrarTaxa);

  // --- order-level surcharge and discount (false with the message when refused) ---
  bool RatearAcrescimo(bool Zerar, Currency valor);
  bool RatearDesconto(bool Zerar, Currency valor);

  // --- selling ---
  bool Agendamento = false;
  QDate DataAgendada;
  QTime HoraAgendada;
  // The customer box and the route box as typed.
  QString ClienteTexto;
  QString RotaTexto;
  // The checks, the payment dialog of a delivery (not for a pre-order), the spreading and the
  // booking with kitchen tickets in one unit of work: true when committed (the screen closes);
  // false with the lines kept when refused, cancelled or failed (nothing written).
  bool Vender(const std::function<bool(TPagamentoDelivery &)> &perguntarPagamento);
  // The accepted pre-order dates: from today less 12 months to today plus 24 months.
  static std::pair<QDate, QDate> LimitesAgendamento(const QDate &hoje);

private:
  void Refusar(const QString &texto, int icone) const;
  // The map's refusal of Vender for the order as the database holds it now (rows locked until the
  // unit ends); empty when it may sell.
  QString RecusaVenderAgora(TQmcDto &qmc) const;
  void IncluirItem(int ordem);
  void CopiarProduto(TItemDto &item, const uDtoProduto::TProdutoDto &pl) const;
  int ProximaOrdem() const;
  Currency PrecoUnitario(Currency qtde) const;
  void LerBalanca();
  // The last reading into the quantity and the status line.
  void TomarLeitura();
  bool Ratear(bool acrescimo, bool Zerar, Currency valor);

  QSqlDatabase fConexao;
  QString fTitulo;
  std::unique_ptr<ICatalogoQmc> fCatalogo;
  std::unique_ptr<IBalancaQmc> fBalanca;
  std::shared_ptr<TQmcDto> fQmc;
  std::unique_ptr<uDtoProduto::TProdutoDto> fProduto;
  std::unique_ptr<TListaOpcionaisDto> fLstOpcionais;
  std::unique_ptr<TListaItensDto> fItens;
  QList<TLinhaGradeQmc> fLinhas;
  QStringList fVinculos;
  int fVinculo = 0;
  Currency vTotalGeral;
  bool bComissaoPorItem = false;
  TEstadoEntrada fEstado = TEstadoEntrada::Fechada;
};

// The route id of the route box: the text up to its first blank ("12 - CENTRO" gives "12").
QString IdRotaDoTexto(const QString &texto);

} // namespace vendaqmc

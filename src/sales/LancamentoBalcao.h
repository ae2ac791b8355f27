#pragma once
// The counter-sale screen's rules without its widgets: what the code field, the quantity field,
// the manual entry, the item cancel and the customer choice do to the sale. The screen shows
// what this holds (the product waiting, the item rows, the totals, the customer fields) and hands
// it the operator's keys; tests drive it directly. Nothing here writes to the database.
#include "core/Currency.h"
#include "sales/ItensGuardados.h"
#include "sales/Venda.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace uDtoProduto {
class TProdutoDto;
}

namespace vendas {

class TBalancaACBr;

// One row of the item grid: one item of the sale, in list order.
struct TLinhaItemBalcao
{
  QString Item;
  QString Nome;
  Currency Qtde;
  Currency ValorUn;
  Currency VAcrescimo;
  Currency VDesconto;
  Currency Total;
  int Index = -1;
  bool Cancelado = false;
};

// The customer fields of the screen.
struct TCamposCliente
{
  QString Nome, CpfCnpj, Cidade, UF, Bairro, Logradouro, Numero, Vale, Observacao;
};

class TLancamentoBalcao
{
public:
  // The sale is the screen's (not owned); titulo is the screen's caption for its message boxes.
  TLancamentoBalcao(const QSqlDatabase &conexao, TVenda *venda, const QString &titulo);
  ~TLancamentoBalcao();
  TLancamentoBalcao(const TLancamentoBalcao &) = delete;
  TLancamentoBalcao &operator=(const TLancamentoBalcao &) = delete;

  // --- set-up (the screen's creation) ---
  // Reads the sale settings and loads the price-table menu.
  void Carregar();
  TTipoEmissaoDocumento TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
  TBalancaACBr *Balanca = nullptr;
  // The station's cash box open for the operator (with its warnings); by default the cash control.
  std::function<bool()> VerificarCaixa;
  // The grid list of a product: the chosen grid id and name, or nothing.
  std::function<std::optional<std::pair<int64_t, QString>>(int64_t idProduto)> EscolherGrade;
  // The customer list over its statement (search marks "%%"): the chosen row, or nothing.
  std::function<std::optional<QVariantMap>(const QString &sql)> EscolherCliente;
  // Called once when the first item starts the sale (the screen refreshes its notice).
  std::function<void()> AoIniciarVenda;

  // --- price tables ---
  bool BotaoTabelaPreco() const { return fBotaoTabelaPreco; }
  // The menu captions ("Padrão [0]", "<nome> [id]", "Todos [T]") and the default item (-1: none).
  const QStringList &TabelasPreco() const { return fTabelas; }
  int TabelaPadrao() const { return fTabelaPadrao; }
  void SelecionarTabelaPreco(int indice);
  int TabelaPrecoSelecionada(int fallback) const;
  // The customer's own price table when the sale has a customer with one, else the menu's choice.
  int TabelaPrecoVenda() const;

  // --- code and quantity fields ---
  QString CodigoTexto;     // the code field
  QString QuantidadeTexto; // the quantity field
  // Enter in the code field with a code (not a command letter). True when something was added or
  // a product now waits for its quantity. Conversion and parameter errors are raised.
  bool LancarCodigo(const QString &texto);
  // Enter in the quantity field: confirms the product waiting.
  bool ConfirmarQuantidade();
  // The quantity field changed: the total of the product waiting is recomputed.
  void QuantidadeAlterada(const QString &texto);
  // Releases the product waiting and resets its labels.
  void LimparProduto();
  const uDtoProduto::TProdutoDto *Produto() const { return fProduto.get(); }
  QString NomeProduto;
  QString ValorUnTexto = QStringLiteral("0,00");
  QString TotalItemTexto = QStringLiteral("0,00");
  // Key filters: whether the key is accepted.
  static bool CaractereCodigoAceito(QChar c);
  bool CaractereQuantidadeAceito(QChar c) const;

  // --- manual entry: the dialog's product line with its quantity, price and adjustments ---
  bool AdicionarManual(const uDtoProduto::TProdutoDto &produto, Currency vAcrescimo, Currency vDesconto);

  // --- item cancel, product search ---
  void CancelarItem();
  // The product search: the picked product's id replaces the code text; false when none.
  bool LocalizarProduto();

  // --- grid and totals ---
  const QList<TLinhaItemBalcao> &Linhas() const { return fLinhas; }
  QString SubTotalTexto() const;
  QString TotalTexto(Currency valorTaxa) const;
  Currency ValorTotal(Currency valorTaxa) const;

  // --- sale state ---
  bool VendaAberta() const { return bVendaAberta; }
  void IniciarVenda();
  // Clears the grid, fields and state; limparVenda also clears the sale object.
  void NovaVenda(bool limparVenda);
  // The stored sale's items (not cancelled) into the grid and its customer into the fields.
  void AbrirVenda(int64_t idVenda, bool PagamentoParcial);
  // The stored sale loaded again as it stands now, the order's closing claim kept.
  void RecarregarVenda();
  // The stored sale's items as they were when it was loaded or last committed from here (none for
  // a sale not loaded from the database); its payment stops when they changed since.
  const TItensGuardados &ItensCarregados() const { return fItensCarregados; }
  void SetItensCarregados(TItensGuardados itens) { fItensCarregados = std::move(itens); }

  // --- customer ---
  TCamposCliente Cliente;
  Currency PercentDesconto;
  bool CamposClienteBloqueados() const { return bCamposBloqueados; }
  void BloquearCamposCliente(bool bloquear) { bCamposBloqueados = bloquear; }
  // Text after the command letter "E" (empty: the whole list).
  void SelecionarCliente(const QString &id);
  static QString SqlListaClientes(bool comId);

  // Settings as read.
  int ModoVenda() const { return fModoVenda; }
  bool BloquearEstoqueNegativo() const { return bBloquearEstoqueNegativo; }
  int TipoBalanca() const { return fTipoBalanca; }

private:
  enum class Forma { Etiqueta, QtdeCodigoValor, ValorCodigo, QtdeCodigo, Codigo };
  void PrepararEstoque();
  std::unique_ptr<uDtoProduto::TProdutoDto> Buscar(const QString &codigo, bool mensagem);
  bool AdicionarProduto(bool confirmacao, bool formaQCV, Currency totalQCV);
  bool VerificarEstoqueGrade(int64_t idGrade, Currency qtde);
  void AdicionarItemVenda(std::shared_ptr<uDtoVenda::TItemVendaDto> item);
  std::shared_ptr<uDtoVenda::TItemVendaDto> MontarItem(const uDtoProduto::TProdutoDto &linha);
  void ExibirProduto();
  void TomarCliente(const QVariantMap &linha);
  void Refusar(const QString &texto, int icone);
  // The sale; EPropertyError while there is none (a window opened without the database).
  TVenda *Venda() const;
  Currency QuantidadeDoCampo() const;

  QSqlDatabase fConexao;
  TVenda *fVenda;
  QString fTitulo;
  std::unique_ptr<uDtoProduto::TProdutoDto> fProduto;
  QList<TLinhaItemBalcao> fLinhas;
  QStringList fTabelas;
  int fTabelaPadrao = -1;
  bool fBotaoTabelaPreco = true;
  int fModoVenda = 0;
  bool bBloquearEstoqueNegativo = true;
  int fIdEstoquePadrao = 1;
  int fTipoBalanca = 0;
  bool bVendaAberta = false;
  bool bCamposBloqueados = true;
  bool bClienteEscolhido = false;
  // The stored sale on the screen: the claim its order's closing took is given back when the
  // screen leaves it.
  int64_t fVendaReservada = 0;
  TItensGuardados fItensCarregados;
  // The grid chosen by the stock rule, reused when the lines are built.
  std::optional<std::pair<int64_t, QString>> fGradeEscolhida;
};

// The station's SAT device is an MF-e: the fiscal integrator's device, or a SAT device in Ceará, where
// the device in use is the MF-e. equipamentoSat: 0 none, 1 SAT, 2 through the fiscal integrator.
bool EquipamentoMFe(int equipamentoSat, const QString &uf);

} // namespace vendas

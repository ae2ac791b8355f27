#pragma once
// The product and price lookup: turns what the operator typed (an id, a barcode, part of a name or
// nothing) into a product line ready to be sold or entered, with its stock in the chosen place,
// its taxes and the prices that apply now after price tables and promotions. One instance per
// process; every GetInstance resets the selection and reloads the promotions.
//
// The pick lists (products, stock places, price tables) sit behind IEscolhaEstoque: the widget
// library installs the Qt lists, tests a scripted chooser. The kit count is asked through the
// dialog service.
#include "core/Currency.h"
#include "foundation/TiposVenda.h"
#include "stock/DtoProduto.h"

#include <QSqlError>

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace UPromocao {
class TPromocao;
}

namespace uEstoque {

enum TModoPreco { mvVarejo = 0, mvAtacado = 1, mvAtacarejo = 2 };
// Production-type filter: "-" none, then the letters P, T, K, B, G.
enum TTIpoManufatura { tmTodos, tmPropria, tmTerceiros, tmKit, tmBeneficiamento, tmGrade };
QString LetraManufatura(TTIpoManufatura tipo);

// What the product pick list is asked to show: the statement as lines (the filter line holds the
// "%%" marks of the lookup list), the values bound to its own parameters, the columns to hide.
struct TPedidoListaProdutos
{
  QObject *Dono = nullptr;
  QSqlDatabase Conexao;
  QString Titulo;
  QStringList Linhas;
  int LinhaFiltro = -1; // index in Linhas of the filter line
  QVariantMap Parametros;
  QStringList Ocultar;
  bool EmBranco = false;

  // The rows of the statement with the filter pattern bound ("%" matches all), at most limite
  // rows when limite > 0; each row by column name.
  QList<QVariantMap> Executar(const QString &padrao, int limite) const;
};

class IEscolhaEstoque
{
public:
  virtual ~IEscolhaEstoque() = default;
  // Shows the product list modally; the chosen row, or nothing.
  virtual std::optional<QVariantMap> EscolherProduto(const TPedidoListaProdutos &pedido) = 0;
  // Shows the list of active stock places; the chosen id, or nothing.
  virtual std::optional<int> EscolherEstoque(QObject *dono, const QSqlDatabase &conexao) = 0;
  // Shows "Padrão" (0) and the active price tables on the preselected one; the chosen id, or nothing.
  virtual std::optional<int> EscolherTabelaPreco(QObject *dono, const QSqlDatabase &conexao, int preselecionada) = 0;
};

// Installs the chooser (taking ownership); null leaves none, and every list then counts as cancelled.
void InstalarEscolhaEstoque(std::unique_ptr<IEscolhaEstoque> escolha);
IEscolhaEstoque *EscolhaEstoque();

// The price table last chosen in the price-table list during this run (0 at start).
extern int UltimaTabelaPreco;

class TEstoque
{
public:
  // Refuses: "Para obter uma Venda invoque o método GetIntance".
  [[noreturn]] static void Create();
  // The instance, created on first use; resets the selection and reloads the promotions.
  // Failures: "TEstoque.GetInstance: " + message.
  static TEstoque *GetInstance(QObject *AOwner, const QSqlDatabase &conexao);
  // Frees the instance; errors ignored.
  static void DeleteInstance();
  // Tests: drops the instance and the table chosen in this run.
  static void RedefinirParaTestes();
  ~TEstoque();

  QObject *AOwner = nullptr;
  int ModoVenda = mvVarejo;
  int64_t IdOperacao = -1;
  int IdTabelaEstoque = -1;
  // -1 default rule, -2 always ask, 0 no table, > 0 that table.
  int IdTabelaPreco = -1;
  bool ExibirRestaurante = true;
  bool ExibirFracionados = true;
  bool Arredondar = false;
  bool MensagemProduto = true;

  void SetManufatura(TTIpoManufatura tipo) { fManufatura = tipo; }
  TTIpoManufatura Manufatura() const { return fManufatura; }
  UPromocao::TPromocao &Promocao() const { return *fPromocao; }

  // Sale lookup; a ModoVenda other than 0, 1, 2 raises.
  std::unique_ptr<uDtoProduto::TProdutoDto> GetSaida(const QString &IdProduto);
  // Entry lookup: entry taxes, the purchase value as price, no tables or promotions.
  std::unique_ptr<uDtoProduto::TProdutoDto> GetEntrada(const QString &IdProduto);
  // The components of a kit priced by GetSaida; the line itself (cloned) when it is no kit or
  // for an entry; empty when cancelled or short of stock.
  std::unique_ptr<uDtoProduto::TListaProdutosDto> GetKit(const uDtoProduto::TProdutoDto &linha, TModoMov modo);

private:
  TEstoque();
  int GetIdTabelaEstoque();
  int GegIdTabelaPreco();
  int QtdeTabelasPrecoAtivas();
  TPedidoListaProdutos SqlSaida(int estoque, int tabela, const QString &busca) const;
  TPedidoListaProdutos SqlEntrada(int estoque, const QString &busca) const;
  std::unique_ptr<uDtoProduto::TProdutoDto> MontarProduto(TPedidoListaProdutos pedido, bool addPreco,
                                                          const QString &busca, bool saida);
  std::unique_ptr<uDtoProduto::TProdutoDto> GetSaidaPrecoUnico(const QString &IdProduto);
  std::unique_ptr<uDtoProduto::TProdutoDto> GetSaidaAtacarejo(const QString &IdProduto);
  // Joins and filters the sale and the entry lookups share.
  // The stock id goes in as :vzEstoque, bound from parametros.
  // porLocal: the figure and the filter are the chosen place's (EstoqueMultiplo).
  QStringList JuncoesEstoque(int estoque, bool porLocal, QVariantMap &parametros) const;
  void FiltrosEstoque(bool porLocal, QStringList &condicoes, QVariantMap &parametros) const;
  void CondicaoBusca(const QString &busca, QStringList &juncoes, QStringList &condicoes, QVariantMap &parametros) const;

  QSqlDatabase fConexao;
  TTIpoManufatura fManufatura = tmTodos;
  // While a kit's components are looked up: the text is an id only, never a barcode or a name.
  bool fSomenteId = false;
  std::unique_ptr<UPromocao::TPromocao> fPromocao;
};

// Whether the shop keeps more than one stock place (any status), read now on that connection: a place
// registered at any station counts at once, without a restart. The lookups then show, and the sale
// check refuses by, the stock of the chosen place.
bool EstoqueMultiplo(const QSqlDatabase &conexao);

// The place itself when it is registered, else the first place (lowest id): where a document goes
// when its setting is "Todos" (0) or names a place that is gone. 0 only when no place exists.
int LocalOuPrimeiro(const QSqlDatabase &conexao, int idEstoque);

// The code of the default place of NF-e entries (with XML imports and production) or of NF-e exits,
// as the free settings screen stores it ("NFE" group); "0" ("Todos") when unset.
QString EstoquePadraoNFe(const QSqlDatabase &conexao, bool saida);

// Whether the stock of every checked component (groups other than services) covers the quantity
// of the composite product.
bool VerificarMateriaPrima(const QString &idComposto, Currency qtde);
// The same on a given connection.
bool VerificarMateriaPrima(const QSqlDatabase &conexao, const QString &idComposto, Currency qtde);

} // namespace uEstoque

#pragma once
// What the product record form does to the database, without widgets: the save of a product with
// its grades and settings in one unit of work, the grade list, the grade-usage setting, the price
// tables of a product, the duplicate, the copy of a size's composition, the composition total and
// the price formation over the product row.
#include "finance/CalculaPrecoVenda.h"
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class TListaOpcionaisDto;
namespace uDtoProdutosTamanho {
class TListaProdutosTamanhoDto;
}

namespace uCadastroProduto {

// One grade of the form's list; IdGrade 0 until stored.
struct TGradeLinha
{
  qint64 IdGrade = 0;
  QString Nome;
  Currency Estoque;
};
using TListaGrades = QList<TGradeLinha>;

// The grades of a product with their stock. Raises on a read error.
TListaGrades CarregarGrades(const QSqlDatabase &conexao, qint64 idProduto);
// Names of another product's grades, as new grades of stock 0.
TListaGrades CopiarGrades(const QSqlDatabase &conexao, qint64 idProdutoOrigem);
// Stores every grade of the list for the product (insert a new one, rename a stored one) and
// switches infoGeral/usarGrade to "S" when it was "N". No commit; the first failure raises.
void GravarGrades(const QSqlDatabase &conexao, qint64 idProduto, TListaGrades &grades);
// After saving a product that is not a grade product: infoGeral/usarGrade becomes "N" when no
// product with type 7 remains. No commit.
void VerificarUsoGrade(const QSqlDatabase &conexao);

// Settings written with the product's commit.
struct TConfigProduto
{
  bool ObterImpCompra = false;
  bool ObterImpVenda = false;
  // "Controle por Lote" ticked: InfoGeral/ControleLote becomes true when it is false.
  bool ControleLote = false;
};

// What the form keeps beside the product row and stores with it.
struct TDependentesProduto
{
  // The products similar to this one take its sale price.
  bool AtualizarSimilares = false;
  // The option links, when the product is not an option itself; null leaves them as stored.
  const TListaOpcionaisDto *Opcionais = nullptr;
  // The size prices; null leaves them as stored.
  const uDtoProdutosTamanho::TListaProdutosTamanhoDto *Tamanhos = nullptr;
};

// Posts the product row (required-field post), stores its grades when it is a grade product
// (grades not null), or else checks the grade usage, writes the settings, then the dependants,
// and commits it all at once. A grade product without grades shows "Informe as grades do
// produto"; that, any failure (shown as an error) or a refused post leaves nothing written and the
// row back in the state it had, with the typed values. True when committed.
bool GravarProduto(TDataSet &produto, TListaGrades *grades, const TConfigProduto &config,
                   const TDependentesProduto &dependentes = {});

// Appends the missing price rows of the product (one per price table, active or not, in id order)
// to the price query, posting a new product first; one unit of work. False when the product could
// not be posted.
bool GerarTabelasPrecos(TDataSet &produto, TDataSet &precos);

// Stores a copy of the product (the data object's columns; no barcode, today's dates) and, when
// grades are given, new grades of the same names with stock 0, in one unit of work. The new id, or
// nothing after the error was shown.
std::optional<qint64> DuplicarProduto(const QSqlDatabase &conexao, qint64 idProduto, const TListaGrades *grades);

// Copies the composition rows of one size of the product to another size (quantity with its
// three decimals, no loss), all or none. False after the failure was shown.
bool CopiarComposicao(const QSqlDatabase &conexao, qint64 idProduto, int idTamanhoOrigem, int idTamanhoDestino);

// The sum of the shown composition rows' subtotal.
Currency TotalComposicao(TDataSet &composicao);

// The panel's arithmetic over the product row: the calculator filled from the row's columns.
class TFormacaoPreco
{
public:
  // The two check boxes "Obter impostos ... apartir do cadastro".
  TFormacaoPreco(TDataSet &produto, bool obterImpCompra, bool obterImpVenda);

  // "Calcular": the price from the percentages; the results written back into the row.
  void Calcular();
  // A sale price typed: the margin from it. A negative margin shows the message, keeps the
  // stored margin and computes the price again from it. True when the typed price stood.
  bool CalcularDoPreco();

  const TCalculaPrecoVenda &Calculadora() const { return fCalc; }
  // "Lucro Real": sale price less sale tax, acquisition, cost and commission.
  Currency LucroReal() const;

private:
  void Entradas();
  void Resultados();

  TDataSet &fProduto;
  bool fObterImpCompra;
  bool fObterImpVenda;
  TCalculaPrecoVenda fCalc;
};

// A field as currency (null reads 0), and written back to a field.
Currency Valor(const TDataSet &ds, const QString &campo);
void SetValor(TDataSet &ds, const QString &campo, Currency v);

} // namespace uCadastroProduto

#pragma once
// The NF-e item form without widgets: the product search that fills the item row (kits, prices,
// taxes), the quantity and amount exits, the stock check, serial numbers, grade quantities and the
// checks and saving of OK. Works on the current rows of the shared item and movement datasets;
// the screen mode is ModoMovTela, the movement mode the movement's `modoMov`, each rule reading the
// one it names.
#include "core/Currency.h"
#include "movements/MovimentacaoNFeImpostos.h"
#include "platform/db/DataSet.h"
#include "stock/DtoProduto.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>

namespace movimentos {

struct TNumSerieItem
{
  QString NumSerie;
  // Taken by this exit.
  bool Chk = false;
};

struct TGradeItem
{
  int64_t IdItensGrade = 0;
  int64_t IdGrade = 0;
  QString Nome;
  int Qtde = 0;
};

// What the checks of OK found: the row number of the check table (0: all passed), the message
// shown and the control that takes the focus.
struct TFalhaItem
{
  int Numero = 0;
  QString Mensagem;
  QString Foco;
};

// The choices of the form's lists that OK copies into the row.
struct TEscolhasItem
{
  QString IdEstoque;
  QString CodCfop;
  QString Origem;
  QString IdTanque;
  bool TanqueVisivel = false;
  bool LoteVisivel = false;
  bool GradeVisivel = false;
};

class TItemNFe
{
public:
  TItemNFe(TDataSet &itens, TDataSet &movimentacao, const QSqlDatabase &conexao);

  static QString Titulo() { return QStringLiteral("Ficha do item"); }
  TImpostosItemNFe &Impostos() { return fImpostos; }
  uDtoProduto::TProdutoDto *Produto() const { return fProduto.get(); }
  void SetProduto(std::unique_ptr<uDtoProduto::TProdutoDto> produto) { fProduto = std::move(produto); }

  // Product search with the typed text (empty: the pick list). False when nothing changed; an
  // exit kit posts one row per component and answers KitGravado.
  bool BuscarProduto(const QString &texto, bool copiarBarras);
  bool KitGravado() const { return fKitGravado; }
  // Fills the current row from a product line.
  void PreencherLinha(const uDtoProduto::TProdutoDto &linha, bool copiarBarras);
  // The lines of a product: an exit kit's components, otherwise the line itself.
  bool AplicarLinhas(uDtoProduto::TListaProdutosDto &linhas, bool copiarBarras);

  void QtdeSaiu();
  void SubTotalSaiu();
  // False (message shown) when the discount exceeds the subtotal.
  bool DescontoSaiu();

  bool VerificarEstoque();
  int ProximoIdItem() const;

  // Serial numbers of the product for this movement.
  void CarregarNumSerie();
  QList<TNumSerieItem> &NumSeries() { return fNumSeries; }
  bool InserirNumSerie() const { return Entrada(); }
  bool ConferirQtdeNumSerie();
  bool GravarNumSeries();
  void AtualizarInfCplNumSerie();

  void CarregarGrade();
  QList<TGradeItem> &Grade() { return fGrade; }
  int QtdeDistribuida() const;
  // The first error's message, empty when every grade row was stored.
  QString GravarGrade();

  // The lists of the form: the nature's CFOPs for the movement's state, the active stock places
  // with the preselected one, the product's tanks.
  QStringList ListaCfop() const;
  QStringList ListaEstoques() const;
  QString EstoquePadrao() const;
  QStringList ListaTanques() const;

  // Copies the choices into the row, then the checks in their order.
  TFalhaItem ValidarItem(const TEscolhasItem &escolhas);

private:
  bool Entrada() const;
  bool TelaEntrada() const;
  Currency Valor(const char *coluna) const;
  void SetValor(const char *coluna, Currency valor);
  Currency PrecoPara(Currency qtde) const;

  TDataSet &fItens;
  TDataSet &fMov;
  QSqlDatabase fConexao;
  TImpostosItemNFe fImpostos;
  std::unique_ptr<uDtoProduto::TProdutoDto> fProduto;
  QList<TNumSerieItem> fNumSeries;
  QList<TGradeItem> fGrade;
  bool fKitGravado = false;
};

} // namespace movimentos

#pragma once
// The manual item entry without its widgets: one product line picked through the product lookup,
// two of quantity, unit price and subtotal typed and the third computed, a surcharge and a
// discount in value or percent (each behind the release password), and the checks of the
// confirmation. The dialog shows the texts held here; the caller takes the product line over.
#include "core/Currency.h"
#include "sales/Venda.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace uDtoProduto {
class TProdutoDto;
}
class TPrecoDto;

namespace vendas {

class TBalancaACBr;

enum TCalcularCampo { ccSubtotal, ccQuantidade, ccValorUnit };
enum class TAjusteManual { pAcrescimo, vAcrescimo, pDesconto, vDesconto };

class TEntradaManual
{
public:
  TEntradaManual(const QSqlDatabase &conexao, const QString &titulo);
  ~TEntradaManual();
  TEntradaManual(const TEntradaManual &) = delete;
  TEntradaManual &operator=(const TEntradaManual &) = delete;

  QString TabelaPreco;
  TTipoEmissaoDocumento TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
  bool AlterarValor = false;
  TBalancaACBr *Balanca = nullptr;

  // The edits' texts.
  QString ValUn = QStringLiteral("0"), Quantidade = QStringLiteral("0"), Subtotal = QStringLiteral("0");
  QString PAcrescimo, VAcrescimo, PDesconto, VDesconto = QStringLiteral("0"), Total = QStringLiteral("0");
  // What the dialog shows of the product and the scale.
  QString CodProd, NomeProd, Unidade;
  QString TextoBalanca;
  bool BalancaVisivel = false;
  bool QuantidadeHabilitada = true; // rbQuantidade
  bool Promocional = false;        // the four adjustment edits read-only

  Currency ValorSubtotal, ValorAcrecimo, ValorDesconto, ValorTotal;

  // The product lookup. True when a product was picked; Kit() then tells whether to close at once.
  bool EscolherProduto();
  // Takes a product line as the lookup returned it (the lookup's second half).
  void DefinirProduto(std::unique_ptr<uDtoProduto::TProdutoDto> produto);
  bool Kit() const;
  const uDtoProduto::TProdutoDto *Produto() const { return fProduto.get(); }
  // The caller keeps the line after the dialog is gone.
  std::unique_ptr<uDtoProduto::TProdutoDto> TomarProduto();
  TPrecoDto *Preco() const { return fPreco; }

  TCalcularCampo CalcularCampo() const { return fCalcularCampo; }
  void SetCalcularCampo(TCalcularCampo c);
  // Which edits take typing now.
  bool ValUnEditavel = false, QuantidadeEditavel = false, SubtotalEditavel = false, AjustesEditaveis = false;

  void Recalcular();
  // The unit price edit left: a number replaces the price.
  void ValorUnitarioAlterado();
  // One adjustment edit left with a changed text.
  void AjusteAlterado(TAjusteManual qual);
  // The confirmation's checks (message boxes with the caption); true closes with OK.
  bool Confirmar();

private:
  void ConfigurarCampos();
  bool SolicitarSenhaLiberacao();

  QSqlDatabase fConexao;
  QString fTitulo;
  std::unique_ptr<uDtoProduto::TProdutoDto> fProduto;
  TPrecoDto *fPreco = nullptr;
  TCalcularCampo fCalcularCampo = ccSubtotal;
  int fModoPreco = 0;
};

} // namespace vendas

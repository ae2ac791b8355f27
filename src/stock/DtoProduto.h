#pragma once
// A product line as the product and price lookup returns it: the product's register data, its
// stock in the chosen place, its tax settings (exit taxes in a sale lookup, entry taxes in an entry
// lookup) and the prices that apply now. ID 0 stands for no product.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "core/Currency.h"
#include "core/Datas.h"
#include "foundation/TiposVenda.h"
#include "data/qmc/DtoItem.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace uDtoProduto {

class TProdutoDto
{
public:
  // Stores the connection, creates the owned price list and clears every property.
  explicit TProdutoDto(const QSqlDatabase &conexao = QSqlDatabase());
  // Every number and date 0, every text empty, the control flags False, promocional "N",
  // CobrarTaxaServico True, the price list emptied; the connection stays.
  void Clear();
  // A new line on the same connection with every property copied and each price row cloned.
  std::unique_ptr<TProdutoDto> Clone() const;

  QSqlDatabase Conexao() const { return fConexao; }

  VZ_PROPRIEDADE(int64_t, ID, 0)
  VZ_PROPRIEDADE(int32_t, idgrupoProduto, 0)
  VZ_PROPRIEDADE(int32_t, idCnae, 0)
  VZ_PROPRIEDADE(QString, codServico, {})
  VZ_PROPRIEDADE(int32_t, codFortes, 0)
  VZ_PROPRIEDADE(QString, status, {})
  VZ_PROPRIEDADE(QString, ncm, {})
  VZ_PROPRIEDADE(QString, cest, {})
  VZ_PROPRIEDADE(QDate, dtCadastro, DataZero())
  VZ_PROPRIEDADE(QDate, dtAtualizacao, DataZero())
  VZ_PROPRIEDADE(QString, nome, {})
  VZ_PROPRIEDADE(QString, descricao, {})
  VZ_PROPRIEDADE(QString, referencia, {})
  VZ_PROPRIEDADE(QString, un, {})
  VZ_PROPRIEDADE(QString, codBarras, {})
  VZ_PROPRIEDADE(QString, localizacao, {})
  VZ_PROPRIEDADE(Currency, EstoqueMin, {})
  VZ_PROPRIEDADE(int32_t, idOperador, 0)
  // Production-type letter ("P", "T", "K", "B", "G").
  VZ_PROPRIEDADE(QString, Manufatura, {})
  VZ_PROPRIEDADE(int32_t, TipoProd, 0)
  // Rounding or truncation letter.
  VZ_PROPRIEDADE(QString, IAT, {})
  VZ_PROPRIEDADE(Currency, pesoLiquido, {})
  VZ_PROPRIEDADE(Currency, pesoBruto, {})
  VZ_PROPRIEDADE(int32_t, qtdeDiasVenc, 0)
  VZ_PROPRIEDADE(QString, cargaBalanca, {})
  VZ_PROPRIEDADE(QString, automatico, {})
  // The group's fractional flag and type letter.
  VZ_PROPRIEDADE(QString, Fracionado, {})
  VZ_PROPRIEDADE(QString, Tipo, {})
  VZ_PROPRIEDADE(bool, controleNumSerie, false)
  VZ_PROPRIEDADE(bool, controleLote, false)
  VZ_PROPRIEDADE(bool, CobrarTaxaServico, true)

  // Sale taxes (entry taxes after an entry lookup).
  VZ_PROPRIEDADE(Currency, pSN, {})
  VZ_PROPRIEDADE(QString, Origem, {})
  VZ_PROPRIEDADE(QString, cstICMS, {})
  VZ_PROPRIEDADE(Currency, PercentRedICMS, {})
  VZ_PROPRIEDADE(Currency, PercentICMS, {})
  VZ_PROPRIEDADE(Currency, PercentAgrICMSST, {})
  VZ_PROPRIEDADE(Currency, PercentRedICMSST, {})
  VZ_PROPRIEDADE(Currency, PercentICMSST, {})
  VZ_PROPRIEDADE(QString, cstIPI, {})
  VZ_PROPRIEDADE(Currency, PercentIPI, {})
  VZ_PROPRIEDADE(QString, exIPI, {})
  VZ_PROPRIEDADE(QString, cstPIS, {})
  VZ_PROPRIEDADE(Currency, PercentPIS, {})
  VZ_PROPRIEDADE(int32_t, idNatReceitaPIS, 0)
  VZ_PROPRIEDADE(QString, natReceitaPIS, {})
  VZ_PROPRIEDADE(QString, natComtribuicaoEstPIS, {})
  VZ_PROPRIEDADE(QString, natCreditoEstPIS, {})
  VZ_PROPRIEDADE(QString, cstCOFINS, {})
  VZ_PROPRIEDADE(Currency, PercentCOFINS, {})
  VZ_PROPRIEDADE(int32_t, idNatReceitaCOFINS, 0)
  VZ_PROPRIEDADE(QString, natReceitaCOFINS, {})
  VZ_PROPRIEDADE(QString, natComtribuicaoEstCOFINS, {})
  VZ_PROPRIEDADE(QString, natCreditoEstCOFINS, {})
  // Approximate tax percentage.
  VZ_PROPRIEDADE(Currency, PercentIBPTax, {})

  // Entry taxes.
  VZ_PROPRIEDADE(QString, OrigemEnt, {})
  VZ_PROPRIEDADE(QString, cstICMSEnt, {})
  VZ_PROPRIEDADE(Currency, pRedICMSEnt, {})
  VZ_PROPRIEDADE(Currency, pICMSEnt, {})
  VZ_PROPRIEDADE(Currency, pAgrICMSSTEnt, {})
  VZ_PROPRIEDADE(Currency, pRedICMSSTEnt, {})
  VZ_PROPRIEDADE(Currency, pICMSSTEnt, {})
  VZ_PROPRIEDADE(QString, cstPISEnt, {})
  VZ_PROPRIEDADE(Currency, pPISEnt, {})
  VZ_PROPRIEDADE(QString, cstCOFINSEnt, {})
  VZ_PROPRIEDADE(Currency, pCOFINSEnt, {})
  VZ_PROPRIEDADE(QString, cstIPIEnt, {})
  VZ_PROPRIEDADE(Currency, pIPIEnt, {})

  // Price formation.
  VZ_PROPRIEDADE(Currency, valorCompra, {})
  VZ_PROPRIEDADE(Currency, pDescontoComp, {})
  VZ_PROPRIEDADE(Currency, pImpCompra, {})
  VZ_PROPRIEDADE(Currency, pImpVenda, {})
  VZ_PROPRIEDADE(Currency, pFrete, {})
  VZ_PROPRIEDADE(Currency, pSeguro, {})
  VZ_PROPRIEDADE(Currency, pOutrDesp, {})
  VZ_PROPRIEDADE(Currency, valorAquisicao, {})
  VZ_PROPRIEDADE(Currency, Comissao, {})
  VZ_PROPRIEDADE(Currency, pCusto, {})
  VZ_PROPRIEDADE(Currency, ValorCusto, {})
  VZ_PROPRIEDADE(Currency, pLucro, {})
  VZ_PROPRIEDADE(Currency, valVenda, {})

  // Fuel.
  VZ_PROPRIEDADE(QString, CodigoANP, {})
  VZ_PROPRIEDADE(Currency, pGLP, {})
  VZ_PROPRIEDADE(Currency, pGNn, {})
  VZ_PROPRIEDADE(Currency, pGNi, {})
  VZ_PROPRIEDADE(QString, CODIF, {})

  // This line: "S" when a promotion set the price.
  VZ_PROPRIEDADE(QString, promocional, QStringLiteral("N"))
  VZ_PROPRIEDADE(int64_t, IdEstoque, 0)
  VZ_PROPRIEDADE(Currency, Quantidade, {})
  VZ_PROPRIEDADE(Currency, Estoque, {})

public:
  TListaPrecosDto &ListaPrecos() const { return *fLstPrecos; }
  Currency GetEstoque() const { return fEstoque; }
  // Reads produtos.controleLote when ID > 0: a row found sets controleLote and returns it;
  // otherwise False with the property unchanged.
  bool GetControleLote();
  // The name, with " Impostos: p% v$" when PercentIBPTax > 0 and "CEST code " in front when cest is set.
  QString GetNomeEstendido(Currency qtde) const;
  // The product's active options with their price for the size (none: 0 or less).
  std::unique_ptr<TListaOpcionaisDto> GetOpcionais(int32_t idTamanho = 0) const;
  // The group kind of the Tipo letter; none for any other letter.
  std::optional<TTipoGrupo> GetTipoToEnum() const;
  // The last price row whose minimum is at most the quantity; null when none.
  TPrecoDto *GetValorVenda(Currency qtde) const;

private:
  QSqlDatabase fConexao;
  TListaPropria<TListaPrecosDto> fLstPrecos;
};

// Owning list of product lines.
class TListaProdutosDto : public TListaObjetos<TProdutoDto>
{
public:
  void Clear() { ClearInterno(); }
};

} // namespace uDtoProduto

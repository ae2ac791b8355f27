/*
 * Describes a product for sale, stock and tax purposes: catalogue data, tax settings, and the
 * figures that lead from purchase value to sale price. Many tax settings come twice, with and
 * without the suffix `Ent`, and callers have to pick the right set. The object only carries values
 * and calculates no tax or price. Its constructor, defined in the source file, completes the setup
 * of the joined stock total.
 */
#pragma once
// One product of table `produtos`. The group's description (`nomeGrupoProduto`) and the stock
// total (`estoque`, 3 decimals, property `EstoqueTotal`) are not columns of `produtos`: the
// business object's default select joins them in, and they are never written.
#include "data/Campos.h"
#include "data/Dto.h"

class TProdutosDto : public TDto
{
public:
  // The initialisers below run before the constructor's body, so EstoqueTotal already exists,
  // bound to the column `estoque`, when the body gives it a property name of its own.
  TProdutosDto();
  QString GetTableName() const override;

  // A 64-bit key; the `idProduto` fields of `itens` and `itens_vendas` have the same width and
  // must keep pace with it.
  TInt64Field IdProduto{this, "idProduto", "ID", TKeyField::AutoInc};
  // The column is spelled with a small `g`, as in `impostos`. TImpostosDto sets the property name
  // `IdGrupoProduto` for it, but this class does not, so a lookup by property name cannot assume
  // one spelling for both.
  TIntegerField IdgrupoProduto{this, "idgrupoProduto"};
  TStringField NomeGrupoProduto{this, "nomeGrupoProduto", {}, TKeyField::ForeignField};
  TIntegerField IdCnae{this, "idCnae"};
  TStringField CodServico{this, "codServico"};
  TIntegerField CodFortes{this, "codFortes"};
  TStringField Status{this, "status", "Status"};
  TStringField Ncm{this, "ncm"};
  TStringField Cest{this, "cest"};
  TDateField DtCadastro{this, "dtCadastro"};
  TDateField DtAtualizacao{this, "dtAtualizacao"};
  // The size 60 equals that of Nome in TItemVendaDto, which stores its own copy of the name;
  // change the two together.
  TStringField Nome{this, "nome", "Nome", TKeyField::Normal, {}, 60};
  TStringField Descricao{this, "descricao"};
  TStringField Referencia{this, "referencia"};
  TStringField Un{this, "un", "Unid"};
  // Text, since a barcode may begin with 0 and that digit has to be kept.
  TStringField CodBarras{this, "codBarras"};
  TStringField Localizacao{this, "localizacao"};
  // One decimal finer than the stock total: a minimum of 1.2505 falls between the totals 1.250 and
  // 1.251, which matters when the two are compared.
  TCurrencyField EstoqueMin{this, "estoqueMin", {}, 4};
  // A currency field takes its decimals and default value before the key kind, so the empty braces
  // hold the default's place. Without them ForeignField would land in the wrong argument.
  TCurrencyField EstoqueTotal{this, "estoque", "Estoque", 3, {}, TKeyField::ForeignField};
  TIntegerField IdOperador{this, "idOperador"};
  TStringField TpManufatura{this, "tpManufatura"};
  TStringField IAT{this, "iAT"};
  TCurrencyField PesoLiquido{this, "pesoLiquido", {}, 4};
  TCurrencyField PesoBruto{this, "pesoBruto", {}, 4};
  // The `Ent` set runs from here to PIPIEnt, with OrigemEnt standing apart near the end of the
  // class. Code that copies or clears the set must not forget that last one.
  TStringField CstICMSEnt{this, "cstICMSEnt"};
  TCurrencyField PRedICMSEnt{this, "pRedICMSEnt", {}, 2};
  TCurrencyField PICMSEnt{this, "pICMSEnt", {}, 2};
  TCurrencyField PAgrICMSSTEnt{this, "pAgrICMSSTEnt", {}, 2};
  TCurrencyField PRedICMSSTEnt{this, "pRedICMSSTEnt", {}, 2};
  TCurrencyField PICMSSTEnt{this, "pICMSSTEnt", {}, 2};
  TStringField CstPISEnt{this, "cstPISEnt"};
  TCurrencyField PPISEnt{this, "pPISEnt", {}, 2};
  TStringField CstCOFINSEnt{this, "cstCOFINSEnt"};
  TCurrencyField PCOFINSEnt{this, "pCOFINSEnt", {}, 2};
  TStringField CstIPIEnt{this, "cstIPIEnt"};
  TCurrencyField PIPIEnt{this, "pIPIEnt", {}, 2};
  TStringField CodCfop{this, "codCfop"};
  TCurrencyField PSN{this, "pSN", {}, 2};
  // From here to PICMSST the columns have the same names and decimals as in `impostos`, so values
  // can be carried over field by field. Which source takes precedence is not decided here.
  TStringField CstICMS{this, "cstICMS"};
  TCurrencyField PRedICMS{this, "pRedICMS", {}, 2};
  TCurrencyField PICMS{this, "pICMS", {}, 2};
  TCurrencyField PAgrICMSST{this, "pAgrICMSST", {}, 2};
  TCurrencyField PRedICMSST{this, "pRedICMSST", {}, 2};
  TCurrencyField PICMSST{this, "pICMSST", {}, 2};
  TStringField CstIPI{this, "cstIPI"};
  TCurrencyField PIPI{this, "pIPI", {}, 2};
  TStringField ExIPI{this, "exIPI"};
  TStringField CstPIS{this, "cstPIS"};
  TCurrencyField PPIS{this, "pPIS", {}, 2};
  TIntegerField IdNatReceitaPIS{this, "idNatReceitaPIS"};
  TStringField NatReceitaPIS{this, "natReceitaPIS"};
  // The spelling with `m` is that of the column string and recurs in `impostos`; correcting it
  // here alone would break the match with the column.
  TStringField NatComtribuicaoEstPIS{this, "natComtribuicaoEstPIS"};
  TStringField NatCreditoEstPIS{this, "natCreditoEstPIS"};
  TStringField CstCOFINS{this, "cstCOFINS"};
  TCurrencyField PCOFINS{this, "pCOFINS", {}, 2};
  TIntegerField IdNatReceitaCOFINS{this, "idNatReceitaCOFINS"};
  TStringField NatReceitaCOFINS{this, "natReceitaCOFINS"};
  TStringField NatComtribuicaoEstCOFINS{this, "natComtribuicaoEstCOFINS"};
  TStringField NatCreditoEstCOFINS{this, "natCreditoEstCOFINS"};
  TIntegerField QtdeDiasVenc{this, "qtdeDiasVenc"};
  TStringField CargaBalanca{this, "cargaBalanca"};
  TCurrencyField ValCompra{this, "valCompra", {}, 3};
  TCurrencyField PDescontoComp{this, "pDescontoComp", {}, 2};
  TCurrencyField PImpCompra{this, "pImpCompra", {}, 2};
  TCurrencyField PImpVenda{this, "pImpVenda", {}, 2};
  TCurrencyField PFrete{this, "pFrete", {}, 2};
  TCurrencyField PSeguro{this, "pSeguro", {}, 2};
  TCurrencyField POutrDesp{this, "pOutrDesp", {}, 2};
  TCurrencyField ValAquisicao{this, "valAquisicao", {}, 3};
  TCurrencyField PComissao{this, "pComissao", {}, 2};
  TCurrencyField PCusto{this, "pCusto", {}, 2};
  TCurrencyField Custo{this, "custo", {}, 3};
  // Three decimals, where the percentages just above have 2. Added to a cost of 30.000, a margin
  // of 33.333 percent gives 39.9999, or 40.000 when rounded, while 33.33 would give only 39.999.
  TCurrencyField PLucro{this, "pLucro", {}, 3};
  // Stored in its own right: setting the cost or the margin does not update it, so whoever changes
  // those has to set the price too.
  TCurrencyField ValVenda{this, "valVenda", {}, 3};
  TStringField ControleNumSerie{this, "controleNumSerie"};
  TStringField Automatico{this, "automatico"};
  TStringField Comb_cProdANP{this, "comb_cProdANP"};
  TStringField Comb_CODIF{this, "comb_CODIF"};
  TStringField Origem{this, "origem"};
  TStringField OrigemEnt{this, "origemEnt"};
  TStringField TpOpcional{this, "tpOpcional"};
  TStringField CobrarTaxaServico{this, "cobrarTaxaServico"};
};

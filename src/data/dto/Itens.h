/*
 * Holds a movement's line as typed fields, running from product and price through the taxes to
 * details that concern vehicles, medicines and fuels. The declarations are the whole mapping: a
 * field is handed `this`, its column, an optional title, and then its key kind or its decimals.
 * IdMovimentacao ties the line to its header and IdProduto names the product. One wide row serves
 * all kinds of goods, so the object carries the specialised fields even where they do not apply.
 */
#pragma once
// One line of a movement (dto/Movimentacao.h), one row of `itens`. Only the product's name and
// unit come from a join; every other field is a column of `itens`.
//
// Amounts keep the decimals of their columns: quantities and unit values 3 (weighed goods), the
// weights 4, and so on.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QString>

class TItensDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("itens"); }

  // Identifies the row across all movements. As an auto-increment key it has no usable value until
  // the line has been inserted.
  TInt64Field IdMovimentacaoItem{this, "idMovimentacaoItem", "", TKeyField::AutoInc};
  TInt64Field IdMovimentacao{this, "idMovimentacao"};
  TIntegerField IdItem{this, "idItem", "Item"};
  TIntegerField IdEstoque{this, "idEstoque"};
  TStringField Tipo{this, "tipo"};
  TInt64Field IdProduto{this, "idProduto", "Id Prod."};
  // ForeignField marks a value that the select must deliver through the join. As the line stores
  // no name of its own, renaming a product also changes what its old lines show; TItemVendaDto
  // differs here and keeps the name in the sale line.
  TStringField Nome{this, "nome", "Produto", TKeyField::ForeignField, "", 50};
  TStringField Un{this, "un", "UN", TKeyField::ForeignField, "", 10};
  TCurrencyField Qtde{this, "qtde", "Qtde.", 3};
  TCurrencyField ValUn{this, "valUn", "", 3};
  TCurrencyField PesoLiquido{this, "pesoLiquido", "", 4};
  TCurrencyField PesoBruto{this, "pesoBruto", "", 4};
  TStringField CodCfop{this, "codCfop"};
  TCurrencyField ValAcrecimo{this, "valAcrecimo", "", 2};
  TCurrencyField ValDesconto{this, "valDesconto", "", 2};
  // Two decimals are fewer than quantity times unit value can produce: 1.255 x 3.990 is 5.00745,
  // which fits here only after rounding to 5.01. Totals added from stored lines can therefore
  // differ from a total rounded once at the end.
  TCurrencyField SubTotal{this, "subTotal", "", 2};
  TCurrencyField ValFrete{this, "valFrete", "", 2};
  TCurrencyField ValSeguro{this, "valSeguro", "", 2};
  TCurrencyField ValOutrasDespesas{this, "valOutrasDespesas", "", 2};
  // An integer here, while the origin in `impostos` and `produtos` is a text field, so copying it
  // from either of them needs a conversion.
  TIntegerField Orig{this, "orig"};
  // Text, because a code such as "00" would become 0 as a number and lose its width.
  TStringField CstICMS{this, "cstICMS"};
  TCurrencyField PRedICMS{this, "pRedICMS", "", 2};
  // Base, rate and amount are stored side by side, here as in the other tax groups. A base of
  // 200.00 at 18.00 percent goes with an amount of 36.00, but nothing in this class recomputes one
  // from the others, so code that changes one has to bring the rest into step.
  TCurrencyField BcICMS{this, "bcICMS", "", 2};
  TCurrencyField PICMS{this, "pICMS", "", 2};
  TCurrencyField VICMS{this, "vICMS", "", 2};
  TStringField CstIPI{this, "cstIPI"};
  TCurrencyField BcIPI{this, "bcIPI", "", 2};
  TCurrencyField PIPI{this, "pIPI", "", 2};
  TCurrencyField VIPI{this, "vIPI", "", 2};
  TCurrencyField BcII{this, "bcII", "", 2};
  TCurrencyField VDespAdu{this, "vDespAdu", "", 2};
  TCurrencyField VII{this, "vII", "", 2};
  TCurrencyField VIOF{this, "vIOF", "", 2};
  TCurrencyField PAgrICMSST{this, "pAgrICMSST", "", 2};
  TCurrencyField PRedICMSST{this, "pRedICMSST", "", 2};
  TCurrencyField BcICMSST{this, "bcICMSST", "", 2};
  TCurrencyField PICMSST{this, "pICMSST", "", 2};
  TCurrencyField VICMSST{this, "vICMSST", "", 2};
  TStringField CstPIS{this, "cstPIS"};
  TCurrencyField BcPIS{this, "bcPIS", "", 2};
  TCurrencyField PPIS{this, "pPIS", "", 2};
  TCurrencyField VPIS{this, "vPIS", "", 2};
  TStringField CstCOFINS{this, "cstCOFINS"};
  TCurrencyField BcCOFINS{this, "bcCOFINS", "", 2};
  TCurrencyField PCOFINS{this, "pCOFINS", "", 2};
  TCurrencyField VCOFINS{this, "vCOFINS", "", 2};
  TCurrencyField BcFCP{this, "bcFCP", "", 2};
  TCurrencyField PFCP{this, "pFCP", "", 2};
  TCurrencyField VFCP{this, "vFCP", "", 2};
  TCurrencyField BcFCPST{this, "bcFCPST", "", 2};
  TCurrencyField PFCPST{this, "pFCPST", "", 2};
  TCurrencyField VFCPST{this, "vFCPST", "", 2};
  TCurrencyField BcFCPSTRet{this, "bcFCPSTRet", "", 2};
  TCurrencyField PFCPSTRet{this, "pFCPSTRet", "", 2};
  TCurrencyField VFCPSTRet{this, "vFCPSTRet", "", 2};
  // This rate and the next carry 3 decimals, unlike the tax rates above with 2; formatting them
  // all alike would cut off a digit.
  TCurrencyField PFCPUFDest{this, "pFCPUFDest", "", 3};
  TCurrencyField PICMSUFDest{this, "pICMSUFDest", "", 3};
  TIntegerField NAdicao{this, "nAdicao"};
  TIntegerField NSeqAdic{this, "nSeqAdic"};
  TStringField CFabricante{this, "cFabricante"};
  // From here on, the prefixes `Veic_`, `Med_` and `Comb_` group the fields of one kind of goods.
  // The underscore is part of both the member and the column name.
  TIntegerField Veic_tpOperacao{this, "veic_tpOperacao"};
  TStringField Veic_chassi{this, "veic_chassi"};
  TStringField Veic_codCor{this, "veic_codCor"};
  TStringField Veic_descCor{this, "veic_descCor"};
  TIntegerField Veic_potencia{this, "veic_potencia"};
  TIntegerField Veic_cilindrada{this, "veic_cilindrada"};
  TStringField Veic_numSerie{this, "veic_numSerie"};
  TIntegerField Veic_tpCombustivel{this, "veic_tpCombustivel"};
  TStringField Veic_numMotor{this, "veic_numMotor"};
  TCurrencyField Veic_cmt{this, "veic_cmt", "", 4};
  TCurrencyField Veic_distEntreEixos{this, "veic_distEntreEixos", "", 3};
  TIntegerField Veic_anoModelo{this, "veic_anoModelo"};
  TIntegerField Veic_anoFabricacao{this, "veic_anoFabricacao"};
  TStringField Veic_tpPintura{this, "veic_tpPintura"};
  TIntegerField Veic_tpVeiculo{this, "veic_tpVeiculo"};
  TIntegerField Veic_especieVeiculo{this, "veic_especieVeiculo"};
  TIntegerField Veic_codMarcaModelo{this, "veic_codMarcaModelo"};
  TIntegerField Veic_corDENETRAN{this, "veic_corDENETRAN"};
  TIntegerField Veic_lotacao{this, "veic_lotacao"};
  TStringField Med_nLote{this, "med_nLote"};
  TCurrencyField Med_qLote{this, "med_qLote", "", 3};
  TDateField Med_dFab{this, "med_dFab"};
  TDateField Med_dVal{this, "med_dVal"};
  TCurrencyField Med_vPMC{this, "med_vPMC", "", 2};
  TIntegerField IdTanque{this, "idTanque"};
  // This column and `comb_CODIF` exist in `produtos` as well. The line has its own copy of both,
  // so a later change to the product does not alter lines already stored.
  TStringField Comb_cProdANP{this, "comb_cProdANP"};
  TCurrencyField Comb_pGLP{this, "comb_pGLP", "", 4};
  TCurrencyField Comb_pGNn{this, "comb_pGNn", "", 4};
  TCurrencyField Comb_pGNi{this, "comb_pGNi", "", 4};
  TStringField Comb_CODIF{this, "comb_CODIF"};
  TCurrencyField Comb_qTemp{this, "comb_qTemp", "", 3};
  TCurrencyField Comb_qBCprod{this, "comb_qBCprod", "", 3};
  TCurrencyField Comb_vAliqProd{this, "comb_vAliqProd", "", 3};
  TCurrencyField Comb_vCIDE{this, "comb_vCIDE", "", 3};
  TStringField InfAdicionais{this, "infAdicionais"};
  TStringField Cancelado{this, "cancelado"};
  // Has the same 3 decimals as Qtde, so the two can be subtracted without loss: 2.500 less 0.750
  // returned leaves 1.750.
  TCurrencyField QtdeDevolvida{this, "qtdeDevolvida", "", 3};
};

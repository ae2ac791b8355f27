// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefItens.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

#include "schema/Preenchimentos.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_Itens1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Itens1"_s);
  i->SetTabela(u"itens"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"cancelado"_s);
  i->AddCampo(u"idMovimentacao"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Itens2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Itens2"_s);
  i->SetTabela(u"itens"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"cancelado"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Itens3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Itens3"_s);
  i->SetTabela(u"itens"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idMovimentacao"_s);
  i->AddCampo(u"cancelado"_s);
  i->AddCampo(u"idTanque"_s);
  return i;
}

// The sale's stock check by place sums a product's items of one place: the index covers it.
std::unique_ptr<TIndice> IDX_ItensEstoqueLocal()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ItensEstoqueLocal"_s);
  i->SetTabela(u"itens"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idProduto"_s);
  i->AddCampo(u"idEstoque"_s);
  i->AddCampo(u"cancelado"_s);
  i->AddCampo(u"idMovimentacao"_s);
  i->AddCampo(u"codCfop"_s);
  i->AddCampo(u"qtde"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Itens4()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Itens4"_s);
  i->SetTabela(u"itens"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idMovimentacao"_s);
  i->AddCampo(u"cancelado"_s);
  i->AddCampo(u"med_nLote"_s);
  i->AddCampo(u"codCfop"_s);
  i->AddCampo(u"qtde"_s);
  return i;
}

std::unique_ptr<TChaveEstrangeira> FK_itens_movimentacao()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itens_movimentacao"_s);
  fk->SetTabelaMestre(u"movimentacao"_s);
  fk->SetTabelaDetalhe(u"itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idMovimentacao"_s, u"idMovimentacao"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_itens_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itens_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

// The composition rows of the old layout name their item by (`idMovimentacao`, `idItem`); these
// steps run while `itens_composicao` still has `idItem`.
std::unique_ptr<TExtras> ExtraComposicaoAntiga(const QString &nome)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(nome);
  e->SetOrdemExecucao(oeAntesDasTabelas);
  e->SQLConsulta() << u"SELECT COUNT(*) AS Qtde"_s
                   << u"FROM information_schema.`COLUMNS`"_s
                   << u"WHERE TABLE_SCHEMA = ':schema'"_s
                   << u"  AND TABLE_NAME = 'itens_composicao'"_s
                   << u"  AND COLUMN_NAME = 'idItem'"_s;
  e->SetCampoRetConsulta(u"Qtde"_s);
  e->SetIgualdade(u"1"_s);
  return e;
}

// Before the key of `itens` is rebuilt: the composition rows let go of the old key and get the
// column for the new one.
std::unique_ptr<TExtras> ExtraComposicaoPreparar()
{
  auto e = ExtraComposicaoAntiga(u"COMPOSICAO DOS ITENS: NOVA COLUNA"_s);
  AddAlterarTabela(*e, u"itens_composicao"_s,
                   {u"DROP FOREIGN KEY `FK_itens_composicao_itens`"_s, u"DROP INDEX `FK_itens_composicao_itens`"_s});
  AddAlterarTabela(*e, u"itens_composicao"_s,
                   {u"ADD COLUMN `idMovimentacaoItem` BIGINT(20) UNSIGNED NOT NULL AFTER `idMovimentacao`"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraChaveItens()
{
  auto e = ExtraChaveAntiga(u"itens"_s, u"idMovimentacao"_s);
  AddRemoverChavesEstrangeiras(*e, u"itens"_s, {u"FK_itens_movimentacao"_s});
  AddNovaChavePrimaria(*e, u"itens"_s, u"idMovimentacaoItem"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

// After it: each composition row takes the new key of its item. The stock triggers stay silent,
// and the last statement gives back the build's own switch (0), so the rest of the build does
// not move stock or capture rows either.
std::unique_ptr<TExtras> ExtraComposicaoConverter()
{
  auto e = ExtraComposicaoAntiga(u"COMPOSICAO DOS ITENS: CHAVE DO ITEM"_s);
  *e->AddSQLExecucao() << u"SET @exec_trigger = 0"_s;
  AddAlterarTabela(*e, u"itens"_s, {u"ADD INDEX `Index_itens_temp` (`idMovimentacao`, `idItem`)"_s});
  AddAlterarTabela(*e, u"itens_composicao"_s,
                   {u"ADD INDEX `Index_itensComposicao_temp` (`idMovimentacao`, `idItem`)"_s});
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`itens_composicao` ic"_s
                       << u"  INNER JOIN `:schema`.`itens` i"_s
                       << u"    ON i.`idMovimentacao` = ic.`idMovimentacao` AND i.`idItem` = ic.`idItem`"_s
                       << u"SET ic.`idMovimentacaoItem` = i.`idMovimentacaoItem`"_s;
  AddAlterarTabela(*e, u"itens"_s, {u"DROP INDEX `Index_itens_temp`"_s});
  AddAlterarTabela(*e, u"itens_composicao"_s, {u"DROP INDEX `Index_itensComposicao_temp`"_s});
  *e->AddSQLExecucao() << u"SET @exec_trigger = 0"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraConverterValUn()
{
  auto e = ExtraConverterColuna(u"itens"_s, u"valUn"_s, u"NUMERIC_PRECISION"_s, u"10"_s);
  AddAlterarTabela(*e, u"itens"_s, {u"MODIFY `valUn` DECIMAL(9,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefItens(bool sincronizar)
{
  // 25: the printer rate code of a coupon item, read by the fiscal book files.
  // 26: the stock triggers write composition rows without taking keys from getId.
  // 28: bulk loading can switch the product day totals off on its connection (@exec_kardex).
  auto t = std::make_unique<TTabela>(28);
  t->SetNome(u"itens"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idMovimentacaoItem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idMovimentacao"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pesoLiquido"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoBruto"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"codCfop"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codAliquota"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"valAcrecimo"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valDesconto"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"subTotal"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, u"NFe: qtde * valUn; ECF: (qtde * valUn) + valAcrecimo - valDesconto"_s);
  t->AddCampo(u"valFrete"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valSeguro"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valOutrasDespesas"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"orig"_s, tpSmallInt, 0, 0, u"0"_s, false, Nulo, false, u"0- Nacional; 1-Importada"_s);
  t->AddCampo(u"cstICMS"_s, tpString, 3, 0, {}, false, Nulo, false, u"CST ou CSOSN"_s);
  t->AddCampo(u"pRedICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS"_s);
  t->AddCampo(u"bcICMS"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do ICMS"_s);
  t->AddCampo(u"pICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS"_s);
  t->AddCampo(u"vICMS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstIPI"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcIPI"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do IPI"_s);
  t->AddCampo(u"pIPI"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do IPI"_s);
  t->AddCampo(u"vIPI"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"bcII"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do II"_s);
  t->AddCampo(u"vDespAdu"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, u"valor das despesas aduaneiras"_s);
  t->AddCampo(u"vII"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vIOF"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pAgrICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de adiçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pRedICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"bcICMSST"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do ICMS ST"_s);
  t->AddCampo(u"pICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS ST"_s);
  t->AddCampo(u"vICMSST"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstPIS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcPIS"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do PIS"_s);
  t->AddCampo(u"pPIS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do PIS"_s);
  t->AddCampo(u"vPIS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstCOFINS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcCOFINS"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do COFINS"_s);
  t->AddCampo(u"pCOFINS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do COFINS"_s);
  t->AddCampo(u"vCOFINS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"bcFCP"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do FCP"_s);
  t->AddCampo(u"pFCP"_s, tpDecimal, 6, 2, u"0"_s, true, Nulo, false, u"Aliquota do FCP"_s);
  t->AddCampo(u"vFCP"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"bcFCPST"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do FCP Substituição"_s);
  t->AddCampo(u"pFCPST"_s, tpDecimal, 6, 2, u"0"_s, true, Nulo, false, u"Aliquota do FCP Substituição"_s);
  t->AddCampo(u"vFCPST"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"bcFCPSTRet"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, u"base de calculo do FCP Substituição Retido"_s);
  t->AddCampo(u"pFCPSTRet"_s, tpDecimal, 6, 2, u"0"_s, true, Nulo, false, u"Aliquota do FCP Substituição Retido"_s);
  t->AddCampo(u"vFCPSTRet"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pFCPUFDest"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pICMSUFDest"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"nAdicao"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"nSeqAdic"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"cFabricante"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_tpOperacao"_s, tpSmallInt, 0, 0, {}, false, Nulo, false, u"1 – Venda concessionária, 2 – Faturamento direto para consumidor final 3 – Venda direta para grandes consumidores (frotista, governo,..., 0 – Outros"_s);
  t->AddCampo(u"veic_chassi"_s, tpString, 17, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_codCor"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_descCor"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_potencia"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_cilindrada"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_numSerie"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_tpCombustivel"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_numMotor"_s, tpString, 21, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_cmt"_s, tpDecimal, 9, 4, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_distEntreEixos"_s, tpDecimal, 5, 3, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_anoModelo"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_anoFabricacao"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_tpPintura"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"veic_tpVeiculo"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_especieVeiculo"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_codMarcaModelo"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_corDENETRAN"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"veic_lotacao"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"situacaoLote"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aberto, C: Cancelado, F: Finalizado"_s);
  t->AddCampo(u"med_nLote"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"med_qLote"_s, tpDecimal, 11, 3, {}, true, Nulo, false, {});
  t->AddCampo(u"med_dFab"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"med_dVal"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"med_vPMC"_s, tpDecimal, 10, 2, {}, true, Nulo, false, {});
  t->AddCampo(u"idTanque"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Registra em qual tanque o combustível foi descarregado"_s);
  t->AddCampo(u"comb_cProdANP"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_pGLP"_s, tpDecimal, 7, 4, {}, true, Nulo, false, {});
  t->AddCampo(u"comb_pGNn"_s, tpDecimal, 7, 4, {}, true, Nulo, false, {});
  t->AddCampo(u"comb_pGNi"_s, tpDecimal, 7, 4, {}, true, Nulo, false, {});
  t->AddCampo(u"comb_CODIF"_s, tpString, 21, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_qTemp"_s, tpDecimal, 9, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_qBCprod"_s, tpDecimal, 9, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_vAliqProd"_s, tpDecimal, 10, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_vCIDE"_s, tpDecimal, 10, 3, {}, false, Nulo, false, {});
  t->AddCampo(u"infAdicionais"_s, tpString, 500, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cancelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"N: Não, S: Sim"_s);
  t->AddCampo(u"qtdeDevolvida"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Indica a qtde do item devolvida impedindo que devoluções distintas ultrapassem a qtde vendida"_s);
  t->AddCampo(u"idTamanho"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_itens_movimentacao());
  t->AddChaveEstrangeira(FK_itens_produtos());
  t->AddIndice(IDX_Itens1());
  t->AddIndice(IDX_Itens2());
  t->AddIndice(IDX_Itens3());
  t->AddIndice(IDX_Itens4());
  t->AddIndice(IDX_ItensEstoqueLocal());
  t->AddExtras(ExtraComposicaoPreparar());
  t->AddExtras(ExtraChaveItens());
  t->AddExtras(ExtraComposicaoConverter());
  t->AddExtras(ExtraConverterValUn());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLItens(), true);
  t->AddExtras(ExtraTamanhoNulo(u"itens"_s, oePorUltimo));
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefItensVendas.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosVendas.h"
#include "schema/Preenchimentos.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_itensVendas_vendas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensVendas_vendas"_s);
  fk->SetTabelaMestre(u"vendas"_s);
  fk->SetTabelaDetalhe(u"itens_vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idVenda"_s, u"idVenda"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_itensVendas_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensVendas_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"itens_vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraLogItensVendas()
{
  // The old log of sale items hangs on the old key of `itens_vendas`; it must let go first.
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"LOG DE ITENS DE VENDAS"_s);
  e->SetOrdemExecucao(oeAntesDasTabelas);
  e->SQLConsulta() << u"SELECT COUNT(*) AS Qtde"_s
                   << u"FROM information_schema.`TABLES`"_s
                   << u"WHERE TABLE_SCHEMA = ':schema'"_s
                   << u"  AND TABLE_NAME = 'itens_vendas_log'"_s;
  e->SetCampoRetConsulta(u"Qtde"_s);
  e->SetIgualdade(u"1"_s);
  AddAlterarTabela(*e, u"itens_vendas_log"_s,
                   {u"DROP FOREIGN KEY `FK_itensVendasLog_itensVendas`"_s,
                    u"DROP INDEX `FK_itensVendasLog_itensVendas`"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraChaveItensVendas()
{
  auto e = ExtraChaveAntiga(u"itens_vendas"_s, u"idVenda"_s);
  AddRemoverChavesEstrangeiras(*e, u"itens_vendas"_s, {u"FK_itensVendas_vendas"_s});
  AddNovaChavePrimaria(*e, u"itens_vendas"_s, u"idVendaItem"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

std::unique_ptr<TExtras> ExtraConverterPAcrescimo()
{
  auto e = ExtraConverterColuna(u"itens_vendas"_s, u"pAcrescimo"_s, u"NUMERIC_PRECISION"_s, u"5"_s);
  AddAlterarTabela(*e, u"itens_vendas"_s, {u"MODIFY `pAcrescimo` DECIMAL(6,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterPDesconto()
{
  auto e = ExtraConverterColuna(u"itens_vendas"_s, u"pDesconto"_s, u"NUMERIC_PRECISION"_s, u"5"_s);
  AddAlterarTabela(*e, u"itens_vendas"_s, {u"MODIFY `pDesconto` DECIMAL(6,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterNome()
{
  auto e = ExtraConverterColuna(u"itens_vendas"_s, u"nome"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"50"_s);
  AddAlterarTabela(*e, u"itens_vendas"_s, {ModificarVarchar(u"nome"_s, 60)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterValUnItensVendas()
{
  auto e = ExtraConverterColuna(u"itens_vendas"_s, u"valUn"_s, u"NUMERIC_PRECISION"_s, u"10"_s);
  AddAlterarTabela(*e, u"itens_vendas"_s, {u"MODIFY `valUn` DECIMAL(9,3) UNSIGNED DEFAULT '0.000'"_s});
  return e;
}

// Without change capture the subtotal bodies get triggers of their own; the delete body runs
// AFTER DELETE under the name the capture trigger would have.
void AdicionarGatilhosItensVendas(TTabela &t, bool sincronizar)
{
  if (!sincronizar)
    AdicionarGatilhos(t, *SQLItensVendas(), true, u"AFTER DELETE"_s);
}

} // namespace

std::unique_ptr<TTabela> DefItensVendas([[maybe_unused]] bool sincronizar)
{
  auto t = std::make_unique<TTabela>(11);
  t->SetNome(u"itens_vendas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idVendaItem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idTabelaPreco"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idGrade"_s, tpBigInt, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"dtInclusao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"un"_s, tpString, 3, 0, u"UN"_s, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"custoUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pesoLiquido"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoBruto"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"pAcrescimo"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vAcrescimo"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vAquisicao"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pDesconto"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vDesconto"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vComissao3"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Valor pago a outras pessoas por indicação"_s);
  t->AddCampo(u"vSubTotal"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstICMS"_s, tpString, 3, 0, {}, false, Nulo, false, u"CST ou CSOSN"_s);
  t->AddCampo(u"pICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS"_s);
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pComissaoGrupoProdutos"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual do grupo de produtos"_s);
  t->AddCampo(u"pComissaoTabelaPreco"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual da tabela de preco"_s);
  t->AddCampo(u"idVendedor"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"pComissaoVendedor"_s, tpDecimal, 6, 3, u"0"_s, true, Nulo, false, u"percentual pago ao garçom \"10%\""_s);
  t->AddCampo(u"qtdeM2"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Quantidade da Peça"_s);
  t->AddCampo(u"alturaM2"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Altura da Peça"_s);
  t->AddCampo(u"larguraM2"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Largura da Peça"_s);
  t->AddCampo(u"cancelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"N: Nao; S: Sim"_s);
  t->AddCampo(u"idPromocao"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"vDescontoScan"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_itensVendas_vendas());
  t->AddChaveEstrangeira(FK_itensVendas_produtos());
  t->AddExtras(ExtraLogItensVendas());
  t->AddExtras(ExtraChaveItensVendas());
  t->AddExtras(ExtraConverterPAcrescimo());
  t->AddExtras(ExtraConverterPDesconto());
  t->AddExtras(ExtraConverterNome());
  t->AddExtras(ExtraConverterValUnItensVendas());
  return t;
}

std::unique_ptr<TTabela> DefItensVendasVRZM(bool sincronizar)
{
  auto t = DefItensVendas(sincronizar);
  // 5: the triggers' subtotal reads through the sale's index (re-created by the version change)
  // 6: an item moved to another sale recomputes the subtotal of the sale it left
  t->SetVersao(6);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPizza"_s, tpSmallInt, 0, 0, u"0"_s, true, NaoNulo, false, {});
  t->AddCampo(u"idTamanho"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vinculo"_s, tpSmallInt, 0, 0, {}, true, Nulo, false, u"Identifica quais produtos estão vinculados ums aos outros para que seja entregues juntos"_s);
  t->AddCampo(u"idVendaOrigem"_s, tpBigInt, 0, 0, u"0"_s, true, Nulo, false, u"Quando um item e transferido de uma venda para outra este campo indica a venda de origem"_s);
  t->AddCampo(u"transferido"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"N: Nao; S: Sim"_s);
  t->AddCampo(u"qtdeDevolvida"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, u"Indica a qtde do item devolvida."_s);
  t->AddCampo(u"cobrarTaxaServico"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, u"Campo para controlar taxa de servico individual do Produto."_s);
  t->AddExtras(ExtraTamanhoNulo(u"itens_vendas"_s, oeDepoisDasFK));
  AdicionarGatilhosItensVendas(*t, sincronizar);
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutos.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_ProdutoVRZM1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ProdutoVRZM1"_s);
  i->SetTabela(u"produtos"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"tpOpcional"_s);
  return i;
}

// The product lookup finds a typed barcode through it.
std::unique_ptr<TIndice> IDX_ProdutoCodBarras()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ProdutoCodBarras"_s);
  i->SetTabela(u"produtos"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"codBarras"_s);
  return i;
}

// The product lookup by part of a name narrows its scan to the rows holding the typed words.
std::unique_ptr<TIndice> IDX_ProdutoNomeTexto()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ProdutoNomeTexto"_s);
  i->SetTabela(u"produtos"_s);
  i->SetIndexKind(ikTexto);
  i->AddCampo(u"nome"_s);
  return i;
}

std::unique_ptr<TChaveEstrangeira> FK1_produtos_grupoProdutos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_produtos_grupoProdutos"_s);
  fk->SetTabelaMestre(u"grupo_produtos"_s);
  fk->SetTabelaDetalhe(u"produtos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idgrupoProduto"_s, u"idgrupoProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK1_produtos_marcas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_produtos_marcas"_s);
  fk->SetTabelaMestre(u"marcas"_s);
  fk->SetTabelaDetalhe(u"produtos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idMarca"_s, u"idMarca"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterNatReceitaPIS()
{
  auto e = ExtraConverterColuna(u"produtos"_s, u"natReceitaPIS"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"3"_s);
  AddAlterarTabela(*e, u"produtos"_s, {ModificarVarchar(u"natReceitaPIS"_s, 6)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterNatReceitaCOFINS()
{
  auto e = ExtraConverterColuna(u"produtos"_s, u"natReceitaCOFINS"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"3"_s);
  AddAlterarTabela(*e, u"produtos"_s, {ModificarVarchar(u"natReceitaCOFINS"_s, 6)});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterNome()
{
  auto e = ExtraConverterColuna(u"produtos"_s, u"nome"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"50"_s);
  AddAlterarTabela(*e, u"produtos"_s, {ModificarVarchar(u"nome"_s, 60)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefProdutos(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(14);
  t->SetNome(u"produtos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idgrupoProduto"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idMarca"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idSimilar"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idCnae"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codServico"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codFortes"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Código usado para a exportação para o fortes"_s);
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: ativo; I: inativo"_s);
  t->AddCampo(u"ncm"_s, tpString, 8, 0, {}, false, Nulo, false, u"Nomenclatura comum do mercosul"_s);
  t->AddCampo(u"cest"_s, tpString, 7, 0, {}, false, Nulo, false, u"Código Especificador da Substituição Tributária"_s);
  t->AddCampo(u"dtCadastro"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtAtualizacao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nome"_s, tpString, kLarguraNomeProduto, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"descricao"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"referencia"_s, tpString, 200, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"un"_s, tpString, 3, 0, u"UN"_s, false, Nulo, false, {});
  t->AddCampo(u"codBarras"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"localizacao"_s, tpString, 50, 0, {}, false, Nulo, false, u"Local onde o produto esta localizado, partilheira"_s);
  t->AddCampo(u"EstoqueMin"_s, tpDecimal, 9, 4, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"EstoqueMax"_s, tpDecimal, 9, 4, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"tpManufatura"_s, tpString, 1, 0, u"T"_s, false, Nulo, false, u"P: propria; T: terceiros"_s);
  t->AddCampo(u"tipoProd"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, u"Sem, Transporte, Higiene, Consulta, Internação, Exame, Grade"_s);
  t->AddCampo(u"IAT"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"Indicador de Arredondamento ou Truncamento"_s);
  t->AddCampo(u"pesoLiquido"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"pesoBruto"_s, tpDecimal, 9, 4, {}, false, Nulo, false, {});
  t->AddCampo(u"controleNumSerie"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N:nao"_s);
  t->AddCampo(u"controleLote"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N:nao"_s);
  t->AddCampo(u"MobilePDV"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N:nao"_s);
  t->AddCampo(u"producaoMista"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N:nao"_s);
  t->AddCampo(u"origemEnt"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cstICMSEnt"_s, tpString, 3, 0, {}, false, Nulo, false, u"CST ou CSOSN"_s);
  t->AddCampo(u"pRedICMSEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS"_s);
  t->AddCampo(u"pICMSEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS"_s);
  t->AddCampo(u"pAgrICMSSTEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de adiçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pRedICMSSTEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pICMSSTEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS ST"_s);
  t->AddCampo(u"cstPISEnt"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pPISEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do PIS"_s);
  t->AddCampo(u"cstCOFINSEnt"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pCOFINSEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do COFINS"_s);
  t->AddCampo(u"cstIPIEnt"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pIPIEnt"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do IPI"_s);
  t->AddCampo(u"codCfop"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pSN"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual do Simples Nacional"_s);
  t->AddCampo(u"origem"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cstICMS"_s, tpString, 3, 0, {}, false, Nulo, false, u"CST ou CSOSN"_s);
  t->AddCampo(u"pRedICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS"_s);
  t->AddCampo(u"pICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS"_s);
  t->AddCampo(u"pAgrICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de adiçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pRedICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS ST"_s);
  t->AddCampo(u"cstIPI"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pIPI"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do IPI"_s);
  t->AddCampo(u"exIPI"_s, tpString, 2, 0, u"0"_s, false, Nulo, false, u"Código EX, conforme a tabela do IPI"_s);
  t->AddCampo(u"cstPIS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pPIS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do PIS"_s);
  t->AddCampo(u"idNatReceitaPIS"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"natReceitaPIS"_s, tpString, 6, 0, {}, false, Nulo, false, u"Natureza da Receita do PIS conforme \"Tabela Auxiliar Natureza da Receita\""_s);
  t->AddCampo(u"natComtribuicaoEstPIS"_s, tpString, 2, 0, {}, false, Nulo, false, u"Natureza da Contribuição do Estorno PIS. conforme tabela 4.3.5 do SPED"_s);
  t->AddCampo(u"natCreditoEstPIS"_s, tpString, 3, 0, {}, false, Nulo, false, u"Natureza do Crédito do Estorno PIS. conforme tabela 4.3.6 do SPED"_s);
  t->AddCampo(u"cstCOFINS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pCOFINS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do COFINS"_s);
  t->AddCampo(u"idNatReceitaCOFINS"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"natReceitaCOFINS"_s, tpString, 6, 0, {}, false, Nulo, false, u"Natureza da Receita do COFINS conforme \"Tabela Auxiliar Natureza da Receita\""_s);
  t->AddCampo(u"natComtribuicaoEstCOFINS"_s, tpString, 2, 0, {}, false, Nulo, false, u"Natureza da Contribuição do Estorno COFINS. conforme tabela 4.3.5 do SPED"_s);
  t->AddCampo(u"natCreditoEstCOFINS"_s, tpString, 3, 0, {}, false, Nulo, false, u"Natureza do Crédito do Estorno COFINS. conforme tabela 4.3.6 do SPED"_s);
  t->AddCampo(u"decreto29560"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtdeDiasVenc"_s, tpInteger, 0, 0, u"1"_s, true, Nulo, false, {});
  t->AddCampo(u"cargaBalanca"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"Indica se o produto ira para carga da balança."_s);
  t->AddCampo(u"valCompra"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pDescontoComp"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pFrete"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pSeguro"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pOutrDesp"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pAgregacao"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pImpCompra"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valAquisicao"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pCusto"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pLucro"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pComissao"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pImpVenda"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valVenda"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"custo"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comb_cProdANP"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"comb_pGLP"_s, tpDecimal, 7, 4, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comb_pGNn"_s, tpDecimal, 7, 4, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comb_pGNi"_s, tpDecimal, 7, 4, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comb_CODIF"_s, tpString, 21, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"automatico"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N: não. Indica se um produto foi criado pelo sistema e não pode ser alterado diretamente pelo operador"_s);
  t->AddChaveEstrangeira(FK1_produtos_grupoProdutos());
  t->AddChaveEstrangeira(FK1_produtos_marcas());
  t->AddExtras(ExtraConverterNatReceitaPIS());
  t->AddExtras(ExtraConverterNatReceitaCOFINS());
  t->AddExtras(ExtraConverterNome());
  AdicionarSementesProdutos(*t);
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLProdutos(), false);
  return t;
}

std::unique_ptr<TTabela> DefProdutosVRZM(bool sincronizar)
{
  auto t = DefProdutos(sincronizar);
  t->SetVersao(4);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"tpOpcional"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S:sim, N: não. Indica se um produto na verdade é um opcional e portanto, não pode ser vendido diretamente."_s);
  t->AddCampo(u"cobrarTaxaServico"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, u"S:sim, N: não. Indica se não será cobrada taxa de serviço do produto"_s);
  t->AddIndice(IDX_ProdutoVRZM1());
  t->AddIndice(IDX_ProdutoCodBarras());
  t->AddIndice(IDX_ProdutoNomeTexto());
  return t;
}

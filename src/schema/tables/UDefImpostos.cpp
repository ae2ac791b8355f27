// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefImpostos.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraConverterCodCfop()
{
  auto e = ExtraConverterColuna(u"impostos"_s, u"codCfop"_s, u"IF(IS_NULLABLE = \"NO\", 1, 0) AS Obrigatorio"_s,
                                u"1"_s, u"Obrigatorio"_s);
  AddAlterarTabela(*e, u"impostos"_s, {ModificarVarchar(u"codCfop"_s, 4)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefImpostos()
{
  auto t = std::make_unique<TTabela>(5);
  t->SetNome(u"impostos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idImposto"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"codCfop"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idgrupoProduto"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codNcm"_s, tpString, 8, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"operacao"_s, tpString, 1, 0, {}, false, Nulo, false, u"E Entrada, S Saida"_s);
  t->AddCampo(u"cstICMS"_s, tpString, 3, 0, {}, false, Nulo, false, u"CST ou CSOSN"_s);
  t->AddCampo(u"pRedICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS"_s);
  t->AddCampo(u"pICMS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS"_s);
  t->AddCampo(u"pAgrICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de adiçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pRedICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"percentual de reduçao da base de calculo do ICMS ST"_s);
  t->AddCampo(u"pICMSST"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do ICMS ST"_s);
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
  t->AddCampo(u"cstIPI"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pIPI"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do IPI"_s);
  t->AddCampo(u"cfopCupom"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"origem"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddExtras(ExtraConverterCodCfop());
  return t;
}

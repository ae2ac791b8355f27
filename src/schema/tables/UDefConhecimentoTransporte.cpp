#include "schema/tables/UDefConhecimentoTransporte.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefConhecimentoTransporte()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"conhecimento_transporte"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idConhecimentoTransporte"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"operacao"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"especie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"serie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"subserie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtEntrada"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"frete"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"remetente"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cfop"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"valorTotal"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cstICMS"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bCalcICMS"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"pAliquICMS"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vICMS"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vIsentas"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vOutras"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"ufColeta"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codCidadeColeta"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"difAliquotas"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bCalcDifAliq"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"aliqOrigem"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"aliqInterna"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"fatura"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"chaveAcesso"_s, tpString, 44, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codInfComplementar"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bCalcCOFINSPISNCum"_s, tpDecimal, 15, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cstPIS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idNatReceitaPIS"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"natReceitaPIS"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cstCOFINS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idNatReceitaCOFINS"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"natReceitaCOFINS"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cstCredCOFINSPIS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"natFrete"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"natCredito"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codIndContPrev"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ConhecimentoTransporte1"_s);
  i->SetTabela(u"conhecimento_transporte"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"dtEntrada"_s);
  t->AddIndice(std::move(i));
  return t;
}

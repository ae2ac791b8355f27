// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefServicosItens.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_servicosItens_servicos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_servicosItens_servicos"_s);
  fk->SetTabelaMestre(u"servicos"_s);
  fk->SetTabelaDetalhe(u"servicos_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idServico"_s, u"idServico"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_servicosItens_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_servicosItens_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"servicos_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveServicosItens()
{
  auto e = ExtraChaveAntiga(u"servicos_itens"_s, u"idServico"_s);
  AddRemoverChavesEstrangeiras(*e, u"servicos_itens"_s, {u"FK_servicosItens_servicos"_s});
  AddNovaChavePrimaria(*e, u"servicos_itens"_s, u"idServicoItem"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefServicosItens()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"servicos_itens"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idServicoItem"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idServico"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"cancelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"motivoCancelamento"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"valUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vSubTotal"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"codigoISS"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"atividade"_s, tpString, 9, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcISS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"aliquotaISS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vISS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstPIS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcPIS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, u"base de calculo do PIS"_s);
  t->AddCampo(u"pPIS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do PIS"_s);
  t->AddCampo(u"vPIS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cstCOFINS"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bcCOFINS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, u"base de calculo do COFINS"_s);
  t->AddCampo(u"pCOFINS"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, u"Aliquota do COFINS"_s);
  t->AddCampo(u"vCOFINS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vIRRF"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vINSS"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vCSLL"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"numRps"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codVerRps"_s, tpString, 8, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numNfse"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codVerNfse"_s, tpString, 8, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"deducoes"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"descCondicional"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"descIncondicional"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"retencoesFederais"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"outrasRetencoes"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 9, 2, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_servicosItens_servicos());
  t->AddChaveEstrangeira(FK_servicosItens_produtos());
  t->AddExtras(ExtraChaveServicosItens());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSolicitacaoItens.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_itensSolicitacao_solicitacao()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensSolicitacao_solicitacao"_s);
  fk->SetTabelaMestre(u"solicitacao"_s);
  fk->SetTabelaDetalhe(u"solicitacao_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idSolicitacao"_s, u"idSolicitacao"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_itensSolicitacao_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensSolicitacao_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"solicitacao_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveSolicitacaoItens()
{
  auto e = ExtraChaveAntiga(u"solicitacao_itens"_s, u"idSolicitacao"_s);
  AddRemoverChavesEstrangeiras(*e, u"solicitacao_itens"_s, {u"FK_itensSolicitacao_solicitacao"_s});
  AddNovaChavePrimaria(*e, u"solicitacao_itens"_s, u"idSolicitacaoItem"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefSolicitacaoItens()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(u"solicitacao_itens"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idSolicitacaoItem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idSolicitacao"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"cancelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"N: Não, S: Sim"_s);
  t->AddCampo(u"numSerie"_s, tpString, 4, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_itensSolicitacao_solicitacao());
  t->AddChaveEstrangeira(FK_itensSolicitacao_produtos());
  t->AddExtras(ExtraChaveSolicitacaoItens());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefComposicao.h"
#include "schema/PassosAtualizacao.h"

#include "schema/Preenchimentos.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_composicao_produtos_1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_composicao_produtos_1"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"composicao"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idComposto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_composicao_produtos_2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_composicao_produtos_2"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"composicao"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idComponente"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveComposicao()
{
  auto e = ExtraChaveAntiga(u"composicao"_s, u"idComposto"_s);
  AddRemoverChavesEstrangeiras(*e, u"composicao"_s, {u"FK_composicao_produtos_1"_s, u"FK_composicao_produtos_2"_s});
  AddNovaChavePrimaria(*e, u"composicao"_s, u"idComposicao"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefComposicao()
{
  auto t = std::make_unique<TTabela>(7);
  t->SetNome(u"composicao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idComposicao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idComposto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, u"ID do produto composto"_s);
  t->AddCampo(u"idComponente"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, u"ID do componente que tam é um produto"_s);
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, NaoNulo, false, {});
  t->AddCampo(u"perda"_s, tpDecimal, 8, 3, u"0"_s, true, Nulo, false, u"A perda deve estar incluída na quantidade. Campo meramente informativo"_s);
  t->AddCampo(u"idTamanho"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_composicao_produtos_1());
  t->AddChaveEstrangeira(FK_composicao_produtos_2());
  t->AddExtras(ExtraChaveComposicao());
  t->AddExtras(ExtraTamanhoNulo(u"composicao"_s, oePorUltimo));
  return t;
}

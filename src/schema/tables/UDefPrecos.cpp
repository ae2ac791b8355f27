// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPrecos.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_precos_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_precos_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"precos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_precos_tabelaPrecos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_precos_tabelaPrecos"_s);
  fk->SetTabelaMestre(u"tabela_precos"_s);
  fk->SetTabelaDetalhe(u"precos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idTabelaPreco"_s, u"idTabelaPreco"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChavePrecos()
{
  auto e = ExtraChaveAntiga(u"precos"_s, u"idTabelaPreco"_s);
  AddRemoverChavesEstrangeiras(*e, u"precos"_s, {u"FK_precos_produtos"_s, u"FK_precos_tabelaPrecos"_s});
  AddNovaChavePrimaria(*e, u"precos"_s, u"idPreco"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefPrecos()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"precos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPreco"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idTabelaPreco"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"valVenda"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, u"indica a quantidade minima vendida de um produto para entar nesta tabela de preço"_s);
  t->AddChaveEstrangeira(FK_precos_produtos());
  t->AddChaveEstrangeira(FK_precos_tabelaPrecos());
  t->AddExtras(ExtraChavePrecos());
  return t;
}

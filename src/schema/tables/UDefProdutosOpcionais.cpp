// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutosOpcionais.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_ProdutosOpcionais_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_ProdutosOpcionais_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_opcionais"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK2_ProdutosOpcionais_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK2_ProdutosOpcionais_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_opcionais"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idOpcional"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveProdutosOpcionais()
{
  auto e = ExtraChaveAntiga(u"produtos_opcionais"_s, u"idProduto"_s);
  AddRemoverChavesEstrangeiras(*e, u"produtos_opcionais"_s,
                               {u"FK1_ProdutosOpcionais_produtos"_s, u"FK2_ProdutosOpcionais_produtos"_s});
  AddNovaChavePrimaria(*e, u"produtos_opcionais"_s, u"idProdutoOpcional"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosOpcionais()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"produtos_opcionais"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProdutoOpcional"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, u"Id do produto aquem os opcionais pertencem"_s);
  t->AddCampo(u"idOpcional"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, u"Id do produto cadastrado como opcional"_s);
  t->AddChaveEstrangeira(FK1_ProdutosOpcionais_produtos());
  t->AddChaveEstrangeira(FK2_ProdutosOpcionais_produtos());
  t->AddExtras(ExtraChaveProdutosOpcionais());
  return t;
}

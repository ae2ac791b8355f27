// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEstoqueMultiplo.h"

using namespace Qt::StringLiterals;

namespace {

// A product's stock in one place, as the lookup reads it.
std::unique_ptr<TIndice> IDX_EstoqueMultiploProdutoEstoque()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_EstoqueMultiploProdutoEstoque"_s);
  i->SetTabela(u"estoque_multiplo"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idProduto"_s);
  i->AddCampo(u"idEstoque"_s);
  return i;
}

std::unique_ptr<TChaveEstrangeira> fk_estoqueMultiplo_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_estoqueMultiplo_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"estoque_multiplo"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_estoqueMultiplo_estoque()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_estoqueMultiplo_estoque"_s);
  fk->SetTabelaMestre(u"estoque"_s);
  fk->SetTabelaDetalhe(u"estoque_multiplo"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idEstoque"_s, u"idEstoque"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefEstoqueMultiplo()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"estoque_multiplo"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEstoqueMultiplo"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"estoque"_s, tpDecimal, 10, 3, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_estoqueMultiplo_produtos());
  t->AddChaveEstrangeira(fk_estoqueMultiplo_estoque());
  t->AddIndice(IDX_EstoqueMultiploProdutoEstoque());
  return t;
}

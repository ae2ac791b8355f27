// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_produtos_estoque_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_produtos_estoque_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_estoque"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosEstoque()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"produtos_estoque"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"estoque"_s, tpDecimal, 10, 3, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"alterado"_s, tpTimeStampUp, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_produtos_estoque_produtos());
  return t;
}

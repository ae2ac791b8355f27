// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutosBarras.h"

using namespace Qt::StringLiterals;

namespace {

// The product lookup finds an extra barcode through it.
std::unique_ptr<TIndice> IDX_ProdutosBarrasCodBarras()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ProdutosBarrasCodBarras"_s);
  i->SetTabela(u"produtos_barras"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"codBarras"_s);
  return i;
}

std::unique_ptr<TChaveEstrangeira> FK1_produtos_barras_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_produtos_barras_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_barras"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosBarras()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"produtos_barras"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProdutoBarra"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"codBarras"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddChaveEstrangeira(FK1_produtos_barras_produtos());
  t->AddIndice(IDX_ProdutosBarrasCodBarras());
  return t;
}

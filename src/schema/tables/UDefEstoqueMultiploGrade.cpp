// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEstoqueMultiploGrade.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_estoqueMultiploGrade_grade()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_estoqueMultiploGrade_grade"_s);
  fk->SetTabelaMestre(u"grade"_s);
  fk->SetTabelaDetalhe(u"estoque_multiplo_grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idGrade"_s, u"idGrade"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_estoqueMultiploGrade_estoque()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_estoqueMultiploGrade_estoque"_s);
  fk->SetTabelaMestre(u"estoque"_s);
  fk->SetTabelaDetalhe(u"estoque_multiplo_grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idEstoque"_s, u"idEstoque"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_estoqueMultiploGrade_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_estoqueMultiploGrade_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"estoque_multiplo_grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefEstoqueMultiploGrade()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"estoque_multiplo_grade"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEstoqueMulitploGrade"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idGrade"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"estoque"_s, tpDecimal, 10, 3, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_estoqueMultiploGrade_grade());
  t->AddChaveEstrangeira(fk_estoqueMultiploGrade_estoque());
  t->AddChaveEstrangeira(fk_estoqueMultiploGrade_produtos());
  return t;
}

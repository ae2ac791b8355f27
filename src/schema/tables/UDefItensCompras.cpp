// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefItensCompras.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_itensCompras_compras()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensCompras_compras"_s);
  fk->SetTabelaMestre(u"compras"_s);
  fk->SetTabelaDetalhe(u"itens_compras"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idCompra"_s, u"idCompra"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_itensCompras_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itensCompras_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"itens_compras"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveItensCompras()
{
  auto e = ExtraChaveAntiga(u"itens_compras"_s, u"idCompra"_s);
  AddRemoverChavesEstrangeiras(*e, u"itens_compras"_s, {u"FK_itensCompras_compras"_s});
  AddNovaChavePrimaria(*e, u"itens_compras"_s, u"idCompraItem"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefItensCompras()
{
  auto t = std::make_unique<TTabela>(5);
  t->SetNome(u"itens_compras"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCompraItem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idCompra"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valFrete"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"subTotal"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valDesconto"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_itensCompras_compras());
  t->AddChaveEstrangeira(FK_itensCompras_produtos());
  t->AddExtras(ExtraChaveItensCompras());
  return t;
}

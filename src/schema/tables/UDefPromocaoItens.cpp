// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPromocaoItens.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_promocao_promocaoItens()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_promocao_promocaoItens"_s);
  fk->SetTabelaMestre(u"promocao"_s);
  fk->SetTabelaDetalhe(u"promocao_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idPromocao"_s, u"idPromocao"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_produtos_promocaoItens()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_produtos_promocaoItens"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"promocao_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefPromocaoItens()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"promocao_itens"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPromocaoItens"_s, tpInteger, 0, 0, {}, false, AutoInc, true, {});
  t->AddCampo(u"idPromocao"_s, tpInteger, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"valVenda"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_promocao_promocaoItens());
  t->AddChaveEstrangeira(FK_produtos_promocaoItens());
  return t;
}

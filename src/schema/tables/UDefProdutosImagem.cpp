// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutosImagem.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_imagem_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_imagem_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_imagem"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosImagem()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"produtos_imagem"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idImagem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"base64"_s, tpMediumText, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_imagem_produtos());
  return t;
}

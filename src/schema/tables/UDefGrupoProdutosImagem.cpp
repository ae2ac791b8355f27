// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefGrupoProdutosImagem.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_imagem_grupoProdutos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_imagem_grupoProdutos"_s);
  fk->SetTabelaMestre(u"grupo_produtos"_s);
  fk->SetTabelaDetalhe(u"grupo_produtos_imagem"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idGrupoProduto"_s, u"idGrupoProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefGrupoProdutosImagem()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"grupo_produtos_imagem"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idImagem"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idGrupoProduto"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"base64"_s, tpMediumText, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_imagem_grupoProdutos());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefFornecedorProdutos.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_fornecedorProdutos_pessoas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_fornecedorProdutos_pessoas"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"fornecedor_produtos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPessoa"_s, u"idPessoa"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK1_fornecedorProdutos_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_fornecedorProdutos_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"fornecedor_produtos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefFornecedorProdutos()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(u"fornecedor_produtos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idFornecedorProduto"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"codFornecedor"_s, tpString, 60, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"fatorConversao"_s, tpDecimal, 9, 3, u"1"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK1_fornecedorProdutos_pessoas());
  t->AddChaveEstrangeira(FK1_fornecedorProdutos_produtos());
  return t;
}

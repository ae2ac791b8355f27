// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefFornecedorProdutos.h"
#include "schema/PassosAtualizacao.h"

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

std::unique_ptr<TExtras> ExtraChaveFornecedorProdutos()
{
  auto e = ExtraChaveAntiga(u"fornecedor_produtos"_s, u"idPessoa"_s);
  AddRemoverChavesEstrangeiras(*e, u"fornecedor_produtos"_s,
                               {u"FK1_fornecedorProdutos_pessoas"_s, u"FK1_fornecedorProdutos_produtos"_s});
  AddNovaChavePrimaria(*e, u"fornecedor_produtos"_s, u"idFornecedorProduto"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

std::unique_ptr<TExtras> ExtraConverterCodFornecedor()
{
  auto e = ExtraConverterColuna(u"fornecedor_produtos"_s, u"codFornecedor"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"20"_s);
  AddAlterarTabela(*e, u"fornecedor_produtos"_s, {ModificarVarchar(u"codFornecedor"_s, 60, u"NOT NULL"_s)});
  return e;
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
  t->AddExtras(ExtraChaveFornecedorProdutos());
  t->AddExtras(ExtraConverterCodFornecedor());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefProdutosTamanho.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_produtosTamanho_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_produtosTamanho_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"produtos_tamanho"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_produtosTamanho_tamanho()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_produtosTamanho_tamanho"_s);
  fk->SetTabelaMestre(u"tamanho"_s);
  fk->SetTabelaDetalhe(u"produtos_tamanho"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idTamanho"_s, u"idTamanho"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterValor()
{
  auto e = ExtraConverterColuna(u"produtos_tamanho"_s, u"valor"_s,
                                u"IF(NUMERIC_PRECISION+NUMERIC_SCALE = 14, \"S\", \"N\") AS Tamanho"_s, u"N"_s,
                                u"Tamanho"_s);
  AddAlterarTabela(*e, u"produtos_tamanho"_s, {u"MODIFY `valor` DECIMAL(10,4) DEFAULT \"0.0000\""_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefProdutosTamanho()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"produtos_tamanho"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"idTamanho"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"valor"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_produtosTamanho_produtos());
  t->AddChaveEstrangeira(FK_produtosTamanho_tamanho());
  t->AddExtras(ExtraConverterValor());
  return t;
}

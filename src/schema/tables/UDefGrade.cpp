// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefGrade.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_grade_itens()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_grade_itens"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefGrade(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"grade"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idGrade"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_grade_itens());
  AdicionarSementesGrade(*t);
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLGrade(), false);
  return t;
}

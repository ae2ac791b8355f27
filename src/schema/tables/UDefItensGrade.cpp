// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefItensGrade.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_itensGrade_itens()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_itensGrade_itens"_s);
  fk->SetTabelaMestre(u"itens"_s);
  fk->SetTabelaDetalhe(u"itens_grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idMovimentacaoItem"_s, u"idMovimentacaoItem"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_itensGrade_grade()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_itensGrade_grade"_s);
  fk->SetTabelaMestre(u"grade"_s);
  fk->SetTabelaDetalhe(u"itens_grade"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idGrade"_s, u"idGrade"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefItensGrade(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(5);
  t->SetNome(u"itens_grade"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idItensGrade"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idMovimentacaoItem"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idGrade"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, u"1"_s, true, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(fk_itensGrade_itens());
  t->AddChaveEstrangeira(fk_itensGrade_grade());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLItensGrade(), true);
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefDescriminacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_descriminacao_contas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_descriminacao_contas"_s);
  fk->SetTabelaMestre(u"contas"_s);
  fk->SetTabelaDetalhe(u"descriminacao"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idConta"_s, u"idConta"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefDescriminacao()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"descriminacao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idConta"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"valUn"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK1_descriminacao_contas());
  return t;
}

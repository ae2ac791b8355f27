// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefOperadorCaixa.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_operadorCaixa_operadores()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_operadorCaixa_operadores"_s);
  fk->SetTabelaMestre(u"acesso_operadores"_s);
  fk->SetTabelaDetalhe(u"operador_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idOperador"_s, u"idOperador"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_operadorCaixa_caixa()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_operadorCaixa_caixa"_s);
  fk->SetTabelaMestre(u"caixas"_s);
  fk->SetTabelaDetalhe(u"operador_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idCaixa"_s, u"idCaixa"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefOperadorCaixa()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"operador_caixa"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddChaveEstrangeira(FK_operadorCaixa_operadores());
  t->AddChaveEstrangeira(FK_operadorCaixa_caixa());
  return t;
}

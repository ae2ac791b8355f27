// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefMensagemCaixa.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_mensagem_caixa_operadores1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_mensagem_caixa_operadores1"_s);
  fk->SetTabelaMestre(u"acesso_operadores"_s);
  fk->SetTabelaDetalhe(u"mensagem_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idOperador"_s, u"idOperador"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_mensagem_caixa_operadores2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_mensagem_caixa_operadores2"_s);
  fk->SetTabelaMestre(u"acesso_operadores"_s);
  fk->SetTabelaDetalhe(u"mensagem_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idOperador"_s, u"idCriador"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefMensagemCaixa()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"mensagem_caixa"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idMensagemCaixa"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aberta, F: Finalizada"_s);
  t->AddCampo(u"idCriador"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"dtLancamento"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtLeitura"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, NaoNulo, false, {});
  t->AddChaveEstrangeira(fk_mensagem_caixa_operadores1());
  t->AddChaveEstrangeira(fk_mensagem_caixa_operadores2());
  return t;
}

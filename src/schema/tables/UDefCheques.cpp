// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCheques.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_cheques_1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_cheques_1"_s);
  fk->SetTabelaMestre(u"contas"_s);
  fk->SetTabelaDetalhe(u"cheques"_s);
  fk->SetOnUpdate(NoAction);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idConta"_s, u"idConta"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_cheques_2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_cheques_2"_s);
  fk->SetTabelaMestre(u"bancos"_s);
  fk->SetTabelaDetalhe(u"cheques"_s);
  fk->SetOnUpdate(NoAction);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codBanco"_s, u"codBanco"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefCheques()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"cheques"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCheque"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idConta"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codBanco"_s, tpString, 5, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"agencia"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"conta"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 15, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"valor"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"dtCadastro"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bomPara"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, NaoNulo, false, u"A: Aberto; D: Devolvido; Compensado"_s);
  t->AddCampo(u"proprietario"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cpf"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"fone1"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"forne2"_s, tpString, 13, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_cheques_1());
  t->AddChaveEstrangeira(FK_cheques_2());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEntradaOperadores.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_entrada_operadores_acesso_operadores1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_entrada_operadores_acesso_operadores1"_s);
  fk->SetTabelaMestre(u"acesso_operadores"_s);
  fk->SetTabelaDetalhe(u"entrada_operadores"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idOperador"_s, u"idOprAbertura"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_entrada_operadores_acesso_operadores2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_entrada_operadores_acesso_operadores2"_s);
  fk->SetTabelaMestre(u"acesso_operadores"_s);
  fk->SetTabelaDetalhe(u"entrada_operadores"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idOperador"_s, u"idOprFechamento"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> fk_entrada_operadores_caixas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_entrada_operadores_caixas"_s);
  fk->SetTabelaMestre(u"caixas"_s);
  fk->SetTabelaDetalhe(u"entrada_operadores"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idCaixa"_s, u"idCaixa"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefEntradaOperadores()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"entrada_operadores"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEntradaOperador"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idOprAbertura"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idOprFechamento"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtHrEntrada"_s, tpDateTime, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"dtHrSaida"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"situacao"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_entrada_operadores_acesso_operadores1());
  t->AddChaveEstrangeira(fk_entrada_operadores_acesso_operadores2());
  t->AddChaveEstrangeira(fk_entrada_operadores_caixas());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSetoresPorOperador.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_operadores_setores1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_operadores_setores1"_s);
  fk->SetTabelaMestre(u"setores"_s);
  fk->SetTabelaDetalhe(u"setores_por_operador"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idSetor"_s, u"idSetor"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveSetoresPorOperador()
{
  auto e = ExtraChaveAntiga(u"setores_por_operador"_s, u"idSetor"_s);
  AddRemoverChavesEstrangeiras(*e, u"setores_por_operador"_s, {u"FK_operadores_setores1"_s});
  AddNovaChavePrimaria(*e, u"setores_por_operador"_s, u"idSetorOperador"_s, u"BIGINT(20) UNSIGNED"_s);
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefSetoresPorOperador()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"setores_por_operador"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idSetorOperador"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idSetor"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"senhaMobile"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"processos"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"liberaDesconto"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"liberaCliente"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(fk_operadores_setores1());
  t->AddExtras(ExtraChaveSetoresPorOperador());
  return t;
}

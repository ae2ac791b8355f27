// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefDiferenca.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_diferenca_pessoas()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_diferenca_pessoas"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"diferenca"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idPessoa"_s, u"idPessoa"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefDiferenca()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"diferenca"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idDiferenca"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"dtBase"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: credito; D: debito"_s);
  t->AddCampo(u"vValor"_s, tpDecimal, 10, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"historico"_s, tpString, 100, 0, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_diferenca_pessoas());
  return t;
}

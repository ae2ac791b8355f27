// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefImpressaoConferencia.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_impressao_conferencia_qmc()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_impressao_conferencia_qmc"_s);
  fk->SetTabelaMestre(u"qmc"_s);
  fk->SetTabelaDetalhe(u"impressao_conferencia"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idQmc"_s, u"idQmc"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefImpressaoConferencia()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"impressao_conferencia"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idQmc"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddChaveEstrangeira(FK1_impressao_conferencia_qmc());
  return t;
}

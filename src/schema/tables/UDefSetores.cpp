// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSetores.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefSetores()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"setores"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idSetor"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"nome"_s, tpString, 25, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"idSupervisor"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCentroCusto.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefCentroCusto()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"centro_custo"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCentroCusto"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  return t;
}

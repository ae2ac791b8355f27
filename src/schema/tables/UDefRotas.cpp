// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefRotas.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefRotas()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"rotas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idRota"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"taxaEntrega"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPaises.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefPaises()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"paises"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codPais"_s, tpString, 4, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"pais"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  return t;
}

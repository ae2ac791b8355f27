// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSIMP.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefSIMP()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"simp"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"comb_cProdANP"_s, tpString, 9, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"produto"_s, tpString, 95, 0, {}, false, Nulo, false, {});
  return t;
}

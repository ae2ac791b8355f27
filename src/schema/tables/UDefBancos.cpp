// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefBancos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefBancos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"bancos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codBanco"_s, tpString, 5, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"nome"_s, tpString, 60, 0, {}, false, NaoNulo, false, {});
  return t;
}

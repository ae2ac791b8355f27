// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCest.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefCest()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"cest"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codNcm"_s, tpString, 8, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"codCest"_s, tpString, 7, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 600, 0, {}, false, Nulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefTamanho.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefTamanho()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"tamanho"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idTamanho"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"nome"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"qtdeFatias"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"qtdeSabores"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSimilares.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefSimilares()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"similares"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idSimilar"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 50, 0, {}, false, NaoNulo, false, {});
  return t;
}

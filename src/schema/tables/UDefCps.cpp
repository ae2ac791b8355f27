// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCps.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefCps()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"cps"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codServico"_s, tpString, 4, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 500, 0, {}, false, NaoNulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefRPS.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefRPS()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"rps"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"numero"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"codVer"_s, tpString, 8, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"disponivel"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, u"Indica se o PRS já foi utilizado"_s);
  return t;
}

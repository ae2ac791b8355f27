// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCnaes.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefCnaes()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"cnaes"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCnae"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 170, 0, {}, false, NaoNulo, false, {});
  return t;
}

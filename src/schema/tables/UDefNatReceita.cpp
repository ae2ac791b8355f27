// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNatReceita.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefNatReceita()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"nat_receita"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idNatReceita"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"cst"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"natReceita"_s, tpString, 6, 0, {}, false, Nulo, false, u"Natureza  da  Receita  do  PIS/COFINS  conforme  \"Tabela  Auxiliar Natureza da Receita\""_s);
  t->AddCampo(u"descricao"_s, tpString, 300, 0, {}, false, Nulo, false, {});
  return t;
}

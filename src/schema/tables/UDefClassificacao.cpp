// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefClassificacao.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefClassificacao()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"classificacao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idClassificacao"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"corLetra"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"corRealce"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEstoque.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefEstoque(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(5);
  t->SetNome(u"estoque"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, {});
  t->AddCampo(u"descricao"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  AdicionarSementesEstoque(*t);
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLEstoque(), false);
  return t;
}

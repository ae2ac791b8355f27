// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefFaixaPreco.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefFaixaPreco()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"faixa_preco"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idFaixaPreco"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"percentual"_s, tpDecimal, 7, 2, u"0.00"_s, false, Nulo, false, {});
  return t;
}

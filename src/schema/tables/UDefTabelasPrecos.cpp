// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefTabelasPrecos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefTabelasPrecos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"tabela_precos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idTabelaPreco"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 30, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"descricao"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"comissaoVenda"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  return t;
}

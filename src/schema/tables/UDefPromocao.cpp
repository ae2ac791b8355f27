// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPromocao.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefPromocao()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"promocao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPromocao"_s, tpInteger, 0, 0, {}, false, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 60, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtInicio"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtFim"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrInicio"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrFim"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"domingo"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"segunda"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"terca"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"quarta"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"quinta"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"sexta"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"sabado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  return t;
}

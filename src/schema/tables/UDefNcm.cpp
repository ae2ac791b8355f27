// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNcm.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefNcm()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"ncm"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codNcm"_s, tpString, 8, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pInternacional"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pNacional"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pEstadual"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pMunicipal"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  return t;
}

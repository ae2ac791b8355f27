// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNcm.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefNcm()
{
  // Version 2: the validity of the code; an expired code stays readable for the products and
  // documents that hold it, and the pick lists leave it out.
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"ncm"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codNcm"_s, tpString, 8, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"pInternacional"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pNacional"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pEstadual"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"pMunicipal"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vigente"_s, tpString, 1, 0, u"S"_s, false, NaoNulo, false, u"S: em vigor; N: expirado"_s);
  return t;
}

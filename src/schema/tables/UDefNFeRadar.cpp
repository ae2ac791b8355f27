// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNFeRadar.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefNFeRadar()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"nfe_radar"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idNFeRadar"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"chDFe"_s, tpString, 44, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"CNPJCPF"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"xNome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"IE"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dhEmi"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tpNF"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vNF"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"digVal"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dhRecbto"_s, tpDateTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nProt"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cSitDFe"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"situacao"_s, tpString, 1, 0, u"P"_s, false, Nulo, false, {});
  return t;
}

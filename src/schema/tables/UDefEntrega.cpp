// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEntrega.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefEntrega()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"entrega"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEntrega"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"situacao"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aguardando; S: Saiu p/ entrega; E: Entregue R: Recusa"_s);
  t->AddCampo(u"geracao"_s, tpTimeStampUp, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtSaida"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrSaida"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idRespEntrega"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtEntrega"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrEntrega"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"respRecebimento"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"qtdeVolumes"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"motivoRecusa"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  return t;
}

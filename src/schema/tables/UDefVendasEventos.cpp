// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefVendasEventos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefVendasEventos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"vendas_eventos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"id"_s, tpString, 100, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"code"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"correlationId"_s, tpString, 100, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"createdAt"_s, tpDateTime, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"integrated"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tpDeliveryWeb"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"0: 2 Me; 1: Ifood"_s);
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefQmc.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_Qmc1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc1"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idQmc"_s);
  i->AddCampo(u"anexadaA"_s);
  i->AddCampo(u"tipo"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Qmc2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc2"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idQmc"_s);
  i->AddCampo(u"anexadaA"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Qmc3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc3"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"tipo"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefQmc()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"qmc"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idQmc"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"tipo"_s, tpInteger, 0, 0, u"0"_s, true, NaoNulo, false, u"0: Mesa; 1: Cartao; 2: Quarto; 3: Delivery"_s);
  t->AddCampo(u"codMesaConta"_s, tpString, 5, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"anexadaA"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"indica a qual mesa a mesa atual foi anexada"_s);
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddIndice(IDX_Qmc1());
  t->AddIndice(IDX_Qmc2());
  t->AddIndice(IDX_Qmc3());
  return t;
}

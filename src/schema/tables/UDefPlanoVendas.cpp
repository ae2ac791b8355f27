// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefPlanoVendas.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_PlanoVendas_tipoPg_1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_PlanoVendas_tipoPg_1"_s);
  fk->SetTabelaMestre(u"tipo_pg"_s);
  fk->SetTabelaDetalhe(u"plano_vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codTipoPg"_s, u"codTipoPgEnt"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_PlanoVendas_tipoPg_2()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_PlanoVendas_tipoPg_2"_s);
  fk->SetTabelaMestre(u"tipo_pg"_s);
  fk->SetTabelaDetalhe(u"plano_vendas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codTipoPg"_s, u"codTipoPgPar"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefPlanoVendas()
{
  auto t = std::make_unique<TTabela>(6);
  t->SetNome(u"plano_vendas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPlanoVenda"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"ativo"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"entradaMin"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"descontoMax"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"acrescimoMax"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"juros"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"comissao"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"intervalo"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codTipoPgEnt"_s, tpString, 2, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"codTipoPgPar"_s, tpString, 2, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"baixarEntrada"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"N: Nao; S: Sim"_s);
  t->AddChaveEstrangeira(FK_PlanoVendas_tipoPg_1());
  t->AddChaveEstrangeira(FK_PlanoVendas_tipoPg_2());
  return t;
}

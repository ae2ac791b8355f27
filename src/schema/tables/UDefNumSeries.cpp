// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNumSeries.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_numSeries_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_numSeries_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"num_series"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefNumSeries()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"num_series"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"numSerie"_s, tpString, 50, 0, {}, false, Nulo, true, {});
  t->AddCampo(u"idMovimentacaoEntrada"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idMovimentacaoSaida"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK1_numSeries_produtos());
  return t;
}

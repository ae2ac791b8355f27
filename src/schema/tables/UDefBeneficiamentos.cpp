// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefBeneficiamentos.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_beneficiamentos_produtos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_beneficiamentos_produtos"_s);
  fk->SetTabelaMestre(u"produtos"_s);
  fk->SetTabelaDetalhe(u"beneficiamentos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idProduto"_s, u"idProduto"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefBeneficiamentos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"beneficiamentos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idBeneficiamento"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"dtLancamento"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"quantidade"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"perda"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idSaida"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"registra a id da movimentação de saida do produto beneficiado"_s);
  t->AddCampo(u"idEntrada"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"registra a id de entrada dos resultantes"_s);
  t->AddChaveEstrangeira(fk_beneficiamentos_produtos());
  return t;
}

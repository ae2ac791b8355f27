// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefBandeirasTaxas.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> fk_bandeirasTaxas_maquinetaPos()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"fk_bandeirasTaxas_maquinetaPos"_s);
  fk->SetTabelaMestre(u"maquineta_pos"_s);
  fk->SetTabelaDetalhe(u"bandeiras_taxas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idMaquinetaPOS"_s, u"idMaquinetaPOS"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefBandeirasTaxas()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"bandeiras_taxas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idBandeirasTaxas"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idMaquinetaPOS"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idBandeira"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, u"01=Visa 02=Mastercard 03=American Express 04=Sorocred 05=Diners Club 06=Elo 07=Hipercard 08=Aura 09=Cabal 99=outros"_s);
  t->AddCampo(u"debito"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vale"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred01"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred02"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred03"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred04"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred05"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred06"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred07"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred08"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred09"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred10"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred11"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred12"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"cred13"_s, tpDecimal, 5, 2, u"0"_s, false, Nulo, false, {});
  t->AddChaveEstrangeira(fk_bandeirasTaxas_maquinetaPos());
  return t;
}

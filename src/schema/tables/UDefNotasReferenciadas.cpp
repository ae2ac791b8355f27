// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNotasReferenciadas.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_NotasReferenciadas_movimentacao()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_NotasReferenciadas_movimentacao"_s);
  fk->SetTabelaMestre(u"movimentacao"_s);
  fk->SetTabelaDetalhe(u"notas_referenciadas"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idMovimentacao"_s, u"idMovimentacao"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefNotasReferenciadas()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"notas_referenciadas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idNotasReferenciadas"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idMovimentacao"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"tipo"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, u"1: NFe, 2: NF, 3: Cupom"_s);
  t->AddCampo(u"refNFe"_s, tpString, 44, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cUF"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"CNPJ"_s, tpString, 14, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modelo"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"serie"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nNF"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nECF"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"nCOO"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_NotasReferenciadas_movimentacao());
  return t;
}

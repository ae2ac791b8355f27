// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCompras.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_compras_fornecedores()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_compras_fornecedores"_s);
  fk->SetTabelaMestre(u"pessoas"_s);
  fk->SetTabelaDetalhe(u"compras"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idPessoa"_s, u"idPessoa"_s); // master, detail
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefCompras()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"compras"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCompra"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"idTransportador"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modFrete"_s, tpSmallInt, 0, 0, u"0"_s, false, Nulo, false, u"Por conta do: 0-emitente; 1-destinatario"_s);
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, {});
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"hrEmissao"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"praso"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"codTipoPgEnt"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codTipoPgPar"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"entrada"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"vEntrada"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtdeParcelas"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"vParcela"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"intervalo"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vFrete"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vSubtotal"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 10, 2, u"0"_s, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddChaveEstrangeira(FK_compras_fornecedores());
  return t;
}

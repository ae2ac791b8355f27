// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefServicos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefServicos()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"servicos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idServico"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idPessoa"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codcidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modoServ"_s, tpString, 1, 0, u"S"_s, false, Nulo, false, u"E: Entrada / S: Saida"_s);
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtPrestacao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"especie"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"serie"_s, tpString, 6, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"chaveNFe"_s, tpString, 44, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"fContinuo"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"statusRps"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"A: Aguardando; E: Enviado; R: Recebido"_s);
  t->AddCampo(u"cancelado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, {});
  t->AddCampo(u"motivoCancelamento"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vTotal"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"codServio"_s, tpString, 2, 0, {}, false, Nulo, false, u"Utilizado para estabelecimentos do município de Maceió estado de Alagoas"_s);
  t->AddCampo(u"vRecTribCofins"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vRecTribPis"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vRecTribCsl"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vRecTribIrpj"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vCofinsRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vPisRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vCslRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vIrpjRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vInssRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"vIrrfRetFonte"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"AMIDF"_s, tpString, 10, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vSus"_s, tpDecimal, 10, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"issRetido"_s, tpString, 9, 0, u"N"_s, false, Nulo, false, {});
  return t;
}

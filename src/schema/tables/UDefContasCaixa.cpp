// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefContasCaixa.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefContasCaixa()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"contas_caixa"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codContasCaixa"_s, tpString, 12, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"descricao"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"S:soma; L:lançamento; B: conta banco"_s);
  t->AddCampo(u"tipoLancamento"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: credito; D: debito"_s);
  t->AddCampo(u"drg"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"DRG"_s);
  t->AddCampo(u"drgBase"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, u"1: Contas; 2:Livro caixa; 3:Vendas"_s);
  t->AddCampo(u"tpTransferencia"_s, tpInteger, 0, 0, u"0"_s, false, Nulo, false, u"0: Não; 1:Sim"_s);
  return t;
}

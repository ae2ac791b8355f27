// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefMaquinetaPOS.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraConverterChaveRequisicao()
{
  auto e = ExtraConverterColuna(u"maquineta_pos"_s, u"ChaveRequisicao"_s, u"IS_NULLABLE"_s, u"NO"_s);
  AddAlterarTabela(*e, u"maquineta_pos"_s, {ModificarVarchar(u"ChaveRequisicao"_s, 50)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefMaquinetaPOS()
{
  auto t = std::make_unique<TTabela>(6);
  t->SetNome(u"maquineta_pos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idMaquinetaPOS"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 25, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"adquirente"_s, tpString, 50, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"serial"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"codigoEstabelecimento"_s, tpString, 20, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"ChaveRequisicao"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tpMaquineta"_s, tpInteger, 0, 0, u"0"_s, true, NaoNulo, false, u"0: Manual; 1: Integrado"_s);
  t->AddCampo(u"idFinanceira"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Quando a forma de pagamento possuir uma financeira o contas a receber será lançado no nome dessa financeira (operações com cartão de grédito)"_s);
  t->AddExtras(ExtraConverterChaveRequisicao());
  return t;
}

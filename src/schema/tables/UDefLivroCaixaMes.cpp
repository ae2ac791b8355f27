#include "schema/tables/UDefLivroCaixaMes.h"
#include "schema/GatilhosLivroCaixa.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefLivroCaixaMes()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"livro_caixa_mes"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"codTipoPg"_s, tpString, 2, 0, {}, false, NaoNulo, true, u"vazio: sem tipo de pagamento"_s);
  t->AddCampo(u"mes"_s, tpDate, 0, 0, {}, false, NaoNulo, true, u"primeiro dia do mes"_s);
  t->AddCampo(u"credito"_s, tpDecimal, 18, 2, u"0"_s, false, NaoNulo, false, {});
  t->AddCampo(u"debito"_s, tpDecimal, 18, 2, u"0"_s, false, NaoNulo, false, {});
  AdicionarPreenchimentoLivroCaixaMes(*t);
  return t;
}

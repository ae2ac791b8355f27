#include "schema/tables/UDefMovimentacaoProdutoDia.h"
#include "schema/GatilhosKardex.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TTabela> DefMovimentacaoProdutoDia()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"movimentacao_produto_dia"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, true, {});
  t->AddCampo(u"dia"_s, tpDate, 0, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"saldoDia"_s, tpDecimal, 18, 3, u"0"_s, false, NaoNulo, false,
              u"entradas menos saidas e consumos do dia"_s);
  AdicionarPreenchimentoKardex(*t);
  return t;
}

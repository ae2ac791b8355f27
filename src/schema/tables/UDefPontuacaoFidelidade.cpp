#include "schema/tables/UDefPontuacaoFidelidade.h"

using namespace Qt::StringLiterals;

namespace {

// One credit entry per sale and one debit entry per movement: a second one for the same sale,
// written by another station at the same moment, is refused instead of doubling the points. The
// other kind's entries leave the column NULL, which the key does not count.
std::unique_ptr<TIndice> IDX_PontuacaoVenda()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_PontuacaoVenda"_s);
  i->SetTabela(u"pontuacao_fidelidade"_s);
  i->SetIndexKind(ikUnique);
  i->AddCampo(u"idVenda"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_PontuacaoMovimentacao()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_PontuacaoMovimentacao"_s);
  i->SetTabela(u"pontuacao_fidelidade"_s);
  i->SetIndexKind(ikUnique);
  i->AddCampo(u"idMovimentacao"_s);
  return i;
}

// The valid points of a customer: by customer, from a date on.
std::unique_ptr<TIndice> IDX_PontuacaoCliente()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_PontuacaoCliente"_s);
  i->SetTabela(u"pontuacao_fidelidade"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idCliente"_s);
  i->AddCampo(u"dtLancamento"_s);
  return i;
}

} // namespace

// No foreign keys: an entry outlives its sale (the points of a sale whose row is gone still count)
// and the customer's rate is read with a missing customer as none.
std::unique_ptr<TTabela> DefPontuacaoFidelidade()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"pontuacao_fidelidade"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idPontuacao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idCliente"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"dtLancamento"_s, tpDate, 0, 0, {}, false, NaoNulo, false, u"Créditos: último dia do mês da venda; débitos: o dia"_s);
  t->AddCampo(u"tipo"_s, tpTinyInt, 0, 0, u"0"_s, true, NaoNulo, false, u"1: crédito; 2: débito"_s);
  t->AddCampo(u"pontos"_s, tpInteger, 0, 0, u"0"_s, false, NaoNulo, false, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"venda do crédito"_s);
  t->AddCampo(u"idMovimentacao"_s, tpBigInt, 0, 0, {}, true, Nulo, false, u"movimentação do débito"_s);
  t->AddIndice(IDX_PontuacaoVenda());
  t->AddIndice(IDX_PontuacaoMovimentacao());
  t->AddIndice(IDX_PontuacaoCliente());
  return t;
}

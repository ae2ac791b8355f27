// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefItensComposicao.h"

#include "schema/Gatilhos.h"
#include "schema/GatilhosEstoque.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_itens_composicao_itens()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_itens_composicao_itens"_s);
  fk->SetTabelaMestre(u"itens"_s);
  fk->SetTabelaDetalhe(u"itens_composicao"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idMovimentacaoItem"_s, u"idMovimentacaoItem"_s); // master, detail
  return fk;
}

// The product's movement history reads a component's consumptions by product, with their
// quantities from the index alone.
std::unique_ptr<TIndice> IDX_ItensComposicaoProdutoQtde()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ItensComposicaoProdutoQtde"_s);
  i->SetTabela(u"itens_composicao"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idProduto"_s);
  i->AddCampo(u"idMovimentacao"_s);
  i->AddCampo(u"qtde"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefItensComposicao(bool sincronizar)
{
  // 9: bulk loading can switch the product day totals off on its connection (@exec_kardex).
  auto t = std::make_unique<TTabela>(9);
  t->SetNome(u"itens_composicao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idItemComposicao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idMovimentacao"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idMovimentacaoItem"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idEstoque"_s, tpInteger, 0, 0, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddIndice(IDX_ItensComposicaoProdutoQtde());
  t->AddChaveEstrangeira(FK_itens_composicao_itens());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLItensComposicao(), true);
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefEntregaItens.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_entregaItens_entrega()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_entregaItens_entrega"_s);
  fk->SetTabelaMestre(u"entrega"_s);
  fk->SetTabelaDetalhe(u"entrega_itens"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(u"idEntrega"_s, u"idEntrega"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraChaveEntregaItens()
{
  auto e = ExtraChaveAntiga(u"entrega_itens"_s, u"idEntrega"_s);
  AddRemoverChavesEstrangeiras(*e, u"entrega_itens"_s, {u"FK_entregaItens_entrega"_s});
  AddNovaChavePrimaria(*e, u"entrega_itens"_s, u"idEntregaItem"_s, u"INT(10) UNSIGNED"_s,
                       {u"MODIFY `idEntrega` INT(10) UNSIGNED NOT NULL"_s});
  return e;
}

std::unique_ptr<TExtras> ExtraConverterNome()
{
  auto e = ExtraConverterColuna(u"entrega_itens"_s, u"nome"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"50"_s);
  AddAlterarTabela(*e, u"entrega_itens"_s, {ModificarVarchar(u"nome"_s, 60)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefEntregaItens()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"entrega_itens"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idEntregaItem"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idEntrega"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idItem"_s, tpSmallInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"idProduto"_s, tpBigInt, 0, 0, {}, true, NaoNulo, false, {});
  t->AddCampo(u"nome"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"un"_s, tpString, 3, 0, u"UN"_s, false, Nulo, false, {});
  t->AddCampo(u"qtde"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"qtdeDevolvida"_s, tpDecimal, 9, 3, u"0"_s, true, Nulo, false, {});
  t->AddChaveEstrangeira(FK_entregaItens_entrega());
  t->AddExtras(ExtraChaveEntregaItens());
  t->AddExtras(ExtraConverterNome());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefLivroCaixa.h"
#include "schema/Gatilhos.h"
#include "schema/GatilhosLivroCaixa.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK_livro_caixa_1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_livro_caixa_1"_s);
  fk->SetTabelaMestre(u"contas_caixa"_s);
  fk->SetTabelaDetalhe(u"livro_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codContasCaixa"_s, u"codContasCaixa"_s); // master, detail
  return fk;
}

std::unique_ptr<TChaveEstrangeira> FK_livro_caixa_4()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK_livro_caixa_4"_s);
  fk->SetTabelaMestre(u"tipo_pg"_s);
  fk->SetTabelaDetalhe(u"livro_caixa"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"codTipoPg"_s, u"codTipoPg"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraConverterDtLancamento()
{
  auto e = ExtraConverterColuna(u"livro_caixa"_s, u"dtLancamento"_s, u"COLUMN_TYPE"_s, u"date"_s);
  AddAlterarTabela(*e, u"livro_caixa"_s,
                   {u"MODIFY `dtLancamento` DATETIME DEFAULT NULL"_s,
                    u"MODIFY `dtCadastro` DATETIME DEFAULT NULL"_s});
  return e;
}

// The cash register reads a box's rows of a period (cash report, balance, count); the totals of
// the cash book sum the type and value of those rows from the index alone.
std::unique_ptr<TIndice> IDX_LivroCaixaCaixaDataValor()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_LivroCaixaCaixaDataValor"_s);
  i->SetTabela(u"livro_caixa"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idCaixa"_s);
  i->AddCampo(u"dtLancamento"_s);
  i->AddCampo(u"tipo"_s);
  i->AddCampo(u"valor"_s);
  i->AddCampo(u"codTipoPg"_s);
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefLivroCaixa(bool sincronizar)
{
  auto t = std::make_unique<TTabela>(VersaoLivroCaixa());
  t->SetNome(u"livro_caixa"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idLivroCaixa"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"dtLancamento"_s, tpDateTime, 0, 0, {}, false, Nulo, false, u"Data e hora em que o valor deve ser contabilizado"_s);
  t->AddCampo(u"dtCadastro"_s, tpDateTime, 0, 0, {}, false, Nulo, false, u"Data de Lançamento do Registro"_s);
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: credito; D: debito"_s);
  t->AddCampo(u"valor"_s, tpDecimal, 8, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"historico"_s, tpString, 100, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codContasCaixa"_s, tpString, 12, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"caixa"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"operador que gerou o lançamento"_s);
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, NaoNulo, false, u"financeiro"_s);
  t->AddCampo(u"docGerador"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codTipoPg"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"leitura"_s, tpDecimal, 12, 3, u"0"_s, true, Nulo, false, u"Leitura água/Energia/KM"_s);
  t->AddChaveEstrangeira(FK_livro_caixa_1());
  t->AddChaveEstrangeira(FK_livro_caixa_4());
  t->AddExtras(ExtraConverterDtLancamento());
  t->AddIndice(IDX_LivroCaixaCaixaDataValor());
  if (!sincronizar) // without change capture the bodies are triggers of their own
    AdicionarGatilhos(*t, *SQLLivroCaixa(), true);
  return t;
}

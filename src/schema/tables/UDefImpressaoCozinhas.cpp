// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefImpressaoCozinhas.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_ImpressaoCozinhas1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_ImpressaoCozinhas1"_s);
  i->SetTabela(u"impressao_cozinhas"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"fabricante"_s);
  i->AddCampo(u"impressora"_s);
  i->AddCampo(u"ip"_s);
  return i;
}

std::unique_ptr<TExtras> ExtraConverterImpressoraCozinhas()
{
  auto e = ExtraConverterColuna(u"impressao_cozinhas"_s, u"impressora"_s, u"DATA_TYPE"_s, u"int"_s);
  AddAlterarTabela(*e, u"impressao_cozinhas"_s,
                   {u"MODIFY `impressora` VARCHAR(100) DEFAULT NULL COMMENT 'Registra o modelo da impressora "
                    u"ou a impressora em caso o fabricante seja spooler'"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefImpressaoCozinhas()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"impressao_cozinhas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idImpressaoCozina"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"A"_s, false, Nulo, false, u"P: Pendente, A: Aprovado"_s);
  t->AddCampo(u"fabricante"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Registra o fabricante da impressora"_s);
  t->AddCampo(u"impressora"_s, tpString, 100, 0, {}, false, Nulo, false, u"Registra o modelo da impressora ou a impressora em caso o fabricante seja spooler"_s);
  t->AddCampo(u"ip"_s, tpString, 40, 0, {}, false, NaoNulo, false, u"Registra o IP da impressora ou a porta de comunicação que será usada para imprimir os pedidos na cozinha"_s);
  t->AddCampo(u"conteudo"_s, tpText, 0, 0, {}, false, NaoNulo, false, {});
  t->AddIndice(IDX_ImpressaoCozinhas1());
  t->AddExtras(ExtraConverterImpressoraCozinhas());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefSolicitacao.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraConverterIdSolicitacao()
{
  auto e = ExtraConverterColuna(u"solicitacao"_s, u"idSolicitacao"_s, u"EXTRA"_s, u""_s);
  AddAlterarTabela(*e, u"solicitacao"_s, {u"MODIFY `idSolicitacao` BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefSolicitacao()
{
  auto t = std::make_unique<TTabela>(2);
  t->SetNome(u"solicitacao"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idSolicitacao"_s, tpBigInt, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"status"_s, tpString, 1, 0, u"0"_s, false, Nulo, false, u"0: Montando / 1: Aguardando / 2: Negada / 3: Autorizada / 4: Cancelada"_s);
  t->AddCampo(u"dtEmissao"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrEmissao"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"dtResposta"_s, tpDate, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"hrResposta"_s, tpTime, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idSolicitante"_s, tpInteger, 0, 0, {}, false, Nulo, false, u"Destinatario/Remetente"_s);
  t->AddCampo(u"nomeSolicitante"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"motivoSolicitacao"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"motivoCancelamento"_s, tpString, 50, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idOperador"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"idSetor"_s, tpInteger, 0, 0, {}, false, Nulo, false, {});
  t->AddExtras(ExtraConverterIdSolicitacao());
  return t;
}

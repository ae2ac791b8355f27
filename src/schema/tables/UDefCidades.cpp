// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCidades.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraRegistrosIniciaisCidades()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"CIDADE EXTERIOR"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`cidades` WHERE `codCidade` = '9999999'"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`cidades` (`codCidade`, `uf`, `cidade`)"_s
      << u"VALUES ('9999999', 'EX', 'EXTERIOR')"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefCidades()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"cidades"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"codCidade"_s, tpString, 7, 0, {}, false, NaoNulo, true, {});
  t->AddCampo(u"uf"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cidade"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddExtras(ExtraRegistrosIniciaisCidades());
  return t;
}

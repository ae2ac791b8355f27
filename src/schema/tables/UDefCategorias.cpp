// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCategorias.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraRegistrosIniciaisCategorias()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"CATEGORIAS DOS GRUPOS DE PRODUTOS"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`categorias`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`categorias` (`idCategoria`, `descricao`)"_s
      << u"SELECT `idgrupoProduto`, `descricao` FROM `:schema`.`grupo_produtos`"_s;
  *e->AddSQLExecucao()
      << u"UPDATE `:schema`.`grupo_produtos` SET `idCategoria` = `idgrupoProduto`"_s
      << u"WHERE `idCategoria` IS NULL"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraRegistrosIniciaisCategorias2()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"CATEGORIA INICIAL"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`categorias`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`categorias` (`idCategoria`, `descricao`)"_s
      << u"VALUES (1, 'GERAL')"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefCategorias()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"categorias"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCategoria"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddExtras(ExtraRegistrosIniciaisCategorias());
  t->AddExtras(ExtraRegistrosIniciaisCategorias2());
  return t;
}

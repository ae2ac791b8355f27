#include "schema/Preenchimentos.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TExtras> ExtraTamanhoNulo(const QString &tabela, TOrdemExecucao fase)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"TAMANHO DA TABELA "_s + tabela.toUpper());
  e->SetOrdemExecucao(fase);
  e->SQLConsulta() << u"SELECT IF(COUNT(*) > 0, \"S\", \"N\") AS executa"_s
                   << u"FROM `:schema`.`"_s + tabela + u"` WHERE `idTamanho` IS NULL"_s;
  e->SetCampoRetConsulta(u"executa"_s);
  e->SetIgualdade(u"S"_s);
  *e->AddSQLExecucao() << u"UPDATE `:schema`.`"_s + tabela + u"` SET `idTamanho` = 0 WHERE `idTamanho` IS NULL"_s;
  return e;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefAidfs.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraRegistrosIniciaisAidfs()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"SERIES INICIAIS DE NOTAS"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`aidfs`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`aidfs` (`especie`, `serie`, `aidf`)"_s
      << u"VALUES ('NFE', '1', 'NFE')"_s;
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`aidfs` (`especie`, `serie`, `aidf`)"_s
      << u"VALUES ('NFCE', '1', 'NFCE')"_s;
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`aidfs` (`especie`, `serie`, `aidf`)"_s
      << u"VALUES ('CFE', '1', 'CFE')"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraConverterAidf()
{
  auto e = ExtraConverterColuna(u"aidfs"_s, u"aidf"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"10"_s);
  AddAlterarTabela(*e, u"aidfs"_s, {ModificarVarchar(u"aidf"_s, 25)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefAidfs()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"aidfs"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idAidf"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"especie"_s, tpString, 5, 0, {}, false, Nulo, false, u"NFCV, NF1, NFE, CF, ect."_s);
  t->AddCampo(u"serie"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"aidf"_s, tpString, 25, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numInicial"_s, tpInteger, 0, 0, u"1"_s, true, NaoNulo, false, {});
  t->AddCampo(u"numFinal"_s, tpInteger, 0, 0, u"99999999"_s, true, NaoNulo, false, {});
  t->AddCampo(u"ultimoNumero"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"dtInicio"_s, tpDate, 0, 0, {}, false, Nulo, false, u"Inicio da Validade"_s);
  t->AddCampo(u"dtFim"_s, tpDate, 0, 0, {}, false, Nulo, false, u"Fim da validade"_s);
  t->AddExtras(ExtraRegistrosIniciaisAidfs());
  t->AddExtras(ExtraConverterAidf());
  return t;
}

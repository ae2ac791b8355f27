// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefCaixas.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraRegistrosIniciaisCaixas()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"CAIXAS INICIAIS"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`caixas`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`caixas` (`idCaixa`, `tipo`, `descricao`)"_s
      << u"VALUES (1, 'C', 'CAIXA ADM'),"_s
      << u"       (2, 'C', 'CAIXA PDV')"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraConverterCarteira()
{
  auto e = ExtraConverterColuna(u"caixas"_s, u"carteira"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"2"_s);
  AddAlterarTabela(*e, u"caixas"_s, {ModificarVarchar(u"carteira"_s, 3)});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefCaixas()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"caixas"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idCaixa"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"C: Caixa; B: banco"_s);
  t->AddCampo(u"descricao"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codBanco"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"layout"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"Layout do boleto ex SICOB/SIGCB"_s);
  t->AddCampo(u"agencia"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"conta"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codigoCedente"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"convenio"_s, tpString, 20, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"carteira"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"modalidade"_s, tpString, 3, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"aceite"_s, tpString, 1, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"vCusto"_s, tpDecimal, 5, 2, {}, false, Nulo, false, {});
  t->AddCampo(u"obsDoBoleto"_s, tpText, 0, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"razaoSocial"_s, tpString, 45, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cnpj"_s, tpString, 18, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"codCidade"_s, tpString, 7, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"uf"_s, tpString, 2, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"cidade"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"bairro"_s, tpString, 30, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"logradouro"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"numero"_s, tpString, 5, 0, {}, false, Nulo, false, {});
  t->AddExtras(ExtraRegistrosIniciaisCaixas());
  t->AddExtras(ExtraConverterCarteira());
  return t;
}

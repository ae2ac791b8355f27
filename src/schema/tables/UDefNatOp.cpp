// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefNatOp.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraRegistrosIniciaisNatOp()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"NATUREZAS DE OPERACAO INICIAIS"_s);
  e->SetOrdemExecucao(oePorUltimo);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`nat_op`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT IGNORE INTO `:schema`.`nat_op` (`idNatOp`, `descricao`, `tipo`, `alteraProduto`, `transferencia`)"_s
      << u"VALUES (1, 'COMPRA', 'E', 'S', 'N'),"_s
      << u"       (2, 'VENDA', 'S', 'S', 'N'),"_s
      << u"       (3, 'DEVOLUÇÃO', 'E', 'S', 'N'),"_s
      << u"       (4, 'REMESSA', 'S', 'S', 'N'),"_s
      << u"       (5, 'TRANSFERENCIA ENTRADA', 'E', 'S', 'S'),"_s
      << u"       (6, 'TRANSFERENCIA SAIDA', 'S', 'S', 'S')"_s;
  *e->AddSQLExecucao()
      << u"REPLACE INTO `:schema`.`cfops` (`idNatOp`, `codCfop`, `descricao`)"_s
      << u"VALUES (1, '1102', 'Compra para comercialização'),"_s
      << u"       (5, '1152', 'Transferência para comercialização'),"_s
      << u"       (3, '1202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (1, '2102', 'Compra para comercialização'),"_s
      << u"       (5, '2152', 'Transferência para comercialização'),"_s
      << u"       (3, '2202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (2, '5102', 'Venda de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (6, '5152', 'Transferência de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (4, '5202', 'Devolução de compra para comercialização'),"_s
      << u"       (2, '5405', 'Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte substituído'),"_s
      << u"       (2, '6102', 'Venda de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (6, '6152', 'Transferência de mercadoria adquirida ou recebida de terceiros'),"_s
      << u"       (4, '6202', 'Devolução de compra para comercialização')"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefNatOp()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(u"nat_op"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idNatOp"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"descricao"_s, tpString, 60, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, NaoNulo, false, u"E-Entrada; S-Saida"_s);
  t->AddCampo(u"obs"_s, tpText, 0, 0, {}, false, Nulo, false, u"Observação que será incluida na nota"_s);
  t->AddCampo(u"alteraProduto"_s, tpString, 1, 0, u"S"_s, false, NaoNulo, false, {});
  t->AddCampo(u"transferencia"_s, tpString, 1, 0, u"N"_s, false, NaoNulo, false, u"S: sim; N: não"_s);
  t->AddExtras(ExtraRegistrosIniciaisNatOp());
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefGrupoProdutos.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TChaveEstrangeira> FK1_grupo_produtos_categorias()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(u"FK1_grupo_produtos_categorias"_s);
  fk->SetTabelaMestre(u"categorias"_s);
  fk->SetTabelaDetalhe(u"grupo_produtos"_s);
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(NoAction);
  fk->AddPar(u"idCategoria"_s, u"idCategoria"_s); // master, detail
  return fk;
}

std::unique_ptr<TExtras> ExtraRegistrosIniciaisGrupoProdutos()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"GRUPO DE PRODUTOS INICIAL"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT COUNT(*) AS qtde FROM `:schema`.`grupo_produtos`"_s;
  e->SetCampoRetConsulta(u"qtde"_s);
  e->SetIgualdade(u"0"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`grupo_produtos` (`idgrupoProduto`, `descricao`, `tipo`, `SubTipo`)"_s
      << u"VALUES (1, 'GERAL', 'P', '00')"_s;
  *e->AddSQLExecucao()
      << u"UPDATE `:schema`.`grupo_produtos`"_s
      << u"SET `idCategoria` = (SELECT `idCategoria` FROM `:schema`.`categorias` LIMIT 1)"_s
      << u"WHERE `idCategoria` IS NULL"_s;
  return e;
}

std::unique_ptr<TExtras> ExtraConverterImpressora()
{
  auto e = ExtraConverterColuna(u"grupo_produtos"_s, u"impressora"_s, u"DATA_TYPE"_s, u"int"_s);
  AddAlterarTabela(*e, u"grupo_produtos"_s,
                   {u"MODIFY `impressora` VARCHAR(100) DEFAULT NULL COMMENT 'Registra o modelo da impressora "
                    u"ou a impressora em caso o fabricante seja spooler'"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefGrupoProdutos()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(u"grupo_produtos"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idgrupoProduto"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"idCategoria"_s, tpInteger, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"tpRestaurante"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S: Sim; N: Não"_s);
  t->AddCampo(u"tpFracionado"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S: Sim; N: Não"_s);
  t->AddCampo(u"descricao"_s, tpString, 40, 0, {}, false, Nulo, false, {});
  t->AddCampo(u"tipo"_s, tpString, 1, 0, {}, false, Nulo, false, u"P-Produto / S-Serviço / V-Veiculo"_s);
  t->AddCampo(u"SubTipo"_s, tpString, 2, 0, {}, false, Nulo, false, u"00 Mercadoria para Revenda; 01 Matéria-Prima; 02 Embalagem; 03 Produto em Processo; 04 Produto Acabado; 05 Subproduto; 06 Produto Intermediário; 07 Material de Uso e Consumo; 08 Ativo Imobilizado; 09 Serviços; 10 Outros insumos; 99 Outras"_s);
  t->AddCampo(u"comissaoVenda"_s, tpDecimal, 5, 2, u"0"_s, true, Nulo, false, {});
  t->AddCampo(u"prazoEntrega"_s, tpInteger, 0, 0, u"1"_s, true, Nulo, false, {});
  t->AddCampo(u"cardapio"_s, tpString, 1, 0, u"N"_s, false, Nulo, false, u"S: sim mostrar, N: não mostrar"_s);
  t->AddChaveEstrangeira(FK1_grupo_produtos_categorias());
  t->AddExtras(ExtraRegistrosIniciaisGrupoProdutos());
  return t;
}

std::unique_ptr<TTabela> DefGrupoProdutosVRZM()
{
  auto t = DefGrupoProdutos();
  t->SetVersao(1);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"fabricante"_s, tpInteger, 0, 0, u"3"_s, true, Nulo, false, u"Registra o fabricante da impressora"_s);
  t->AddCampo(u"impressora"_s, tpString, 100, 0, {}, false, Nulo, false, u"Registra o modelo da impressora ou a impressora em caso o fabricante seja spooler"_s);
  t->AddCampo(u"ipImpressora"_s, tpString, 40, 0, u" "_s, false, Nulo, false, u"Registra o IP da impressora ou a porta de comunicação que será usada para imprimir os pedidos na cozinha"_s);
  t->AddExtras(ExtraConverterImpressora());
  return t;
}

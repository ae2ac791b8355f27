// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Registro.h"

#include "schema/DB.h"
#include "schema/tables/UDefAcessoLogados.h"
#include "schema/tables/UDefAcessoMenuEx.h"
#include "schema/tables/UDefAcessoMenus.h"
#include "schema/tables/UDefAcessoOperadores.h"
#include "schema/tables/UDefAidfs.h"
#include "schema/tables/UDefBancos.h"
#include "schema/tables/UDefBandeirasTaxas.h"
#include "schema/tables/UDefBeneficiamentos.h"
#include "schema/tables/UDefBlock.h"
#include "schema/tables/UDefCDRelatorios.h"
#include "schema/tables/UDefCaixas.h"
#include "schema/tables/UDefCategorias.h"
#include "schema/tables/UDefCentroCusto.h"
#include "schema/tables/UDefCest.h"
#include "schema/tables/UDefCfops.h"
#include "schema/tables/UDefCheques.h"
#include "schema/tables/UDefCidades.h"
#include "schema/tables/UDefClassificacao.h"
#include "schema/tables/UDefCnaes.h"
#include "schema/tables/UDefComissoes.h"
#include "schema/tables/UDefComposicao.h"
#include "schema/tables/UDefCompras.h"
#include "schema/tables/UDefConfigForm.h"
#include "schema/tables/UDefConfiguracoes.h"
#include "schema/tables/UDefContas.h"
#include "schema/tables/UDefContasCaixa.h"
#include "schema/tables/UDefCps.h"
#include "schema/tables/UDefDescriminacao.h"
#include "schema/tables/UDefDiferenca.h"
#include "schema/tables/UDefEmpresa.h"
#include "schema/tables/UDefEntradaOperadores.h"
#include "schema/tables/UDefEntrega.h"
#include "schema/tables/UDefEntregaItens.h"
#include "schema/tables/UDefEstoque.h"
#include "schema/tables/UDefEstoqueGrade.h"
#include "schema/tables/UDefEstoqueMultiplo.h"
#include "schema/tables/UDefEstoqueMultiploGrade.h"
#include "schema/tables/UDefFaixaPreco.h"
#include "schema/tables/UDefFornecedorProdutos.h"
#include "schema/tables/UDefGrade.h"
#include "schema/tables/UDefGrupoProdutos.h"
#include "schema/tables/UDefGrupoProdutosImagem.h"
#include "schema/tables/UDefImpostos.h"
#include "schema/tables/UDefImpressaoConferencia.h"
#include "schema/tables/UDefImpressaoCozinhas.h"
#include "schema/tables/UDefItens.h"
#include "schema/tables/UDefItensComposicao.h"
#include "schema/tables/UDefItensCompras.h"
#include "schema/tables/UDefItensGrade.h"
#include "schema/tables/UDefItensVendas.h"
#include "schema/tables/UDefLivroCaixa.h"
#include "schema/tables/UDefLogs.h"
#include "schema/tables/UDefMaquinetaPOS.h"
#include "schema/tables/UDefMarcas.h"
#include "schema/tables/UDefMensagemCaixa.h"
#include "schema/tables/UDefMensagens.h"
#include "schema/tables/UDefMovimentacao.h"
#include "schema/tables/UDefNFeRadar.h"
#include "schema/tables/UDefNatOp.h"
#include "schema/tables/UDefNatReceita.h"
#include "schema/tables/UDefNcm.h"
#include "schema/tables/UDefNotasReferenciadas.h"
#include "schema/tables/UDefNumSeries.h"
#include "schema/tables/UDefOperadorCaixa.h"
#include "schema/tables/UDefPaises.h"
#include "schema/tables/UDefPessoas.h"
#include "schema/tables/UDefPlanoVendas.h"
#include "schema/tables/UDefPrecos.h"
#include "schema/tables/UDefProdutos.h"
#include "schema/tables/UDefProdutosBarras.h"
#include "schema/tables/UDefProdutosEstoque.h"
#include "schema/tables/UDefProdutosImagem.h"
#include "schema/tables/UDefProdutosOpcionais.h"
#include "schema/tables/UDefProdutosTamanho.h"
#include "schema/tables/UDefPromocao.h"
#include "schema/tables/UDefPromocaoItens.h"
#include "schema/tables/UDefQmc.h"
#include "schema/tables/UDefRPS.h"
#include "schema/tables/UDefRotas.h"
#include "schema/tables/UDefSIMP.h"
#include "schema/tables/UDefServicos.h"
#include "schema/tables/UDefServicosItens.h"
#include "schema/tables/UDefSetores.h"
#include "schema/tables/UDefSetoresPorOperador.h"
#include "schema/tables/UDefSimilares.h"
#include "schema/tables/UDefSolicitacao.h"
#include "schema/tables/UDefSolicitacaoItens.h"
#include "schema/tables/UDefSqlSync.h"
#include "schema/tables/UDefTabelasPrecos.h"
#include "schema/tables/UDefTamanho.h"
#include "schema/tables/UDefTipoPg.h"
#include "schema/tables/UDefVendas.h"
#include "schema/tables/UDefVendasEventos.h"

std::vector<TTabelaRegistrada> TabelasRegistradas(bool sincronizar, const QSqlDatabase &conexao)
{
  std::vector<TTabelaRegistrada> r;
  r.reserve(93);
  const auto add = [&r](std::unique_ptr<TTabela> t, int prioridade, bool linhasGatilho, bool todas) {
    TTabelaRegistrada e;
    e.Tabela = std::move(t);
    e.OrdemPrioridade = prioridade;
    if (linhasGatilho)
      e.SQL = std::make_unique<TSQL>();
    e.SincInsert = e.SincUpdate = e.SincDelete = todas;
    r.push_back(std::move(e));
  };
  //  builder                                   priority  trigger lines  all changes
  add(DefAcessoLogados(),                        0, false, true);
  add(DefAcessoMenuEx(),                         0, false, true);
  add(DefAcessoMenus(),                          0, false, true);
  add(DefAcessoOperadores(),                     1, false, true);
  add(DefAidfs(),                                1, false, true);
  add(DefBancos(),                               1, false, true);
  add(DefBandeirasTaxas(),                       2, false, true);
  add(DefBeneficiamentos(),                      6, false, true);
  add(DefBlock(),                                0, false, true);
  add(DefCaixas(),                               1, false, true);
  add(DefCategorias(),                           1, false, true);
  add(DefCentroCusto(),                          1, false, true);
  add(DefCest(),                                 1, false, true);
  add(DefCfops(),                                2, false, true);
  add(DefCheques(),                              6, false, true);
  add(DefCidades(),                              1, false, true);
  add(DefClassificacao(),                        1, false, true);
  add(DefCnaes(),                                1, false, true);
  add(DefComissoesVRZM(),                        6, false, true);
  add(DefComposicao(),                           4, false, true);
  add(DefCompras(),                              3, false, true);
  add(DefConfiguracoes(conexao),                 1, false, true);
  add(DefContas(),                               5, false, true);
  add(DefConfigForm(),                           0, false, true);
  add(DefContasCaixa(),                          1, false, true);
  add(DefCps(),                                  1, false, true);
  add(DefDescriminacao(),                        3, false, true);
  add(DefDiferenca(),                            3, false, true);
  add(DefEmpresa(),                              2, false, true);
  add(DefEntradaOperadores(),                    3, false, true);
  add(DefEntrega(),                              4, false, true);
  add(DefEntregaItens(),                         5, false, true);
  add(DefEstoque(sincronizar),                   1, true , true);
  add(DefFaixaPreco(),                           1, false, true);
  add(DefFornecedorProdutos(),                   4, false, true);
  add(DefGrade(sincronizar),                     3, true , true);
  add(DefEstoqueGrade(),                         4, false, true);
  add(DefGrupoProdutosVRZM(),                    2, false, true);
  add(DefTamanho(),                              1, false, true);
  add(DefGrupoProdutosImagem(),                  0, false, true);
  add(DefImpostos(),                             3, false, true);
  add(DefImpressaoConferencia(),                 0, false, true);
  add(DefImpressaoCozinhas(),                    0, false, true);
  add(DefItens(sincronizar),                     5, true , true);
  add(DefItensGrade(sincronizar),                6, true , true);
  add(DefItensComposicao(sincronizar),           6, true , true);
  add(DefItensCompras(),                         4, false, true);
  add(DefItensVendasVRZM(sincronizar),           4, true , true);
  add(DefLivroCaixa(),                           6, false, true);
  add(DefLogs(),                                 0, false, true);
  add(DefMaquinetaPOS(),                         1, false, true);
  add(DefMarcas(),                               1, false, true);
  add(DefMensagens(),                            0, false, true);
  add(DefMensagemCaixa(),                        0, false, true);
  add(DefMovimentacao(sincronizar),              3, true , true);
  add(DefNatOp(),                                1, false, true);
  add(DefNatReceita(),                           1, false, true);
  add(DefNcm(),                                  1, false, true);
  add(DefNFeRadar(),                             1, false, true);
  add(DefNotasReferenciadas(),                   5, false, true);
  add(DefNumSeries(),                            5, false, true);
  add(DefOperadorCaixa(),                        2, false, true);
  add(DefPaises(),                               1, false, true);
  add(DefPessoas(),                              2, false, true);
  add(DefPlanoVendas(),                          2, false, true);
  add(DefPrecos(),                               4, false, true);
  add(DefProdutosVRZM(sincronizar),              3, true , true);
  add(DefProdutosBarras(),                       4, false, true);
  add(DefProdutosEstoque(),                      7, true , false);
  add(DefProdutosImagem(),                       0, false, true);
  add(DefProdutosTamanho(),                      3, false, true);
  add(DefProdutosOpcionais(),                    3, false, true);
  add(DefQmc(),                                  2, false, true);
  add(DefCDRelatorios(),                         1, false, true);
  add(DefRotas(),                                1, false, true);
  add(DefRPS(),                                  1, false, true);
  add(DefServicos(),                             3, false, true);
  add(DefServicosItens(),                        4, false, true);
  add(DefSetores(),                              1, false, true);
  add(DefSetoresPorOperador(),                   3, false, true);
  add(DefSimilares(),                            1, false, true);
  add(DefSIMP(),                                 1, false, true);
  add(DefSolicitacao(),                          3, false, true);
  add(DefSolicitacaoItens(),                     4, false, true);
  add(DefSqlSync(),                              0, false, true);
  add(DefTabelasPrecos(),                        1, false, true);
  add(DefTipoPg(),                               1, false, true);
  add(DefVendasVRZM(sincronizar),                3, true , true);
  add(DefVendasEventos(),                        4, false, true);
  add(DefPromocao(),                             1, false, true);
  add(DefPromocaoItens(),                        4, false, true);
  add(DefEstoqueMultiplo(),                      3, false, true);
  add(DefEstoqueMultiploGrade(),                 4, false, true);
  return r;
}

void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao)
{
  for (TTabelaRegistrada &r : TabelasRegistradas(sincronizar, conexao)) {
    TSincronizacao s;
    if (r.SincInsert)
      s.insert(tsInsert);
    if (r.SincUpdate)
      s.insert(tsUpdate);
    if (r.SincDelete)
      s.insert(tsDelete);
    db.AddTabela(std::move(r.Tabela), r.OrdemPrioridade, std::move(r.SQL), s);
  }
}

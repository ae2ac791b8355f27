// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Registro.h"

#include "schema/DB.h"
#include "schema/GatilhosEstoque.h"
#include "schema/GatilhosKardex.h"
#include "schema/GatilhosLivroCaixa.h"
#include "schema/GatilhosVendas.h"
#include "schema/tables/UDefAcessoLogados.h"
#include "schema/tables/UDefAcessoMenuEx.h"
#include "schema/tables/UDefAcessoMenus.h"
#include "schema/tables/UDefAcessoOperadores.h"
#include "schema/tables/UDefAidfs.h"
#include "schema/tables/UDefBancos.h"
#include "schema/tables/UDefBicos.h"
#include "schema/tables/UDefCombustivel.h"
#include "schema/tables/UDefConhecimentoTransporte.h"
#include "schema/tables/UDefEcf.h"
#include "schema/tables/UDefBandeirasTaxas.h"
#include "schema/tables/UDefBeneficiamentos.h"
#include "schema/tables/UDefBlock.h"
#include "schema/tables/UDefCDRelatorios.h"
#include "schema/tables/UDefCaixas.h"
#include "schema/tables/UDefChavesReservadas.h"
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
#include "schema/tables/UDefLivroCaixaMes.h"
#include "schema/tables/UDefLogs.h"
#include "schema/tables/UDefMaquinetaPOS.h"
#include "schema/tables/UDefMarcas.h"
#include "schema/tables/UDefMensagemCaixa.h"
#include "schema/tables/UDefMensagens.h"
#include "schema/tables/UDefMovimentacao.h"
#include "schema/tables/UDefMovimentacaoProdutoDia.h"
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
#include "schema/tables/UDefPontuacaoFidelidade.h"
#include "schema/tables/UDefPrecos.h"
#include "schema/tables/UDefProdutos.h"
#include "schema/tables/UDefProdutosBarras.h"
#include "schema/tables/UDefProdutosEstoque.h"
#include "schema/tables/UDefProdutosImagem.h"
#include "schema/tables/UDefProdutosNomePedacos.h"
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
#include "schema/tables/UDefTanques.h"
#include "schema/tables/UDefSqlSync.h"
#include "schema/tables/UDefTabelasPrecos.h"
#include "schema/tables/UDefTamanho.h"
#include "schema/tables/UDefTipoPg.h"
#include "schema/tables/UDefVendas.h"
#include "schema/tables/UDefVendasEventos.h"

std::vector<TTabelaRegistrada> TabelasRegistradas(bool sincronizar, const QSqlDatabase &conexao)
{
  std::vector<TTabelaRegistrada> r;
  r.reserve(110);
  const auto add = [&r](std::unique_ptr<TTabela> t, int prioridade, std::unique_ptr<TSQL> sql, bool todas) {
    TTabelaRegistrada e;
    e.Tabela = std::move(t);
    e.OrdemPrioridade = prioridade;
    e.SQL = std::move(sql);
    e.SincInsert = e.SincUpdate = e.SincDelete = todas;
    r.push_back(std::move(e));
  };
  //  builder                                   priority  trigger bodies  all changes
  add(DefAcessoLogados(),                        0, nullptr, true);
  add(DefAcessoMenuEx(),                         0, nullptr, true);
  add(DefAcessoMenus(),                          0, nullptr, true);
  add(DefAcessoOperadores(),                     1, nullptr, true);
  add(DefAidfs(),                                1, nullptr, true);
  add(DefBancos(),                               1, nullptr, true);
  add(DefBandeirasTaxas(),                       2, nullptr, true);
  add(DefBeneficiamentos(),                      6, nullptr, true);
  add(DefBlock(),                                0, nullptr, true);
  add(DefCaixas(),                               1, nullptr, true);
  add(DefChavesReservadas(),                     0, nullptr, true);
  add(DefCategorias(),                           1, nullptr, true);
  add(DefCentroCusto(),                          1, nullptr, true);
  add(DefCest(),                                 1, nullptr, true);
  add(DefCfops(sincronizar),                     2, SQLCfops(), true);
  add(DefCheques(),                              6, nullptr, true);
  add(DefCidades(),                              1, nullptr, true);
  add(DefClassificacao(),                        1, nullptr, true);
  add(DefCnaes(),                                1, nullptr, true);
  add(DefComissoesVRZM(),                        6, nullptr, true);
  add(DefComposicao(),                           4, nullptr, true);
  add(DefCompras(),                              3, nullptr, true);
  add(DefConfiguracoes(conexao),                 1, nullptr, true);
  add(DefContas(),                               5, nullptr, true);
  add(DefConfigForm(),                           0, nullptr, true);
  add(DefContasCaixa(),                          1, nullptr, true);
  add(DefCps(),                                  1, nullptr, true);
  add(DefDescriminacao(),                        3, nullptr, true);
  add(DefDiferenca(),                            3, nullptr, true);
  add(DefEmpresa(),                              2, nullptr, true);
  add(DefEntradaOperadores(),                    3, nullptr, true);
  add(DefEntrega(),                              4, nullptr, true);
  add(DefEntregaItens(),                         5, nullptr, true);
  add(DefEstoque(sincronizar),                   1, SQLEstoque(), true);
  add(DefFaixaPreco(),                           1, nullptr, true);
  add(DefFornecedorProdutos(),                   4, nullptr, true);
  add(DefGrade(sincronizar),                     3, SQLGrade(), true);
  add(DefEstoqueGrade(),                         4, nullptr, true);
  add(DefGrupoProdutosVRZM(),                    2, nullptr, true);
  add(DefTamanho(),                              1, nullptr, true);
  add(DefGrupoProdutosImagem(),                  0, nullptr, true);
  add(DefImpostos(),                             3, nullptr, true);
  add(DefImpressaoConferencia(),                 0, nullptr, true);
  add(DefImpressaoCozinhas(),                    0, nullptr, true);
  add(DefItens(sincronizar),                     5, SQLItens(), true);
  add(DefItensGrade(sincronizar),                6, SQLItensGrade(), true);
  add(DefItensComposicao(sincronizar),           6, SQLItensComposicao(), true);
  add(DefItensCompras(),                         4, nullptr, true);
  add(DefItensVendasVRZM(sincronizar),           4, SQLItensVendas(), true);
  add(DefLivroCaixa(sincronizar),                6, SQLLivroCaixa(), true);
  // Kept by the cash book's triggers on each server, never captured; after the cash book, so that
  // its fill runs once the triggers stand.
  add(DefLivroCaixaMes(),                        0, nullptr, false);
  add(DefLogs(),                                 0, nullptr, true);
  add(DefMaquinetaPOS(),                         1, nullptr, true);
  add(DefMarcas(),                               1, nullptr, true);
  add(DefMensagens(),                            0, nullptr, true);
  add(DefMensagemCaixa(),                        0, nullptr, true);
  add(DefMovimentacao(sincronizar),              3, SQLMovimentacao(), true);
  // Kept by the triggers of items, consumptions, movements and CFOPs on each server, never
  // captured; after them, so that its fill runs once their triggers stand.
  add(DefMovimentacaoProdutoDia(),               0, nullptr, false);
  add(DefNatOp(),                                1, nullptr, true);
  add(DefNatReceita(),                           1, nullptr, true);
  add(DefNcm(),                                  1, nullptr, true);
  add(DefNFeRadar(),                             1, nullptr, true);
  add(DefNotasReferenciadas(),                   5, nullptr, true);
  add(DefNumSeries(),                            5, nullptr, true);
  add(DefOperadorCaixa(),                        2, nullptr, true);
  add(DefPaises(),                               1, nullptr, true);
  add(DefPessoas(),                              2, nullptr, true);
  add(DefPlanoVendas(),                          2, nullptr, true);
  add(DefPrecos(),                               4, nullptr, true);
  add(DefProdutosVRZM(sincronizar),              3, SQLProdutos(), true);
  add(DefProdutosBarras(),                       4, nullptr, true);
  add(DefProdutosEstoque(),                      7, SQLProdutosEstoque(), false);
  add(DefProdutosImagem(),                       0, nullptr, true);
  // Kept by its own triggers on the products, on each server, never captured; after the products,
  // so that its fill runs once their rows and seeds stand.
  add(DefProdutosNomePedacos(),                  0, nullptr, false);
  add(DefProdutosTamanho(),                      3, nullptr, true);
  add(DefProdutosOpcionais(),                    3, nullptr, true);
  add(DefQmc(),                                  2, nullptr, true);
  add(DefCDRelatorios(),                         1, nullptr, true);
  add(DefRotas(),                                1, nullptr, true);
  add(DefRPS(),                                  1, nullptr, true);
  add(DefServicos(),                             3, nullptr, true);
  add(DefServicosItens(),                        4, nullptr, true);
  add(DefSetores(),                              1, nullptr, true);
  add(DefSetoresPorOperador(),                   3, nullptr, true);
  add(DefSimilares(),                            1, nullptr, true);
  add(DefSIMP(),                                 1, nullptr, true);
  add(DefSolicitacao(),                          3, nullptr, true);
  add(DefSolicitacaoItens(),                     4, nullptr, true);
  add(DefTanques(),                              4, nullptr, true);
  add(DefSqlSync(),                              0, nullptr, true);
  add(DefTabelasPrecos(),                        1, nullptr, true);
  add(DefTipoPg(sincronizar),                    1, SQLTipoPg(), true);
  add(DefVendasVRZM(sincronizar),                3, SQLVendas(), true);
  add(DefVendasEventos(),                        4, nullptr, true);
  add(DefPromocao(),                             1, nullptr, true);
  add(DefPromocaoItens(),                        4, nullptr, true);
  add(DefEstoqueMultiplo(),                      3, nullptr, true);
  add(DefEstoqueMultiploGrade(),                 4, nullptr, true);
  // Not among the generated rows: the table of the loyalty points.
  add(DefPontuacaoFidelidade(),                  4, nullptr, true);
  // Fuel nozzles, read by the fiscal books with their tanks.
  add(DefBicos(),                                1, nullptr, true);
  // Fiscal printers, their reductions and partial totals, read by the fiscal book files.
  add(DefEcf(),                                  1, nullptr, true);
  add(DefReducoes(),                             2, nullptr, true);
  add(DefTotalizadores(),                        3, nullptr, true);
  // The rest of the fuel station, read by the fiscal books; the pump integration fills it.
  add(DefTanqueLeitura(),                        1, nullptr, true);
  add(DefBombas(),                               1, nullptr, true);
  add(DefBombasLacres(),                         1, nullptr, true);
  add(DefAbastecimentos(),                       1, nullptr, true);
  add(DefEncerrantes(),                          1, nullptr, true);
  add(DefDescontinuidadeEncerrante(),            1, nullptr, true);
  // Freight documents received, read by the accounting export.
  add(DefConhecimentoTransporte(),               1, nullptr, true);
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

#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "shell/MenuPrincipal.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The main window with its form registry, every item enabled as for a privileged operator, and no
// database: what the menu opens are stand-ins of the screens.
class Janela
{
public:
  Janela()
  {
    fJanela.resize(1100, 700);
    fMDI.SetFormPai(fJanela.AreaMDI());
    SetMDI(&fMDI);
    for (const TItemMenu &i : ItensMenuPrincipal())
      fJanela.Item(i.Nome)->setEnabled(true);
    fJanela.show();
  }
  ~Janela()
  {
    FecharTelas();
    SetMDI(nullptr);
  }
  void FecharTelas()
  {
    fJanela.AreaMDI()->closeAllSubWindows();
    Processar();
  }
  static void Processar()
  {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  int Telas() const { return int(fJanela.AreaMDI()->subWindowList().size()); }
  bool Aberta(const QString &classe) const { return fMDI.FindForm(classe, QString()); }
  // The captions of the buttons of a category of the bar.
  QStringList Botoes(const QString &categoria) const
  {
    QStringList r;
    for (TButtonCategoryEx *c : fJanela.CategoryButtonsEx()->Categorias())
      if (c->Caption() == categoria)
        for (QToolButton *b : c->Botoes())
          r << b->text();
    return r;
  }
  void SomenteHabilitados(const QStringList &nomes)
  {
    for (const TItemMenu &i : ItensMenuPrincipal())
      if (i.Nivel > 0 && i.Tipo != TTipoItemMenu::Submenu)
        fJanela.Item(i.Nome)->setEnabled(nomes.contains(i.Nome));
  }

  TfrmPrincipal fJanela;
  TMDI fMDI;
};

} // namespace

// The built menu holds every entry with its caption, under its parent, and each entry reaches
// what the table says.
class TestMenuPrincipal : public QObject
{
  Q_OBJECT

  static void Linha(const QString &caption, const QString &nome, const QString &pai, const QString &alvo)
  {
    QTest::newRow(qPrintable(nome)) << caption << nome << pai << alvo;
  }

private slots:
  void init() { IdOperadorLogado = u"1"_s; }
  void cleanup() { IdOperadorLogado.clear(); }

  void menuIgualTabela_data()
  {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("pai");
    QTest::addColumn<QString>("alvo");
    Linha(u"Acesso"_s, u"Acesso1"_s, QString(), QString());
    Linha(u"Acesso"_s, u"Acesso"_s, u"Acesso1"_s, u"TfrmAcesso"_s);
    Linha(u"Setores"_s, u"Setores"_s, u"Acesso1"_s, u"TlstSetores"_s);
    Linha(u"Setores por Operador"_s, u"SetoresporOperador"_s, u"Acesso1"_s, u"TlstOperadores"_s);
    Linha(u"Trocar Senha"_s, u"TrocarSenha"_s, u"Acesso1"_s, u"TfrmTrocarSenha"_s);
    Linha(u"Login / Logout"_s, u"LoginLogout1"_s, u"Acesso1"_s, u"LoginLogout1Click"_s);
    Linha(u"Token Cliente"_s, u"okenCliente1"_s, u"Acesso1"_s, u"okenCliente1Click"_s);
    Linha(u"Token Desconto"_s, u"okenDesconto1"_s, u"Acesso1"_s, u"okenDesconto1Click"_s);
    Linha(u"Fechar"_s, u"Sair"_s, u"Acesso1"_s, u"SairClick"_s);
    Linha(u"Cadastro"_s, u"Cadastro1"_s, QString(), QString());
    Linha(u"Locais de Estocagem"_s, u"Estoques1"_s, u"Cadastro1"_s, u"TlstEstoques"_s);
    Linha(u"Classificações"_s, u"Classificaes1"_s, u"Cadastro1"_s, u"TlstClassificacao"_s);
    Linha(u"Pessoas"_s, u"Pessoas1"_s, u"Cadastro1"_s, u"TlstPessoas"_s);
    Linha(u"Mesas/Cartões"_s, u"Qmc1"_s, u"Cadastro1"_s, u"TlstQmc"_s);
    Linha(u"Categorias"_s, u"Categorias1"_s, u"Cadastro1"_s, u"TlstCategorias"_s);
    Linha(u"Grupo de Produtos"_s, u"GrupodeProdutos1"_s, u"Cadastro1"_s, u"TlstGrupoProdutos"_s);
    Linha(u"Marcas"_s, u"Marcas1"_s, u"Cadastro1"_s, u"TlstMarcas"_s);
    Linha(u"Tabela de Preços"_s, u"abeladePreos1"_s, u"Cadastro1"_s, u"TlstTabelaPrecos"_s);
    Linha(u"Tamanhos"_s, u"amanhos1"_s, u"Cadastro1"_s, u"TlstTamanho"_s);
    Linha(u"CNAEs"_s, u"CNAEs1"_s, u"Cadastro1"_s, u"TlstCnae"_s);
    Linha(u"CPS"_s, u"CPS1"_s, u"Cadastro1"_s, u"TlstCps"_s);
    Linha(u"Produtos"_s, u"Produtos1"_s, u"Cadastro1"_s, u"TlstProtudos"_s);
    Linha(u"Tipos de PG"_s, u"iposdePG1"_s, u"Cadastro1"_s, u"TlstTipoPg"_s);
    Linha(u"Promoções"_s, u"Promoes1"_s, u"Cadastro1"_s, u"TlstPromocao"_s);
    Linha(u"Ajuste de Preços(Pizzas/Opcionais)"_s, u"AjustedePreos1"_s, u"Cadastro1"_s, u"TfrmAjustePreco"_s);
    Linha(u"Balanças"_s, u"Balanas1"_s, u"Cadastro1"_s, QString());
    Linha(u"Geração de arquivos"_s, u"Geraodearquivos1"_s, u"Balanas1"_s, u"TfrmGerarArquivos"_s);
    Linha(u"Terminal de Consulta"_s, u"erminaldeConsulta1"_s, u"Cadastro1"_s, QString());
    Linha(u"Gertec"_s, u"Gertec1"_s, u"erminaldeConsulta1"_s, u"Gertec1Click"_s);
    Linha(u"Relatórios"_s, u"Relatrios1"_s, u"Cadastro1"_s, QString());
    Linha(u"Ficha do Cliente"_s, u"FichadoCliente1"_s, u"Relatrios1"_s, u"TrptFichaCliente"_s);
    Linha(u"Cliente por Classificação"_s, u"ClienteporClassificao1"_s, u"Relatrios1"_s, u"TrptClienteClassificacao"_s);
    Linha(u"Produtos por Fornecedor"_s, u"ProdutosporFornecedor1"_s, u"Relatrios1"_s, u"TrptProdutoFornecedor"_s);
    Linha(u"Produtos por Tributação"_s, u"ProdutosporTributao1"_s, u"Relatrios1"_s, u"TrptProdutosTributacao"_s);
    Linha(u"Relação Simples de Produtos"_s, u"RelaoSimplesdeProdutos1"_s, u"Relatrios1"_s, u"TrptRelacaoSimplesProduto"_s);
    Linha(u"Preços por Produto"_s, u"PreosporProduto1"_s, u"Relatrios1"_s, u"TrptPrecosPorProduto"_s);
    Linha(u"Composição"_s, u"Composio1"_s, u"Relatrios1"_s, u"TrptComposicao"_s);
    Linha(u"Almoxarifado"_s, u"Almoxarifado1"_s, QString(), QString());
    Linha(u"Solicitação USO/CONSUMO"_s, u"SolicitaoUSOCONSUMO1"_s, u"Almoxarifado1"_s, u"TlstSolicitacao"_s);
    Linha(u"Autorização Solicitação"_s, u"AutorizaoSolicitao1"_s, u"Almoxarifado1"_s, u"TfrmSocilitacaoAutorizacao"_s);
    Linha(u"Relatórios"_s, u"Relatrios3"_s, u"Almoxarifado1"_s, QString());
    Linha(u"Saída por Setor"_s, u"SadaporSeto1"_s, u"Relatrios3"_s, u"TrptAlmoxarifado"_s);
    Linha(u"Rota"_s, u"Rota1"_s, QString(), QString());
    Linha(u"Cadastro de Rotas"_s, u"CadastrodeRotas1"_s, u"Rota1"_s, u"TlstRotas"_s);
    Linha(u"Vendas"_s, u"Vendas1"_s, QString(), QString());
    Linha(u"Pesquisa de Produtos"_s, u"PesquisadeProdutos1"_s, u"Vendas1"_s, u"TfrmPesquisaProduto"_s);
    Linha(u"Venda Balcão"_s, u"VendaBalcao1"_s, u"Vendas1"_s, u"TfrmVendaBalcao"_s);
    Linha(u"Ocupação"_s, u"Ocupacao1"_s, u"Vendas1"_s, u"TfrmOcupacao"_s);
    Linha(u"Encomendas"_s, u"Encomendas1"_s, u"Vendas1"_s, u"TfrmAgendaZelm"_s);
    Linha(u"Transmitir VFP-e"_s, u"ransmitirVFPe1"_s, u"Vendas1"_s, u"ransmitirVFPe1Click"_s);
    Linha(u"Relatórios"_s, u"Relatrios2"_s, u"Vendas1"_s, QString());
    Linha(u"Vendas no Período"_s, u"VendasnoPerodo1"_s, u"Relatrios2"_s, u"TrptVendasPeriodo"_s);
    Linha(u"Ganho por Venda"_s, u"GanhoporVenda1"_s, u"Relatrios2"_s, u"TrptGanhoPorVenda"_s);
    Linha(u"Vendas por Produto"_s, u"VendasporProduto1"_s, u"Relatrios2"_s, u"TrptProdutosVenda"_s);
    Linha(u"Dez Produtos Mais Vendidos"_s, u"DezMaisProdutosVendirdos1"_s, u"Relatrios2"_s, u"TrptDezMaisProdutosVendidos"_s);
    Linha(u"Percentual de Vendas por Atendente"_s, u"PercentualdeVendasporVendedor1"_s, u"Relatrios2"_s, u"TrptVendasporVendedor"_s);
    Linha(u"Produtos Vendidos por Dia"_s, u"ProdutosVendidosporDia1"_s, u"Relatrios2"_s, u"TrptVendasnoDiaProdutos"_s);
    Linha(u"Serviços emitidos no dia"_s, u"ServicosEmitidosNoDia1"_s, u"Relatrios2"_s, u"TrptServicosEmitidosNoDia"_s);
    Linha(u"Vendas por Dia"_s, u"VendasPorDia1"_s, u"Relatrios2"_s, u"TrptVendasPorDia"_s);
    Linha(u"Curva ABC da Venda"_s, u"CurvaABCdaVenda1"_s, u"Relatrios2"_s, u"TrptCurvaABCVenda"_s);
    Linha(u"Cubos"_s, u"Cubos1"_s, u"Vendas1"_s, QString());
    Linha(u"Produtos por Venda"_s, u"ProdutosporVenda1"_s, u"Cubos1"_s, u"TfrmCuboVendasProdutos"_s);
    Linha(u"Serviço"_s, u"Servico1"_s, QString(), QString());
    Linha(u"Entrada de Serviços"_s, u"EntradaDeServicos1"_s, u"Servico1"_s, u"TlstServicos"_s);
    Linha(u"Saída de Serviços"_s, u"SaidaDeServicos1"_s, u"Servico1"_s, u"TlstServicos"_s);
    Linha(u"Arquivos de Serviços"_s, u"ArquivosDeServicos1"_s, u"Servico1"_s, u"TfrmNfse"_s);
    Linha(u"Estoque"_s, u"Estoque1"_s, QString(), QString());
    Linha(u"Entrada no Estoque"_s, u"EntradanoEstoque1"_s, u"Estoque1"_s, u"TlstMovimentacaoNFe"_s);
    Linha(u"Saída no Estoque"_s, u"SadanoEstoqu1"_s, u"Estoque1"_s, u"TlstMovimentacaoNFe"_s);
    Linha(u"Englobamento"_s, u"Englobamento1"_s, u"Estoque1"_s, u"TfrmEmglobamento"_s);
    Linha(u"Devolução"_s, u"Devoluo1"_s, u"Estoque1"_s, u"TfrmDevolucao"_s);
    Linha(u"Radar XML"_s, u"RadarXML1"_s, u"Estoque1"_s, u"TfrmRadarXML"_s);
    Linha(u"Importar XML's"_s, u"ImportarXMLs1"_s, u"Estoque1"_s, u"TfrmImportarXML"_s);
    Linha(u"Pedidos de Compras"_s, u"PedidosdeCompras1"_s, u"Estoque1"_s, u"TlstCompras"_s);
    Linha(u"Beneficiamento"_s, u"Beneficiamento1"_s, u"Estoque1"_s, u"TlstBeneficiamento"_s);
    Linha(u"Produção"_s, u"Produo1"_s, u"Estoque1"_s, u"Produo1Click"_s);
    Linha(u"Ajuste"_s, u"Ajuste1"_s, u"Estoque1"_s, u"TfrmAjuste"_s);
    Linha(u"Perdas e Danos"_s, u"PerdaseDanos1"_s, u"Estoque1"_s, u"TfrmAvaria"_s);
    Linha(u"Etiquetas"_s, u"Etiquetas1"_s, u"Estoque1"_s, u"TrptEtiqueta"_s);
    Linha(u"Base NF"_s, u"BaseNF1"_s, u"Estoque1"_s, QString());
    Linha(u"Natureza de Operação"_s, u"NaturezadeOperao1"_s, u"BaseNF1"_s, u"TlstNaturezaOperacao"_s);
    Linha(u"NCM's"_s, u"NCMs1"_s, u"BaseNF1"_s, u"TlstNCM"_s);
    Linha(u"CFOP's"_s, u"CFOPs1"_s, u"BaseNF1"_s, u"TlstCFOP"_s);
    Linha(u"AIDF's"_s, u"AIDFs1"_s, u"BaseNF1"_s, u"TlstAIDF"_s);
    Linha(u"Exportar Arquivos"_s, u"EsportarArquivos"_s, u"Estoque1"_s, QString());
    Linha(u"Fortes"_s, u"Fortes1"_s, u"EsportarArquivos"_s, u"TfrmFortes"_s);
    Linha(u"EFD / SINTEGRA"_s, u"EfdSintegra1"_s, u"EsportarArquivos"_s, u"TfrmSped"_s);
    Linha(u"Movimentação dos Produtos"_s, u"MovimentacaoDosProdutos1"_s, u"Estoque1"_s, u"TfrmMovimentacaoProduto"_s);
    Linha(u"Relatórios"_s, u"Relatrios4"_s, u"Estoque1"_s, QString());
    Linha(u"Estoque"_s, u"Estoque2"_s, u"Relatrios4"_s, u"TrptEstoque"_s);
    Linha(u"Estoque por local"_s, u"EstoquePorLocal1"_s, u"Relatrios4"_s, u"TrptEstoquePorLocal"_s);
    Linha(u"Curva ABC do estoque"_s, u"CurvaAbcEstoque1"_s, u"Relatrios4"_s, u"TrptCurvaAbcEstoque"_s);
    Linha(u"Inventário"_s, u"Inventrio1"_s, u"Relatrios4"_s, u"TrptInventario"_s);
    Linha(u"Movimentação Analítica"_s, u"MovimentaoAnaltica1"_s, u"Relatrios4"_s, u"TrptMovimentacaoAnalitico"_s);
    Linha(u"Detalhes da Venda"_s, u"DetalhesdaVenda1"_s, u"Relatrios4"_s, u"TrptDetalhesDaVenda"_s);
    Linha(u"Produtos à baixo do Estoque Mínimo"_s, u"ProdutosbaixodoEstoqueMnimo1"_s, u"Relatrios4"_s, u"TrptProdutoEstoqueMinimo"_s);
    Linha(u"Lista de Pedidos de Compras"_s, u"ListadePedidosdeCompras1"_s, u"Relatrios4"_s, u"TrptCompras"_s);
    Linha(u"Entrada e Saída de Produtos"_s, u"EntradaeSadadeProdutos1"_s, u"Relatrios4"_s, u"TrptEntradaSaidaProdutos"_s);
    Linha(u"Tributação PIS\\COFINS"_s, u"ributaoPISCOFINS1"_s, u"Relatrios4"_s, u"TrptTributacaoPisCofins"_s);
    Linha(u"Total por CFOP"_s, u"otalporCFOP1"_s, u"Relatrios4"_s, u"TrptTotalPorCFOP"_s);
    Linha(u"Total por CST"_s, u"otalporCST1"_s, u"Relatrios4"_s, u"TrptTotalPorCST"_s);
    Linha(u"Financeiro"_s, u"Financeiro1"_s, QString(), QString());
    Linha(u"Contas a &Pagar"_s, u"ContasaPagar1"_s, u"Financeiro1"_s, u"TlstContas"_s);
    Linha(u"Contas a &Receber"_s, u"ContasaReceber1"_s, u"Financeiro1"_s, u"TlstContas"_s);
    Linha(u"Baixa por retorno bancário"_s, u"Baixaporretornobancrio1"_s, u"Financeiro1"_s, u"TfrmRetornoBancario"_s);
    Linha(u"Livro Caixa"_s, u"LivroCaixa1"_s, u"Financeiro1"_s, u"TlstLivroCaixa"_s);
    Linha(u"DRG"_s, u"DRG1"_s, u"Financeiro1"_s, u"TfrmDRG"_s);
    Linha(u"Cheques"_s, u"Cheques1"_s, u"Financeiro1"_s, u"TlstCheques"_s);
    Linha(u"Gerar Comissão"_s, u"GerarComisso1"_s, u"Financeiro1"_s, u"TfrmGerarComissao"_s);
    Linha(u"Renegociação"_s, u"Renegociao1"_s, u"Financeiro1"_s, u"TfrmRenegociacao"_s);
    Linha(u"Múltiplos Recebimentos"_s, u"MultiplosRecebimentos1"_s, u"Financeiro1"_s, u"TfrmCreditoDebito"_s);
    Linha(u"Controle do Caixa"_s, u"ControledoCaixa1"_s, u"Financeiro1"_s, u"TfrmControleCaixa"_s);
    Linha(u"Base"_s, u"Base1"_s, u"Financeiro1"_s, QString());
    Linha(u"Caixas"_s, u"Caixas1"_s, u"Base1"_s, u"TlstCaixas"_s);
    Linha(u"Plano de Vendas"_s, u"PlanodeVendas1"_s, u"Base1"_s, u"TlstPlanoVendas"_s);
    Linha(u"Plano de Contas do Caixa"_s, u"PlanodeContasdoCaixa1"_s, u"Base1"_s, u"TlstContasCaixa"_s);
    Linha(u"Centro de Custo"_s, u"CentrodeCusto1"_s, u"Base1"_s, u"TlstCentroCusto"_s);
    Linha(u"Maquineta"_s, u"Maquineta1"_s, u"Base1"_s, u"TlstMaquinetaPOS"_s);
    Linha(u"Relatórios"_s, u"Relatrios5"_s, u"Financeiro1"_s, QString());
    Linha(u"A Receber"_s, u"AReceber1"_s, u"Relatrios5"_s, u"TrptContas"_s);
    Linha(u"A Receber(Cobrança)"_s, u"ContasaReceberCobrana1"_s, u"Relatrios5"_s, u"TrptCobranca"_s);
    Linha(u"Recebidas"_s, u"Recebidas1"_s, u"Relatrios5"_s, u"TrptContas"_s);
    Linha(u"A Pagar"_s, u"APagar1"_s, u"Relatrios5"_s, u"TrptContas"_s);
    Linha(u"Pagas"_s, u"Pagas1"_s, u"Relatrios5"_s, u"TrptContas"_s);
    Linha(u"Cheques"_s, u"Cheques2"_s, u"Relatrios5"_s, u"TrptCheques"_s);
    Linha(u"Posição dos Cheques"_s, u"PosiodosCheques1"_s, u"Relatrios5"_s, u"TrptPosicaoCheques"_s);
    Linha(u"Valores por forma de pagamento"_s, u"Valoresporformadepagamento1"_s, u"Relatrios5"_s, u"TrptValorPorTipoPg"_s);
    Linha(u"Fluxo do Caixa"_s, u"FluxodoCaixaPlanilha1"_s, u"Relatrios5"_s, u"TfrmFluxoCaixa"_s);
    Linha(u"Posição das contas do Caixa"_s, u"PosiodascontasdoCaixa1"_s, u"Relatrios5"_s, u"TrptPlanoContasCaixa"_s);
    Linha(u"Dez Melhores Cliente em Pagamento"_s, u"DezMelhoresClienteemPagamento1"_s, u"Relatrios5"_s, u"TrptDezMelhoresClientesContas"_s);
    Linha(u"Percentual de Pagamento em Dia/Atrazado"_s, u"Percentual1"_s, u"Relatrios5"_s, u"TrptRecebimentoDiaAtrazado"_s);
    Linha(u"Contra Cheque"_s, u"ContraCheque1"_s, u"Relatrios5"_s, u"TrptContraCheque"_s);
    Linha(u"Detalhes da Conta"_s, u"DetalhesdaConta1"_s, u"Relatrios5"_s, u"TrptDetalhesdaConta"_s);
    Linha(u"Custo por Veículo"_s, u"CustoporVeculo1"_s, u"Relatrios5"_s, u"TrptCustoVeiculo"_s);
    Linha(u"Fechamento do Caixa"_s, u"FechamentodoCaixa1"_s, u"Relatrios5"_s, u"TrptFechamentoCaixa"_s);
    Linha(u"SAT/MFe"_s, u"SATMFe1"_s, QString(), QString());
    Linha(u"Atualizar SAT/MFe"_s, u"AtualizarSATMFe1"_s, u"SATMFe1"_s, u"AtualizarSATMFe1Click"_s);
    Linha(u"Extrair Logs"_s, u"ExtrairLogs1"_s, u"SATMFe1"_s, u"ExtrairLogs1Click"_s);
    Linha(u"Comunicar Certificado"_s, u"ComunicarCertificado1"_s, u"SATMFe1"_s, u"ComunicarCertificado1Click"_s);
    Linha(u"Bloquear"_s, u"Bloquear1"_s, u"SATMFe1"_s, u"Bloquear1Click"_s);
    Linha(u"Desbloquear"_s, u"Desbloquear1"_s, u"SATMFe1"_s, u"Desbloquear1Click"_s);
    Linha(u"Consultar Status Operacional"_s, u"ConsultarStatusOperacional1"_s, u"SATMFe1"_s, u"ConsultarStatusOperacional1Click"_s);
    Linha(u"Consultar SAT/MFe"_s, u"ConsultarSATMFe1"_s, u"SATMFe1"_s, u"ConsultarSATMFe1Click"_s);
    Linha(u"Teste Fim a Fim"_s, u"esteFimaFim1"_s, u"SATMFe1"_s, u"esteFimaFim1Click"_s);
    Linha(u"Manutenção"_s, u"Manuteno1"_s, QString(), QString());
    Linha(u"Atualizar Sistema"_s, u"AtualizarSistema1"_s, u"Manuteno1"_s, u"AtualizarSistema1Click"_s);
    Linha(u"Configurações Livres"_s, u"ConfiguraesLivres1"_s, u"Manuteno1"_s, u"TfrmConfiguracoesLivres"_s);
    Linha(u"Configurações"_s, u"Configuraes1"_s, u"Manuteno1"_s, u"Configuraes1Click"_s);
    Linha(u"Nova Empresa"_s, u"NovaEmpresa1"_s, u"Manuteno1"_s, u"NovaEmpresa1Click"_s);
    Linha(u"Backup"_s, u"Backup1"_s, u"Manuteno1"_s, u"Backup1Click"_s);
    Linha(u"Restore"_s, u"Restore1"_s, u"Manuteno1"_s, u"Restore1Click"_s);
    Linha(u"Sobre"_s, u"Sobre1"_s, u"Manuteno1"_s, u"Sobre1Click"_s);
  }
  void menuIgualTabela()
  {
    QFETCH(QString, caption);
    QFETCH(QString, nome);
    QFETCH(QString, pai);
    QFETCH(QString, alvo);
    DialogosRoteiro::Guarda op;
    Janela j;
    TMenuItemEx *item = j.fJanela.Item(nome);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    if (pai.isEmpty()) {
      QVERIFY(j.fJanela.MainMenu()->actions().contains(item));
    } else {
      QVERIFY(j.fJanela.Item(pai)->menu());
      QVERIFY(j.fJanela.Item(pai)->menu()->actions().contains(item));
    }
    if (alvo.isEmpty()) {
      QVERIFY(item->menu());
      return;
    }
    QVERIFY(!item->menu());
    if (!item->isVisible())
      return; // a hidden entry: see ocultos
    if (!alvo.startsWith(u'T')) {
      // A command of the main window: each has tests of its own.
      QVERIFY(ComandoRegistrado(alvo));
      return;
    }
    const bool modal = alvo == u"TfrmGerarArquivos"_s || alvo == u"TfrmRadarXML"_s;
    auto visto = std::make_shared<QString>();
    if (modal)
      QTimer::singleShot(0, [visto] {
        if (QWidget *w = QApplication::activeModalWidget()) {
          *visto = w->objectName();
          w->close();
        }
      });
    j.fJanela.Clicar(nome);
    Janela::Processar();
    if (modal) {
      QCOMPARE(*visto, alvo);
      QCOMPARE(j.Telas(), 0);
    } else {
      QVERIFY2(j.Aberta(alvo), qPrintable(op->Ultima().texto));
      QCOMPARE(j.Telas(), 1);
    }
  }

  void totalDeEntradas()
  {
    Janela j;
    int n = 0;
    std::function<void(const QList<QAction *> &)> contar = [&](const QList<QAction *> &acoes) {
      for (QAction *a : acoes) {
        ++n;
        if (a->menu())
          contar(a->menu()->actions());
      }
    };
    contar(j.fJanela.MainMenu()->actions());
    QCOMPARE(n, 152);
    QCOMPARE(AcoesControladas().size(), 317);
  }

  void ocultos_data()
  {
    QTest::addColumn<QString>("nome");
    QTest::newRow("Estoque por local") << u"EstoquePorLocal1"_s;
    QTest::newRow("Fechamento do Caixa") << u"FechamentodoCaixa1"_s;
  }
  void ocultos()
  {
    QFETCH(QString, nome);
    Janela j;
    TMenuItemEx *item = j.fJanela.Item(nome);
    QVERIFY(!item->isVisible());
    QVERIFY(item->shortcut().isEmpty());
    // Nowhere on screen: its menu, opened, has no place for it.
    QMenu *menu = qobject_cast<QMenu *>(item->associatedObjects().value(0));
    QVERIFY(menu);
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(menu->actionGeometry(item).isEmpty());
    menu->close();
    QCOMPARE(j.Telas(), 0);
  }

  void atalhos_data()
  {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("classe");
    QTest::newRow("F12 product search") << int(Qt::Key_F12) << u"TfrmPesquisaProduto"_s;
    QTest::newRow("F11 receivables") << int(Qt::Key_F11) << u"TlstContas"_s;
  }
  void atalhos()
  {
    QFETCH(int, tecla);
    QFETCH(QString, classe);
    Janela j;
    j.fJanela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&j.fJanela));
    QTest::keyClick(&j.fJanela, Qt::Key(tecla));
    Janela::Processar();
    QVERIFY(j.Aberta(classe));
    if (classe == u"TlstContas"_s)
      QCOMPARE(TipoContaAtual, u"C"_s);
  }

  // A menu entry whose screen is open behind another brings it to the front.
  void telaAbertaVemParaFrente_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("classe");
    QTest::newRow("produtos") << u"Produtos1"_s << u"TlstProtudos"_s;
    QTest::newRow("contas a pagar") << u"ContasaPagar1"_s << u"TlstContas"_s;
  }
  void telaAbertaVemParaFrente()
  {
    QFETCH(QString, item);
    QFETCH(QString, classe);
    Janela j;
    j.fJanela.Clicar(item);
    Janela::Processar();
    QWidget *tela = j.fMDI.FindForm(classe);
    QVERIFY(tela);
    j.fJanela.Clicar(u"Caixas1"_s);
    Janela::Processar();
    QVERIFY(j.fJanela.AreaMDI()->activeSubWindow()->widget() != tela);
    j.fJanela.Clicar(item);
    Janela::Processar();
    QCOMPARE(j.Telas(), 2);
    QCOMPARE(j.fJanela.AreaMDI()->activeSubWindow()->widget(), tela);
  }
};
VZ_TEST(TestMenuPrincipal)

// The steps some items run before their screen opens.
class TestPreparoMenu : public QObject
{
  Q_OBJECT

private slots:
  void init()
  {
    IdOperadorLogado = u"1"_s;
    TipoContaAtual.clear();
    ModoMovTela.clear();
  }

  void contasAbertaFicaComoEsta()
  {
    Janela j;
    j.fJanela.Clicar(u"ContasaPagar1"_s);
    QWidget *lista = j.fMDI.FindForm(u"TlstContas"_s);
    QVERIFY(lista);
    QCOMPARE(TipoContaAtual, u"D"_s);
    j.fJanela.Clicar(u"ContasaReceber1"_s);
    QCOMPARE(TipoContaAtual, u"D"_s);
    QCOMPARE(j.fMDI.FindForm(u"TlstContas"_s), lista);
    QCOMPARE(j.Telas(), 1);
  }

  void relatorioContas_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("quitada");
    QTest::newRow("A Pagar") << u"APagar1"_s << u"D"_s << false;
    QTest::newRow("A Receber") << u"AReceber1"_s << u"C"_s << false;
    QTest::newRow("Pagas") << u"Pagas1"_s << u"D"_s << true;
    QTest::newRow("Recebidas") << u"Recebidas1"_s << u"C"_s << true;
  }
  void relatorioContas()
  {
    QFETCH(QString, item);
    QFETCH(QString, tipo);
    QFETCH(bool, quitada);
    Janela j;
    RelatorioContasPagas = !quitada;
    j.fJanela.Clicar(item);
    QVERIFY(j.Aberta(u"TrptContas"_s));
    QCOMPARE(TipoContaAtual, tipo);
    QCOMPARE(RelatorioContasPagas, quitada);
    // With the report open, another of these items changes nothing.
    const QString outro = item == u"Pagas1"_s ? u"AReceber1"_s : u"Pagas1"_s;
    j.fJanela.Clicar(outro);
    QCOMPARE(TipoContaAtual, tipo);
    QCOMPARE(RelatorioContasPagas, quitada);
    QCOMPARE(j.Telas(), 1);
  }

  void janelaJaAberta_data()
  {
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("telas");
    QTest::newRow("stock entry twice") << u"EntradanoEstoque1"_s << u"EntradanoEstoque1"_s
                                       << u"Uma janela do estoque já está aberta."_s << 1;
    QTest::newRow("stock exit with entry open") << u"EntradanoEstoque1"_s << u"SadanoEstoqu1"_s
                                                << u"Uma janela do estoque já está aberta."_s << 1;
    QTest::newRow("services") << u"EntradaDeServicos1"_s << u"SaidaDeServicos1"_s
                              << u"Uma janela do serviço já está aberta."_s << 1;
    QTest::newRow("occupation with counter sale open")
        << u"VendaBalcao1"_s << u"Ocupacao1"_s << u"Feche a tela de venda balcão antes de abrir a ocupação."_s << 1;
    QTest::newRow("counter sale with occupation open") << u"Ocupacao1"_s << u"VendaBalcao1"_s << QString() << 2;
  }
  void janelaJaAberta()
  {
    QFETCH(QString, primeiro);
    QFETCH(QString, segundo);
    QFETCH(QString, mensagem);
    QFETCH(int, telas);
    DialogosRoteiro::Guarda op;
    Janela j;
    j.fJanela.Clicar(primeiro);
    const QString modo = ModoMovTela;
    const bool saida = ServicoSaidaTela;
    QVERIFY(op->Chamadas().isEmpty());
    j.fJanela.Clicar(segundo);
    QCOMPARE(j.Telas(), telas);
    if (mensagem.isEmpty()) {
      QVERIFY(op->Chamadas().isEmpty());
      return;
    }
    QCOMPARE(op->Chamadas().size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, u"Vorda Zelm"_s);
    QCOMPARE(op->Ultima().estilo, 64);
    QCOMPARE(ModoMovTela, modo);
    QCOMPARE(ServicoSaidaTela, saida);
  }

  void modos_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("valor");
    QTest::newRow("Entrada no Estoque") << u"EntradanoEstoque1"_s << u"E"_s;
    QTest::newRow("Saída no Estoque") << u"SadanoEstoqu1"_s << u"S"_s;
    QTest::newRow("Entrada de Serviços") << u"EntradaDeServicos1"_s << u"false"_s;
    QTest::newRow("Saída de Serviços") << u"SaidaDeServicos1"_s << u"true"_s;
  }
  void modos()
  {
    QFETCH(QString, item);
    QFETCH(QString, valor);
    Janela j;
    ServicoSaidaTela = valor != u"true"_s;
    j.fJanela.Clicar(item);
    QCOMPARE(item.contains(u"Servicos"_s) ? (ServicoSaidaTela ? u"true"_s : u"false"_s) : ModoMovTela, valor);
  }

  void semOperador()
  {
    DialogosRoteiro::Guarda op;
    Janela j;
    IdOperadorLogado.clear();
    j.fJanela.Clicar(u"Baixaporretornobancrio1"_s);
    QCOMPARE(op->Ultima().texto, u"Não Existe nenhum Operador Cadastrado!"_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(j.Telas(), 0);
  }

  void retornoBancarioAbreATela()
  {
    DialogosRoteiro::Guarda op;
    Janela j;
    IdOperadorLogado = u"1"_s;
    j.fJanela.Clicar(u"Baixaporretornobancrio1"_s);
    Janela::Processar();
    IdOperadorLogado.clear();
    QCOMPARE(j.Telas(), 1);
    QVERIFY(j.Aberta(u"TfrmRetornoBancario"_s));
  }

  void radarForaDoRegistro()
  {
    Janela j;
    auto visto = std::make_shared<int>(-1);
    QTimer::singleShot(0, [visto, &j] {
      if (QWidget *w = QApplication::activeModalWidget()) {
        *visto = j.Telas();
        w->close();
      }
    });
    j.fJanela.Clicar(u"RadarXML1"_s);
    Janela::Processar();
    QCOMPARE(*visto, 0);
    QCOMPARE(j.Telas(), 0);
  }
};
VZ_TEST(TestPreparoMenu)

// The button bar: the enabled items' buttons, in the table's order, and "Suporte" always.
class TestBarraBotoes : public QObject
{
  Q_OBJECT

private slots:
  void init() { IdOperadorLogado = u"1"_s; }

  void somenteAcesso()
  {
    Janela j;
    j.SomenteHabilitados({u"TrocarSenha"_s, u"LoginLogout1"_s, u"Sair"_s});
    j.fJanela.MontaBotao();
    QStringList categorias;
    for (TButtonCategoryEx *c : j.fJanela.CategoryButtonsEx()->Categorias())
      categorias << c->Caption();
    QCOMPARE(categorias, (QStringList{u"Acesso"_s, u"Cadastro"_s, u"Estoque"_s, u"Financeiro"_s, u"Suporte"_s}));
    QCOMPARE(j.Botoes(u"Acesso"_s), (QStringList{u"Trocar Senha"_s, u"Login / Logout"_s, u"Fechar"_s}));
    QVERIFY(j.Botoes(u"Cadastro"_s).isEmpty());
    QVERIFY(j.Botoes(u"Estoque"_s).isEmpty());
    QVERIFY(j.Botoes(u"Financeiro"_s).isEmpty());
    QCOMPARE(j.Botoes(u"Suporte"_s), QStringList{u"Suporte"_s});
    const QList<TButtonCategoryEx *> c = j.fJanela.CategoryButtonsEx()->Categorias();
    QCOMPARE(c.at(0)->palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(c.at(4)->palette().color(QPalette::Window), QColor(128, 255, 134));
    QToolButton *b = c.at(0)->Botoes().at(0);
    QCOMPARE(b->size(), QSize(43, 40));
    QCOMPARE(b->iconSize(), QSize(32, 32));
    QCOMPARE(b->property("imagem").toInt(), 3);
    j.fJanela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"barra-somente-acesso.png"_s));
  }

  void semContasAPagar()
  {
    Janela j;
    j.fJanela.Item(u"ContasaPagar1"_s)->setEnabled(false);
    j.fJanela.MontaBotao();
    QCOMPARE(j.Botoes(u"Financeiro"_s), (QStringList{u"Contas a &Receber"_s, u"Livro Caixa"_s}));
    QCOMPARE(j.Botoes(u"Estoque"_s),
             (QStringList{u"Pesquisa de Produtos"_s, u"Entrada no Estoque"_s, u"Saída no Estoque"_s, u"EFD / SINTEGRA"_s}));
    // A button runs what its item ran when the bar was built.
    for (QToolButton *b : j.fJanela.CategoryButtonsEx()->Categorias().at(1)->Botoes())
      if (b->text() == u"Pessoas"_s)
        b->click();
    QVERIFY(j.Aberta(u"TlstPessoas"_s));
  }

  void erroMantemOQueFoiFeito()
  {
    Janela j;
    const QList<TBotaoBarra> tabela = {{u"Acesso"_s, u"TrocarSenha"_s, 3}, {u"Cadastro"_s, u"ItemQueNaoExiste"_s, 19},
                                       {u"Cadastro"_s, u"Produtos1"_s, 20}};
    try {
      j.fJanela.MontaBotao(tabela);
      QFAIL("no error");
    } catch (const std::exception &e) {
      QCOMPARE(QString::fromUtf8(e.what()), u"CriaBotoesItem de menu não encontrado: ItemQueNaoExiste"_s);
    }
    QCOMPARE(j.Botoes(u"Acesso"_s), QStringList{u"Trocar Senha"_s});
    QVERIFY(j.Botoes(u"Cadastro"_s).isEmpty());
  }
};
VZ_TEST(TestBarraBotoes)

#include "tst_MenuPrincipal.moc"

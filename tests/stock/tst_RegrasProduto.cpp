#include "finance/CalculaPrecoVenda.h"
#include "core/Numeros.h"
#include "platform/db/DataSet.h"
#include "stock/BarrasProduto.h"
#include "stock/CadastroProduto.h"
#include "stock/GrupoProdutos.h"
#include "stock/ListaProdutos.h"
#include "stock/RegrasProduto.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace uRegrasProduto;

namespace {

Currency V(const char *texto) { return Currency::Parse(QString::fromLatin1(texto)); }

// A goods product that passes every check: the table below breaks one thing per row.
TDadosValidacao ProdutoCompleto()
{
  TDadosValidacao d;
  d.Producao = u"T"_s;
  d.Nome = u"REFRIGERANTE"_s;
  d.Grupo = u"BEBIDAS"_s;
  d.TipoGrupo = u"P"_s;
  d.Ncm = u"22021000"_s;
  d.Crt = 3;
  d.CstICMS = u"000"_s;
  d.ValCompra = V("3");
  d.ValVenda = V("5");
  d.ValAquisicao = V("3");
  d.Un = u"UN"_s;
  d.CstICMSEnt = u"000"_s;
  d.CstPISEnt = u"50"_s;
  d.CstCOFINSEnt = u"50"_s;
  d.CstPIS = u"01"_s;
  d.CstCOFINS = u"01"_s;
  d.CstIPI = u"99"_s;
  return d;
}

// A product row in memory with the price-formation columns.
std::unique_ptr<TDataSet> LinhaPreco()
{
  auto ds = std::make_unique<TDataSet>();
  for (const char *c : {"valCompra", "pDescontoComp", "pFrete", "pSeguro", "pOutrDesp", "pIPIEnt", "pAgregacao", "pImpCompra",
                        "valAquisicao", "pCusto", "custo", "pLucro", "pComissao", "pImpVenda", "valVenda", "pSN", "pICMS", "pIPI",
                        "pCOFINS", "pPIS", "pICMSEnt", "pCOFINSEnt", "pPISEnt"})
    ds->AddField(QString::fromLatin1(c), QMetaType::QString);
  ds->CreateDataSet();
  ds->Open();
  ds->Append();
  return ds;
}

} // namespace

// The save checks of the product form, in their order, each with its message and tab.
class TestValidarProduto : public QObject
{
  Q_OBJECT
private slots:
  void umaRegraDeCadaVez_data()
  {
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("regra");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("aba");
    const QString geral = u"Geral"_s;
    QTest::newRow("própria sem composição") << 1 << 1 << u"Cadastre os Itens da Composição!"_s << u"Composição"_s;
    QTest::newRow("kit sem itens") << 2 << 2 << u"Cadastre os Itens do Kit!"_s << u"Kit"_s;
    QTest::newRow("sem nome") << 3 << 3 << u"Informe o nome do produto."_s << geral;
    QTest::newRow("código em uso") << 4 << 4 << u"Código de barras já cadastrado."_s << QString();
    QTest::newRow("sem grupo") << 5 << 5 << u"Selecione um Grupo de Produtos."_s << geral;
    QTest::newRow("sem NCM") << 6 << 6 << u"Selecione um NCM."_s << geral;
    QTest::newRow("combustível 50+30+10") << 7 << 7 << u"A soma dos campos pGLP + pGNn + pGNi deve ser igual a 100 %"_s << geral;
    QTest::newRow("tabela CEST vazia") << 8 << 8 << u"A tabela de CEST está vazia, contate o suporte técnico."_s << QString();
    QTest::newRow("CEST de 060 no regime 3") << 9 << 9 << u"Informe o código CEST"_s << geral;
    QTest::newRow("CEST do CSOSN 500") << 18 << 9 << u"Informe o código CEST"_s << geral;
    QTest::newRow("compra zero") << 10 << 10 << u"O valor de compra deve ser MAIOR que zero."_s << geral;
    QTest::newRow("venda zero") << 11 << 11 << u"O valor de venda deve ser MAIOR que zero."_s << geral;
    QTest::newRow("venda abaixo da aquisição") << 12 << 12 << u"O valor de venda deve ser MAIOR que o valor da aquisição."_s << geral;
    QTest::newRow("sem unidade") << 13 << 13 << u"Selecione uma unidade."_s << geral;
    QTest::newRow("sem CFOP com NFC-e") << 14 << 14 << u"Informe o CFOP para NFC-e/CF-e"_s << u"Imp. Saída"_s;
    QTest::newRow("sem CST PIS de entrada") << 15 << 15 << u"Informe o CST do PIS de entrada."_s << u"Imp. Entrada"_s;
    QTest::newRow("sem CST COFINS de venda") << 19 << 15 << u"Informe o CST do COFINS de venda."_s << u"Imp. Saída"_s;
    // The sale refuses any product without its exit IPI code, so the form does too.
    QTest::newRow("sem CST IPI de venda") << 20 << 15 << u"Informe o CST do IPI de venda."_s << u"Imp. Saída"_s;
    QTest::newRow("serviço sem CST IPI de venda") << 21 << 15 << u"Informe o CST do IPI de venda."_s << u"Imp. Saída"_s;
    QTest::newRow("grade com tipo trocado") << 16 << 16 << u"Esse produto possui grade e portanto não pode ter seu tipo alterado."_s
                                            << geral;
    QTest::newRow("preço de tabela zero") << 17 << 17 << u"O valor de venda da tabela de preço deve ser maior que zero."_s
                                          << u"Tabela de Preços"_s;
  }
  void umaRegraDeCadaVez()
  {
    QFETCH(int, caso);
    QFETCH(int, regra);
    QFETCH(QString, mensagem);
    QFETCH(QString, aba);
    TDadosValidacao d = ProdutoCompleto();
    QVERIFY(!Validar(d));
    switch (caso) {
    case 1: d.Producao = u"P"_s; break;
    case 2: d.Producao = u"K"_s; break;
    case 3: d.Nome = u"  "_s; break;
    case 4: d.CodBarrasEmUso = true; break;
    case 5: d.Grupo.clear(); break;
    case 6: d.Ncm.clear(); break;
    case 7: d.CombustivelVisivel = true; d.PGLP = V("50"); d.PGNn = V("30"); d.PGNi = V("10"); break;
    case 8: d.CstICMS = u"060"_s; d.TabelaCestVazia = true; break;
    case 9: d.CstICMS = u"060"_s; d.CestCasaNcm = true; break;
    case 18: d.Crt = 1; d.CstICMS = u"500"_s; d.CestCasaNcm = true; break;
    case 10: d.ValCompra = Currency(); d.ValAquisicao = Currency(); break;
    case 11: d.ValVenda = Currency(); d.ValAquisicao = Currency(); break;
    case 12: d.ValAquisicao = V("6"); break;
    case 13: d.Un.clear(); break;
    case 14: d.NfceOuSat = true; break;
    case 15: d.CstPISEnt.clear(); break;
    case 19: d.CstCOFINS.clear(); break;
    case 20: d.CstIPI.clear(); break;
    case 21: d.TipoGrupo = u"S"_s; d.CstIPI = u" "_s; break;
    case 16: d.Grades = 2; d.TipoProd.clear(); break;
    case 17: d.PrecoTabelaInvalido = true; break;
    }
    const auto f = Validar(d);
    QVERIFY(f);
    QCOMPARE(f->Regra, regra);
    QCOMPARE(f->Mensagem, mensagem);
    QCOMPARE(f->Aba, aba);
  }

  void servicoSemFiscalMasNaoAbaixoDaAquisicao()
  {
    TDadosValidacao d = ProdutoCompleto();
    d.TipoGrupo = u"S"_s;
    d.Ncm.clear();
    d.ValCompra = Currency();
    d.CstICMSEnt.clear();
    d.CstPISEnt.clear();
    d.CstCOFINSEnt.clear();
    d.CstICMS.clear();
    d.CstPIS.clear();
    d.CstCOFINS.clear();
    d.NfceOuSat = true;
    d.ValAquisicao = Currency();
    QVERIFY(!Validar(d));
    d.ValAquisicao = V("9");
    QCOMPARE(Validar(d)->Regra, 12);
  }

  void combustivel_data()
  {
    QTest::addColumn<QString>("glp");
    QTest::addColumn<QString>("gnn");
    QTest::addColumn<QString>("gni");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("tudo zero") << u"0"_s << u"0"_s << u"0"_s << true;
    QTest::newRow("50+30+10") << u"50"_s << u"30"_s << u"10"_s << false;
    QTest::newRow("60+30+10") << u"60"_s << u"30"_s << u"10"_s << true;
  }
  void combustivel()
  {
    QFETCH(QString, glp);
    QFETCH(QString, gnn);
    QFETCH(QString, gni);
    QFETCH(bool, aceito);
    TDadosValidacao d = ProdutoCompleto();
    d.CombustivelVisivel = CombustivelVisivel(u"C"_s);
    d.PGLP = Currency::Parse(glp);
    d.PGNn = Currency::Parse(gnn);
    d.PGNi = Currency::Parse(gni);
    QCOMPARE(!Validar(d).has_value(), aceito);
  }

  void opcionalSemPrecos()
  {
    TDadosValidacao d = ProdutoCompleto();
    d.TpOpcional = u"S"_s;
    d.ValCompra = d.ValVenda = d.ValAquisicao = Currency();
    QVERIFY(!Validar(d));
  }

  void semObrigacaoSpedNemNfce()
  {
    TDadosValidacao d = ProdutoCompleto();
    d.ObrigadoSPEDA = false;
    d.ValCompra = d.ValAquisicao = Currency();
    d.CstICMSEnt.clear();
    d.CstPIS.clear();
    d.CstIPI.clear();
    QVERIFY(!Validar(d));
  }
};
VZ_TEST(TestValidarProduto)

// Units, productions, tax boxes and code storage of the product and group forms.
class TestRegrasFiscaisProduto : public QObject
{
  Q_OBJECT
private slots:
  void quilogramaMarcaETravaCargaBalanca()
  {
    const TRegraUnidade kg = AplicarUnidade(u"KG"_s, Currency());
    QVERIFY(!kg.CargaBalancaHabilitada);
    QVERIFY(kg.MarcarCargaBalanca);
    QCOMPARE(kg.PesoLiquido, Currency::FromInt(1));
    QCOMPARE(AplicarUnidade(u"KG"_s, V("0,5")).PesoLiquido, V("0,5"));
    QVERIFY(AplicarUnidade(u"UN"_s, Currency()).CargaBalancaHabilitada);
    QCOMPARE(Unidades().size(), 50);
    QCOMPARE(Unidades().at(47), u"[UN] UNIDADE"_s);
  }

  void abasPorProducao()
  {
    QVERIFY(AbasProducao(u"P"_s, {}).Composicao && AbasProducao(u"P"_s, {}).ProducaoMista);
    QVERIFY(AbasProducao(u"B"_s, {}).Composicao && !AbasProducao(u"B"_s, {}).PerdaVisivel);
    QVERIFY(AbasProducao(u"K"_s, {}).Kit && !AbasProducao(u"K"_s, {}).Composicao);
    QVERIFY(AbasProducao(u"T"_s, u"7"_s).Grade);
  }

  void cstIcmsArmazenado_data()
  {
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("armazenado");
    QTest::newRow("regime 3") << 3 << u"0"_s << u"60"_s << u"060"_s;
    QTest::newRow("regime 3, origem 2") << 3 << u"2"_s << u"90"_s << u"290"_s;
    QTest::newRow("simples") << 1 << u"0"_s << u"500"_s << u"500"_s;
  }
  void cstIcmsArmazenado()
  {
    QFETCH(int, crt);
    QFETCH(QString, origem);
    QFETCH(QString, codigo);
    QFETCH(QString, armazenado);
    QCOMPARE(ArmazenarCstIcms(origem, codigo, crt), armazenado);
    QCOMPARE(CodigoCstIcms(armazenado, crt), codigo);
  }

  void camposIcmsDaSaidaEEntrada()
  {
    const TCamposIcms s60 = CamposIcms(60, u"S"_s);
    QVERIFY(!s60.Reducao && !s60.Aliquota && !s60.ReducaoST && !s60.AgregacaoST && !s60.AliquotaST);
    const TCamposIcms s101 = CamposIcms(101, u"S"_s);
    QCOMPARE(s101.RotuloAliquota, u"% ICMS SN"_s);
    QVERIFY(!s101.Aliquota);
    const TCamposIcms s900 = CamposIcms(900, u"S"_s);
    QVERIFY(s900.Reducao && s900.Aliquota && s900.ReducaoST && s900.AgregacaoST && s900.AliquotaST);
    QCOMPARE(CamposIcms(0, u"S"_s).RotuloAliquota, u"% ICMS"_s);
    // Entry boxes of reduction and rate: 00, 10, 20, 40, 41, 50, 70, 90.
    for (int c : {0, 10, 20, 40, 41, 50, 70, 90})
      QVERIFY2(CamposIcms(c, u"E"_s).Aliquota, qPrintable(QString::number(c)));
    for (int c : {30, 60})
      QVERIFY2(!CamposIcms(c, u"E"_s).Aliquota, qPrintable(QString::number(c)));
    for (int c : {0, 1, 3, 4, 5, 49})
      QVERIFY(IpiEditavel(c, u"E"_s));
  }

  void pisCofins()
  {
    QVERIFY(PisCofinsEditavel(u"01"_s));
    QVERIFY(!NaturezaReceitaHabilitada(u"01"_s));
    QVERIFY(!PisCofinsEditavel(u"04"_s));
    QVERIFY(NaturezaReceitaHabilitada(u"04"_s));
    QVERIFY(!PisCofinsEditavel(QString()));
    QVERIFY(!NaturezaReceitaHabilitada(QString()));
  }

  void cestPorPrefixo()
  {
    QCOMPARE(PrefixosNcm(u"22021000"_s),
             QStringList({u"22021000"_s, u"2202100"_s, u"220210"_s, u"22021"_s, u"2202"_s, u"220"_s, u"22"_s}));
    QVERIFY(CodigoPedeCest(u"060"_s, 3));
    QVERIFY(!CodigoPedeCest(u"000"_s, 3));
    QVERIFY(CodigoPedeCest(u"500"_s, 1));
    QVERIFY(!CodigoPedeCest(u"102"_s, 1));
  }

  void subtiposEImpressora()
  {
    QCOMPARE(uGrupoProdutos::SubTipos(u"S"_s), QStringList{u"[09] Serviços"_s});
    QCOMPARE(uGrupoProdutos::SubTipos(u"P"_s).size(), 12);
    QVERIFY(uGrupoProdutos::ImpressoraHabilitada(2));
    QVERIFY(uGrupoProdutos::ImpressoraHabilitada(6));
    QVERIFY(!uGrupoProdutos::ImpressoraHabilitada(3));
  }

  void regraDeGrupo()
  {
    uGrupoProdutos::TAbaImpostos aba;
    QVERIFY(!uGrupoProdutos::MontarRegra(aba, u"E"_s, 3));
    aba.Origem = u"0"_s;
    aba.CodigoIcms = u"60"_s;
    const auto r = uGrupoProdutos::MontarRegra(aba, u"E"_s, 3);
    QCOMPARE(r->CstICMS.Value(), u"060"_s);
    QCOMPARE(r->CstPIS.Value(), u"-1"_s);
    const uGrupoProdutos::TAbaImpostos lida = uGrupoProdutos::AbaDaRegra(*r, 3);
    QCOMPARE(lida.CodigoIcms, u"60"_s);
    QVERIFY(lida.CstPIS.isEmpty());
  }

  void nomesDeGrade()
  {
    QCOMPARE(NomeGrade(u"p"_s), u"P"_s);
    QCOMPARE(NomeGrade(u"a"_s.repeated(40)), u"A"_s.repeated(30));
    QVERIFY(NomeGrade(u"    "_s).isEmpty());
  }
};
VZ_TEST(TestRegrasFiscaisProduto)

// Barcode keys and generated codes, list helpers, and the price formation over a product row.
class TestBarrasEPrecos : public QObject
{
  Q_OBJECT
private slots:
  void filtroDeTeclas()
  {
    QCOMPARE(uBarrasProduto::FiltrarCodigoBarras(u"7891-000"_s), u"7891000"_s);
    QVERIFY(uBarrasProduto::TeclaCodigoBarrasAceita(u'"'));
    QVERIFY(uBarrasProduto::TeclaCodigoBarrasAceita(u'|'));
    QVERIFY(!uBarrasProduto::TeclaCodigoBarrasAceita(u'@'));
    QVERIFY(!uBarrasProduto::TeclaCodigoBarrasAceita(u'º'));
  }

  void codigoGerado()
  {
    const QString c = uBarrasProduto::MontarCodigoBarras(123);
    QCOMPARE(c.size(), 13);
    QVERIFY(c.startsWith(u"900000000123"_s));
    QCOMPARE(c.right(1), QString::number(DigitoEAN13(c.left(12))));
    QCOMPARE(uBarrasProduto::MontarCodigoBarras(uBarrasProduto::MaiorSorteioCodigoBarras).size(), 13);
  }

  void listaAjudas()
  {
    QCOMPARE(uListaProdutos::OrdemAlternada(QString(), u"nome"_s), u"nome"_s);
    QCOMPARE(uListaProdutos::OrdemAlternada(u"nome"_s, u"nome"_s), u"nome:D"_s);
    QCOMPARE(uListaProdutos::OrdemAlternada(u"nome:D"_s, u"nome"_s), u"nome"_s);
    QVERIFY(uListaProdutos::EstoqueAbaixoDoMinimo(u"2"_s, u"5"_s));
    QVERIFY(!uListaProdutos::EstoqueAbaixoDoMinimo(QVariant(), u"5"_s));
    QVERIFY(!uListaProdutos::EstoqueAbaixoDoMinimo(u"5"_s, u"5"_s));
    QCOMPARE(uListaProdutos::PadraoBusca(u" coca  2l "_s), u"%coca%%2l%"_s);
    TDataSet consulta;
    QVERIFY(uListaProdutos::CondicaoLista(-1, QString(), consulta).contains(u"automatico"_s));
    QVERIFY(uListaProdutos::CondicaoAPartirDe(5, consulta).contains(u"automatico"_s));
  }

  void margemDeCinquenta()
  {
    auto ds = LinhaPreco();
    uCadastroProduto::SetValor(*ds, u"valCompra"_s, V("10"));
    uCadastroProduto::SetValor(*ds, u"pLucro"_s, V("50"));
    uCadastroProduto::TFormacaoPreco f(*ds, false, false);
    f.Calcular();
    QCOMPARE(uCadastroProduto::Valor(*ds, u"valAquisicao"_s), V("10"));
    QCOMPARE(f.Calculadora().LucroVal(), V("5"));
    QCOMPARE(uCadastroProduto::Valor(*ds, u"valVenda"_s), V("15"));
    uCadastroProduto::SetValor(*ds, u"valVenda"_s, V("20"));
    QVERIFY(f.CalcularDoPreco());
    QCOMPARE(uCadastroProduto::Valor(*ds, u"pLucro"_s), V("100"));
  }

  void fatorComQuatroDecimais()
  {
    auto ds = LinhaPreco();
    uCadastroProduto::SetValor(*ds, u"valCompra"_s, V("10"));
    uCadastroProduto::SetValor(*ds, u"pImpVenda"_s, V("10"));
    uCadastroProduto::SetValor(*ds, u"pComissao"_s, V("5"));
    uCadastroProduto::TFormacaoPreco f(*ds, false, false);
    f.Calcular();
    QCOMPARE(f.Calculadora().Fator(), V("1,1765"));
    QCOMPARE(uCadastroProduto::Valor(*ds, u"valVenda"_s), V("11,765"));
  }

  void margemNegativaVoltaAoPrecoGuardado()
  {
    DialogosRoteiro::Guarda op;
    auto ds = LinhaPreco();
    uCadastroProduto::SetValor(*ds, u"valCompra"_s, V("10"));
    uCadastroProduto::SetValor(*ds, u"pLucro"_s, V("20"));
    uCadastroProduto::SetValor(*ds, u"valVenda"_s, V("8"));
    uCadastroProduto::TFormacaoPreco f(*ds, false, false);
    QVERIFY(!f.CalcularDoPreco());
    QVERIFY(op->Ultima().texto.startsWith(u"O valor de venda não pode ser menor"_s));
    QCOMPARE(uCadastroProduto::Valor(*ds, u"valVenda"_s), V("12"));
    QCOMPARE(uCadastroProduto::Valor(*ds, u"pLucro"_s), V("20"));
  }

  void kitSemPercentuais()
  {
    auto ds = LinhaPreco();
    uCadastroProduto::SetValor(*ds, u"valCompra"_s, V("7,5"));
    uCadastroProduto::SetValor(*ds, u"valVenda"_s, V("7,5"));
    uCadastroProduto::TFormacaoPreco f(*ds, false, false);
    QVERIFY(f.CalcularDoPreco());
    QCOMPARE(uCadastroProduto::Valor(*ds, u"valVenda"_s), V("7,5"));
    QCOMPARE(uCadastroProduto::Valor(*ds, u"pLucro"_s), Currency());
  }
};
VZ_TEST(TestBarrasEPrecos)

#include "tst_RegrasProduto.moc"

// The sale object in memory: spreading amounts over the items, item numbers, the payment lines
// and their change, and the sales-plan arithmetic. No statement reaches the server here.
#include "ApoioVendas.h"
#include "core/Exceptions.h"
#include "sales/Venda.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

namespace {

// A connection that is configured but never opened.
QSqlDatabase ConexaoSemBanco()
{
  const QString nome = u"vendas_sem_banco"_s;
  if (QSqlDatabase::contains(nome))
    return QSqlDatabase::database(nome, false);
  return QSqlDatabase::addDatabase(u"QMYSQL"_s, nome);
}

// Items from "10,10p,10c": p promotional, c cancelled, each one unit at that price.
void AdicionarItens(TVenda &v, const QString &itens)
{
  for (const QString &t : itens.split(u',')) {
    QString preco = t;
    auto i = ItemVenda(1, "1", "0");
    if (preco.endsWith(u'p')) {
      i->SetPromocional(u"S"_s);
      preco.chop(1);
    } else if (preco.endsWith(u'c')) {
      i->SetCancelado(u"S"_s);
      preco.chop(1);
    }
    i->SetValUn(Currency::Parse(preco));
    v.AddItem(i);
  }
}

QString Campo(const TVenda &v, Currency (*ler)(const uDtoVenda::TItemVendaDto &))
{
  QStringList r;
  for (const auto &i : v.GetDados()->Itens())
    r << ler(*i).ToString();
  return r.join(u',');
}

Currency LerAcr(const uDtoVenda::TItemVendaDto &i) { return i.VAcrRateio(); }
Currency LerDes(const uDtoVenda::TItemVendaDto &i) { return i.VDesRateio(); }
Currency LerTaxa(const uDtoVenda::TItemVendaDto &i) { return i.VTaxaRateio(); }
Currency LerJuros(const uDtoVenda::TItemVendaDto &i) { return i.VJuros(); }

} // namespace

// Surcharges, discounts, the service fee and interest spread over the items.
class TestRateioVenda : public QObject
{
  Q_OBJECT

private slots:
  void cleanupTestCase() { vz::ClearFixedNow(); }

  void rateio_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("zerar");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("erro");
    QTest::newRow("acréscimo 10 em três de 10") << u"ValAcrescimo"_s << u"10,10,10"_s << u"10"_s << false
                                                << u"3.34,3.33,3.33"_s << QString();
    QTest::newRow("o mesmo zerando: três decimais") << u"ValAcrescimo"_s << u"10,10,10"_s << u"10"_s << true
                                                    << u"3.334,3.333,3.333"_s << QString();
    QTest::newRow("resto no maior, o primeiro dos iguais") << u"ValAcrescimo"_s << u"5,10,10"_s << u"10.01"_s << false
                                                           << u"2,4.01,4"_s << QString();
    QTest::newRow("desconto igual ao subtotal") << u"ValDesconto"_s << u"10,10,10"_s << u"30"_s << false
                                                << u"10,10,10"_s << QString();
    QTest::newRow("desconto um centavo acima") << u"ValDesconto"_s << u"10,10,10"_s << u"30.01"_s << false << QString()
                                               << u"O valor do desconto é maior que o valor da venda."_s;
    QTest::newRow("desconto negativo") << u"ValDesconto"_s << u"10"_s << u"-1"_s << false << QString()
                                       << u"O valor do Desconto deve ser maior ou igual a zero."_s;
    QTest::newRow("99,99 % aceito") << u"PerDesconto"_s << u"10,10,10"_s << u"99.99"_s << false << u"10,10,10"_s
                                    << QString();
    QTest::newRow("99,9901 % recusado") << u"PerDesconto"_s << u"10,10,10"_s << u"99.9901"_s << false << QString()
                                        << u"A porcentagem desconto é maior que o valor da venda."_s;
    QTest::newRow("acréscimo negativo") << u"PerAcrescimo"_s << u"10"_s << u"-0.01"_s << false << QString()
                                        << u"A porcentagem do Acréscimo deve ser maior ou igual a zero."_s;
    QTest::newRow("valor: promocional fora") << u"ValAcrescimo"_s << u"10,10p,10"_s << u"10"_s << false
                                             << u"5,0,5"_s << QString();
    QTest::newRow("percentual: promocional dentro") << u"PerAcrescimo"_s << u"10,10p,10"_s << u"10"_s << false
                                                    << u"1,1,1"_s << QString();
    QTest::newRow("taxa: promocional dentro") << u"ComissaoTaxa"_s << u"10,10p,10"_s << u"3"_s << false
                                              << u"1,1,1"_s << QString();
    QTest::newRow("juros: promocional dentro, cancelado fora") << u"Juros"_s << u"10,10p,10c"_s << u"3"_s << false
                                                               << u"1.5,1.5,0"_s << QString();
    QTest::newRow("sem item que conte: zero nada muda") << u"ValAcrescimo"_s << u"10c,10p"_s << u"0"_s << true
                                                        << u"0,0"_s << QString();
    QTest::newRow("sem item que conte: valor recusado") << u"ValAcrescimo"_s << u"10c,10p"_s << u"1"_s << false
                                                        << QString() << u"Não há itens para ratear o valor."_s;
  }
  void rateio()
  {
    QFETCH(QString, operacao);
    QFETCH(QString, itens);
    QFETCH(QString, valor);
    QFETCH(bool, zerar);
    QFETCH(QString, esperado);
    QFETCH(QString, erro);
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    AdicionarItens(v, itens);
    v.SetTaxaServico(true);
    const Currency x = Currency::Parse(valor);
    Currency (*ler)(const uDtoVenda::TItemVendaDto &) = LerAcr;
    try {
      if (operacao == u"ValAcrescimo")
        v.SetValAcrescimo(x, zerar);
      else if (operacao == u"PerAcrescimo")
        v.SetPerAcrescimo(x, zerar);
      else if (operacao == u"ValDesconto")
        ler = LerDes, v.SetValDesconto(x, zerar);
      else if (operacao == u"PerDesconto")
        ler = LerDes, v.SetPerDesconto(x, zerar);
      else if (operacao == u"ComissaoTaxa")
        ler = LerTaxa, v.SetComissaoTaxa(x);
      else
        ler = LerJuros, v.RatearJuros(x);
      QVERIFY2(erro.isEmpty(), "deveria recusar");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), erro);
      // Checked before any change.
      const QString zeros = QStringList(v.GetDados()->Itens().Count(), u"0"_s).join(u',');
      QCOMPARE(Campo(v, LerAcr), zeros);
      QCOMPARE(Campo(v, LerDes), zeros);
      return;
    }
    QCOMPARE(Campo(v, ler), esperado);
    if (operacao == u"ComissaoTaxa")
      QCOMPARE(v.GetDados()->Comissao(), x);
  }

  // The own amounts of the items and the other kind of share go when a spread replaces them.
  void zerarEValorZero()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    AdicionarItens(v, u"10,10"_s);
    const auto preparar = [&] {
      for (const auto &i : v.GetDados()->Itens()) {
        i->SetVAcrescimo(Moeda("1"));
        i->SetPAcrescimo(Moeda("10"));
        i->SetVDesconto(Moeda("2"));
        i->SetPDesconto(Moeda("20"));
        i->SetVTaxaRateio(Moeda("0.5"));
        i->SetVDesRateio(Moeda("0.7"));
      }
    };
    preparar();
    v.SetValAcrescimo(Currency(), false); // nothing at all
    const auto &i0 = *v.GetDados()->Itens().GetObject(0);
    QCOMPARE(i0.VAcrescimo(), Moeda("1"));
    QCOMPARE(i0.VDesRateio(), Moeda("0.7"));
    QCOMPARE(i0.VTaxaRateio(), Moeda("0.5"));

    v.SetValAcrescimo(Currency(), true);
    for (const auto &i : v.GetDados()->Itens()) {
      QCOMPARE(i->VAcrescimo(), Currency());
      QCOMPARE(i->PAcrescimo(), Currency());
      QCOMPARE(i->VDesconto(), Currency());
      QCOMPARE(i->PDesconto(), Currency());
      QCOMPARE(i->VTaxaRateio(), Currency());
      QCOMPARE(i->VAcrRateio(), Currency());
      QCOMPARE(i->VDesRateio(), Currency());
    }

    // A surcharge takes the place of a discount share.
    preparar();
    v.SetPerAcrescimo(Moeda("10"), false);
    QCOMPARE(i0.VAcrRateio(), Moeda("1"));
    QCOMPARE(i0.VDesRateio(), Currency());
    QCOMPARE(i0.VAcrescimo(), Moeda("1")); // own amounts stay without Zerar
  }

  void semTaxaServico()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    AdicionarItens(v, u"10,10"_s);
    v.SetEntregador(7);
    v.SetComissaoTaxa(Moeda("2"));
    v.SetComissaoTaxa(Moeda("-2")); // not even checked
    QCOMPARE(v.IdEntregador(), 0);
    QCOMPARE(v.GetDados()->Comissao(), Currency());
    QCOMPARE(Campo(v, LerTaxa), u"0,0"_s);
    v.SetTaxaServico(true);
    v.SetEntregador(7);
    QCOMPARE(v.IdEntregador(), 7);
    QVERIFY_THROWS_EXCEPTION(EParamError, v.SetComissaoTaxa(Moeda("-2")));
  }

  // A walk whose shares pass the target leaves nothing of an earlier spread on the items after it.
  void passouDoAlvo()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    // Ratio 0.5162: four shares of 0.52 make 2.08, above the 2.07 to spread, before the last item.
    AdicionarItens(v, u"1,1,1,1,0.01"_s);
    for (const auto &i : v.GetDados()->Itens())
      i->SetVAcrRateio(Moeda("9"));
    v.SetValAcrescimo(Moeda("2.07"), false);
    QCOMPARE(Campo(v, LerAcr), u"0.51,0.52,0.52,0.52,0"_s);
  }
};
VZ_TEST(TestRateioVenda)

// Item numbers and the record of deleted items.
class TestItensVenda : public QObject
{
  Q_OBJECT

private slots:
  void cleanupTestCase() { vz::ClearFixedNow(); }

  void numeracao()
  {
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    QVERIFY(!v.RegistroAlterado());
    const TReturnInteger r = v.AddItem(ItemVenda(1, "1", "5"));
    QVERIFY(!r.HasError);
    QCOMPARE(r.Value, 0);
    auto &itens = v.GetDados()->Itens();
    QCOMPARE(itens.GetObject(0)->IdItem(), 1);
    QCOMPARE(itens.GetObject(0)->DtInclusao(), QDate(2024, 5, 20));
    QVERIFY(v.RegistroAlterado());
    v.AddItem(ItemVenda(1, "1", "5"));
    v.AddItem(ItemVenda(1, "1", "5"));
    v.CancelItem(itens.GetObject(1));
    QCOMPARE(itens.GetObject(1)->Cancelado(), u"S"_s);
    QCOMPARE(itens.Count(), 3);
    // Cancelled items count; the largest deleted number is used again.
    QCOMPARE(v.DeletarItem(itens.GetObject(2)), 2);
    QCOMPARE(v.AddItem(ItemVenda(1, "1", "5")).Value, 2);
    QCOMPARE(itens.GetObject(2)->IdItem(), 3);
    QVERIFY_THROWS_EXCEPTION(EParamError, v.AddItem(nullptr));
  }

  void itensDeletados()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.AddItem(ItemVenda(1, "1", "5"));
    v.AddItem(ItemVenda(1, "1", "5"));
    auto &itens = v.GetDados()->Itens();
    // An unsaved sale records nothing.
    v.DeletarItem(itens.GetObject(0));
    QCOMPARE(v.GetDados()->DeleteItems(), QList<int32_t>());
    // A stored one records the number, also for an edited item.
    v.GetDados()->SetIdVenda(50);
    v.AddItem(ItemVenda(1, "1", "5"));
    auto novo = ItemVenda(2, "2", "7");
    novo->SetIdItem(2);
    v.EditarItem(novo);
    QCOMPARE(itens.GetObject(0), novo.get());
    QCOMPARE(itens.Count(), 2);
    QCOMPARE(v.DeletarItem(itens.GetObject(1)), 1);
    uDtoVenda::TItemVendaDto fora;
    QCOMPARE(v.DeletarItem(&fora), -1); // number 0: nothing recorded
    QCOMPARE(v.GetDados()->DeleteItems(), (QList<int32_t>{2, 3}));
    v.LimparItensDeletados();
    QCOMPARE(v.GetDados()->DeleteItems(), QList<int32_t>());
  }

  void limpar()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    QCOMPARE(v.GetListaFormaPgto(), nullptr);
    QVERIFY(v.NewVenda());
    TListaFormaPgto *lista = v.GetListaFormaPgto();
    QVERIFY(lista);
    TFormaPgtoDto linha;
    lista->Add(&linha);
    v.SetTaxaServico(true);
    v.SetEntregador(3);
    v.SetPagamentoParcial(true);
    v.AddItem(ItemVenda(1, "1", "5"));
    v.Clear();
    QCOMPARE(v.GetListaFormaPgto(), lista); // kept, emptied
    QCOMPARE(lista->Count(), 0);
    QVERIFY(!v.TaxaServico());
    QCOMPARE(v.IdEntregador(), 0);
    QVERIFY(!v.PagamentoParcial());
    QVERIFY(!v.RegistroAlterado());
    QCOMPARE(v.GetDados()->Itens().Count(), 0);
  }
};
VZ_TEST(TestItensVenda)

// The payment lines checked against the total, and the change taken out of one of them.
class TestPagamentoVenda : public QObject
{
  Q_OBJECT

private slots:
  void pagamento_data()
  {
    QTest::addColumn<QString>("linhas"); // kind:tPag:value, E entry, C credit, P instalment
    QTest::addColumn<bool>("parcial");
    QTest::addColumn<QString>("valores");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<int>("linhaTroco");
    QTest::addColumn<QString>("erro");
    const QString menor = u"A soma das formas de pagamento é MENOR que o valor total da venda."_s;
    QTest::newRow("49,99 aceito") << u"E:1:49.99"_s << false << u"49.99"_s << u"0"_s << -1 << QString();
    QTest::newRow("49,98 recusado") << u"E:1:49.98"_s << false << u"49.98"_s << u"0"_s << -1 << menor;
    QTest::newRow("49,98 parcial") << u"E:1:49.98"_s << true << u"49.98"_s << u"0"_s << -1 << QString();
    QTest::newRow("dinheiro 100 e cartão 20") << u"E:1:100;E:3:20"_s << false << u"30,20"_s << u"70"_s << 0
                                              << QString();
    QTest::newRow("parcelas 40 e dinheiro 20") << u"P:5:40;E:1:20"_s << false << u"40,10"_s << u"10"_s << 1
                                               << QString();
    QTest::newRow("cartão 60 e dinheiro 5: sem dinheiro que cubra") << u"E:3:60;E:1:5"_s << false << u"45,5"_s
                                                                    << u"15"_s << 0 << QString();
    QTest::newRow("nenhuma linha cobre: dinheiro primeiro") << u"E:3:40;E:1:30;E:1:30"_s << false << u"40,0,10"_s
                                                             << u"50"_s << 1 << QString();
    QTest::newRow("nenhuma linha cobre: o resto do cartão") << u"E:3:30;E:1:30;E:3:30"_s << false << u"20,0,30"_s
                                                             << u"40"_s << 0 << QString();
    QTest::newRow("cheque 70 sem dinheiro") << u"E:2:70"_s << false << u"50"_s << u"20"_s << 0 << QString();
    QTest::newRow("crédito conta como entrada") << u"P:5:40;C:5:30"_s << false << u"20,30"_s << u"20"_s << 0
                                                << QString();
    QTest::newRow("troco acima da entrada") << u"P:5:100;E:1:10"_s << false << u"100,10"_s << u"0"_s << -1
                                            << u"O valor do troco é maior que o valor da entrada, por favor reduza o "
                                               "valor do parcelamento."_s;
  }
  void pagamento()
  {
    QFETCH(QString, linhas);
    QFETCH(bool, parcial);
    QFETCH(QString, valores);
    QFETCH(QString, troco);
    QFETCH(int, linhaTroco);
    QFETCH(QString, erro);
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.AddItem(ItemVenda(1, "2", "25"));
    v.SetPagamentoParcial(parcial);
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    for (const QString &l : linhas.split(u';')) {
      const QStringList p = l.split(u':');
      TFormaPgtoDto *f = dono.Nova();
      f->SetTipo(p[0] == u"E" ? TTipoFormaPgto::Entrada
                              : p[0] == u"C" ? TTipoFormaPgto::Credito : TTipoFormaPgto::Parcela);
      f->SetTipoNFCe(TTipoNFCe(p[1].toInt()));
      f->SetValor(Currency::Parse(p[2]));
      lista.Add(f);
    }
    bool recusado = false;
    try {
      v.SetPagamento(&lista);
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), erro);
      recusado = true;
      QCOMPARE(v.GetListaFormaPgto(), nullptr); // not taken
    }
    QCOMPARE(recusado, !erro.isEmpty());
    QStringList r;
    for (const TFormaPgtoDto *f : lista)
      r << f->Valor().ToString();
    QCOMPARE(r.join(u','), valores);
    QCOMPARE(v.GetTroco().ToString(), troco);
    QCOMPARE(v.GetLinhaTroco(), linhaTroco);
    if (!recusado)
      QCOMPARE(v.GetListaFormaPgto(), &lista); // referred to, not copied
  }

  void semLista()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    try {
      v.SetPagamento(nullptr);
      QFAIL("aceitou sem lista");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"Forma de pagamento em branco"_s);
    }
  }

  void vfpe()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.NewVenda();
    TFormaPgtoDto a;
    a.SetIdPagamento(u"P1"_s);
    v.GetListaFormaPgto()->Add(&a);
    QVERIFY(!v.GetVFPe()); // value 0
    a.SetValor(Moeda("5"));
    QVERIFY(v.GetVFPe());
  }
};
VZ_TEST(TestPagamentoVenda)

// The plan's entry, interest and instalments.
class TestPlanoVendaCalculo : public QObject
{
  Q_OBJECT

private slots:
  void parcelas()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.AddItem(ItemVenda(1, "1", "100"));
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetIdPlanoVenda(7);
    plano.SetIntervalo(u"30\\60\\90"_s);
    plano.SetJuros(Moeda("2"));
    v.SetAcrescimoMaior(true);
    v.SetPlanoVenda(&plano);
    const uDtoVenda::TVendaDto &d = *v.GetDados();
    QCOMPARE(d.PlanoVenda(), &plano);
    QCOMPARE(d.QtdeParcelas(), 3);
    QCOMPARE(d.Entrada(), u"N"_s);
    QCOMPARE(d.VJuros(), Moeda("6.12")); // 100 x 1.02^3 = 106.12
    QCOMPARE(d.VParcela(), Moeda("35.3733"));
    QVERIFY(!v.AcrescimoMaior());
    QVERIFY(v.RegistroAlterado());
    QVERIFY_THROWS_EXCEPTION(EParamError, v.SetPlanoVenda(nullptr));
  }

  void semIntervalosEntradaMinima()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.AddItem(ItemVenda(1, "1", "80"));
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetIdPlanoVenda(8);
    plano.SetEntradaMin(Moeda("25"));
    v.SetPlanoVenda(&plano);
    const uDtoVenda::TVendaDto &d = *v.GetDados();
    QCOMPARE(d.QtdeParcelas(), 0);
    QCOMPARE(d.Entrada(), u"S"_s);
    QCOMPARE(d.VEntrada(), Moeda("20"));
  }

  // In orders mode every item change recomputes the plan; an entry of the operator's own stays.
  void pedidos()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::Pedidos);
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetIdPlanoVenda(9);
    plano.SetIntervalo(u"30\\60"_s);
    plano.SetEntradaMin(Moeda("10"));
    v.SetPlanoVenda(&plano);
    QVERIFY(v.GetListaFormaPgto());
    v.AddItem(ItemVenda(1, "1", "50"));
    const uDtoVenda::TVendaDto &d = *v.GetDados();
    QCOMPARE(d.VEntrada(), Moeda("5"));
    QCOMPARE(d.VParcela(), Moeda("22.5"));
    v.SetEntradaMenor(true);
    v.SetEntrada(Moeda("2.005"));
    QCOMPARE(d.VEntrada(), Moeda("2")); // two decimals, the half to the even digit
    v.AddItem(ItemVenda(1, "1", "50"));
    QCOMPARE(d.VEntrada(), Moeda("2"));
    QCOMPARE(d.VParcela(), Moeda("49"));
    v.SetEntrada(Currency());
    QCOMPARE(d.Entrada(), u"N"_s);
  }

  // A plan without id computes nothing.
  void planoZero()
  {
    TVenda v(ConexaoSemBanco(), TModoVenda::VendaBalcao);
    v.AddItem(ItemVenda(1, "1", "50"));
    uDtoVenda::TPlanoVendasDto plano;
    plano.SetIntervalo(u"30"_s);
    plano.SetEntradaMin(Moeda("10"));
    v.SetPlanoVenda(&plano);
    QCOMPARE(v.GetDados()->VEntrada(), Currency());
    QCOMPARE(v.GetDados()->VParcela(), Currency());
  }
};
VZ_TEST(TestPlanoVendaCalculo)

#include "tst_Venda.moc"

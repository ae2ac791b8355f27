/*
 * Checks the order and sale objects in memory, without opening a database: orders receive a
 * default-constructed QSqlDatabase. Amounts go in as decimal text and come out through ToString,
 * so the comparisons are exact and a result such as 3.50 reads "3.5". Tests build items with the
 * helpers below, put them in lists or orders, and then ask for subtotals, totals, texts or copies.
 * A method ending in _data supplies the rows that Qt Test feeds, one at a time, to the method of
 * the same name. The first class covers orders of tables and deliveries, the second the records of
 * a sale.
 */
#include "core/Exceptions.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/RateioQmc.h"
#include "support/VzTest.h"

#include <QTest>

namespace {

// Parsing text keeps values such as 3.333 free of the binary rounding a double literal would
// bring.
Currency MoedaModelo(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }
QString TextoModelo(Currency c) { return c.ToString(); }

// The pointer is shared, so a test can add the item to a list and still change or inspect that
// same object afterwards.
std::shared_ptr<TItemDto> Item(int64_t produto, const char *qtde, const char *valor)
{
  auto i = std::make_shared<TItemDto>();
  i->SetIdProduto(produto);
  i->SetQuantidade(MoedaModelo(qtde));
  i->SetValorUn(MoedaModelo(valor));
  return i;
}

// Returned as a unique_ptr because SetItens takes the list over. The items inside stay shared, so
// one item may stand in the lists of two orders.
std::unique_ptr<TListaItensDto> Lista(std::initializer_list<std::shared_ptr<TItemDto>> itens)
{
  auto l = std::make_unique<TListaItensDto>();
  for (const auto &i : itens)
    l->Add(i);
  return l;
}

} // namespace

// The arithmetic of one order: items, options, flavours, totals of tables and deliveries, the
// split of the bill, the texts and the grouped view of the pre-bills.
class TestModeloQmc : public QObject
{
  Q_OBJECT
private slots:
  // An order-level value spread by subtotal; rounding leftovers go to the first of the largest.
  void rateioDistribuiPeloSubtotal_data()
  {
    // valores are the items' subtotals, valor is the amount to spread, desconto chooses discount
    // or surcharge, and partes are the shares expected in item order.
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("desconto");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("proporcional") << QStringList{"30", "70"} << "10" << false << QStringList{"3", "7"};
    // 10 / 3 rounds to 3.33, and three shares make 9.99; the missing 0.01 goes to the first item,
    // the subtotals being equal.
    QTest::newRow("sobra no primeiro") << QStringList{"10", "10", "10"} << "10" << false
                                       << QStringList{"3.34", "3.33", "3.33"};
    // Of a total of 70, the item of 10 gets 0.29 (0.2857 rounded) and each item of 30 gets 0.86
    // (0.8571). That makes 2.01, so 0.01 is taken from the first item of 30, leaving 0.85.
    QTest::newRow("excesso sai do primeiro maior") << QStringList{"10", "30", "30"} << "2" << true
                                                  << QStringList{"0.29", "0.85", "0.86"};
    // Each share of 0.0033 rounds to zero, so the whole cent is left over and lands on the first
    // item.
    QTest::newRow("desconto de centavo") << QStringList{"5", "5", "5"} << "0.01" << true
                                         << QStringList{"0.01", "0", "0"};
  }
  void rateioDistribuiPeloSubtotal()
  {
    QFETCH(QStringList, valores);
    QFETCH(QString, valor);
    QFETCH(bool, desconto);
    QFETCH(QStringList, partes);
    TListaItensDto itens;
    // With quantity 1 the unit value is also the subtotal, so the row's numbers are the weights of
    // the split.
    for (const QString &v : valores)
      itens.Add(Item(1, "1", v.toLatin1().constData()));
    RatearValorItens(itens, desconto ? TRateioQmc::Desconto : TRateioQmc::Acrescimo, Currency::Parse(valor), false);
    QStringList obtidas;
    Currency soma;
    for (const auto &i : itens) {
      const Currency parte = desconto ? i->ValDesconto() : i->ValAcrescimo();
      obtidas << TextoModelo(parte);
      soma += parte;
      // The opposite field must stay at zero: spreading a discount may not write a surcharge, nor
      // the reverse.
      QCOMPARE(TextoModelo(desconto ? i->ValAcrescimo() : i->ValDesconto()), QStringLiteral("0"));
    }
    QCOMPARE(obtidas, partes);
    // The shares must add up to the amount exactly; this is the rule that the moving of leftovers
    // serves.
    QCOMPARE(soma, Currency::Parse(valor));
  }

  void rateioAlcancaOpcionaisEZerarLimpa()
  {
    TListaItensDto itens;
    // The item weighs 18 and its option 2, out of 20 in total. A surcharge of 2 therefore splits
    // into 1.8 and 0.2, and the discount of 1 set beforehand must come through unchanged.
    auto lanche = Item(1, "1", "18");
    auto bacon = std::make_shared<TOpcionalDto>();
    bacon->SetQtde(1);
    bacon->SetValor(MoedaModelo("2"));
    lanche->Opcionais().Add(bacon);
    lanche->SetValDesconto(MoedaModelo("1"));
    itens.Add(lanche);
    RatearValorItens(itens, TRateioQmc::Acrescimo, MoedaModelo("2"), false);
    QCOMPARE(TextoModelo(lanche->ValAcrescimo()), QStringLiteral("1.8"));
    QCOMPARE(TextoModelo(bacon->Acrescimo()), QStringLiteral("0.2"));
    QCOMPARE(TextoModelo(lanche->ValDesconto()), QStringLiteral("1"));

    // A zero amount with the last argument false leaves earlier shares alone. With true it clears
    // the surcharge and also the discount, although only the surcharge was named, and it reaches
    // the options too.
    RatearValorItens(itens, TRateioQmc::Acrescimo, Currency(), false);
    QCOMPARE(TextoModelo(lanche->ValAcrescimo()), QStringLiteral("1.8"));
    RatearValorItens(itens, TRateioQmc::Acrescimo, Currency(), true);
    QCOMPARE(TextoModelo(lanche->ValAcrescimo()), QStringLiteral("0"));
    QCOMPARE(TextoModelo(lanche->ValDesconto()), QStringLiteral("0"));
    QCOMPARE(TextoModelo(bacon->Acrescimo()), QStringLiteral("0"));

    // With no item to carry the amount, the split throws instead of silently losing the 1.
    TListaItensDto vazia;
    QVERIFY_THROWS_EXCEPTION(EParamError, RatearValorItens(vazia, TRateioQmc::Desconto, MoedaModelo("1"), false));
  }

  void itemArredondaSubtotalEAplicaAcrescimoEDesconto()
  {
    // 3 x 3.333 is 9.999, rounded to 10. Adding 1.50 and taking 0.50 gives 11, while true as the
    // first argument gives 10, the same as the subtotal. The percentage is 1.50 over 10, hence 15.
    auto i = Item(1, "3", "3.333");
    QCOMPARE(TextoModelo(i->GetSubTotal()), QStringLiteral("10"));
    i->SetValAcrescimo(MoedaModelo("1.50"));
    i->SetValDesconto(MoedaModelo("0.50"));
    QCOMPARE(TextoModelo(i->GetTotal(false, false)), QStringLiteral("11"));
    QCOMPARE(TextoModelo(i->GetTotal(true, false)), QStringLiteral("10"));
    QCOMPARE(TextoModelo(i->GetPAcrescimoTotal()), QStringLiteral("15"));
    // Cancelling brings the subtotal to zero, and the percentage must then answer 0 although the
    // item still holds a surcharge of 1.50.
    i->SetCancelado(true);
    QCOMPARE(TextoModelo(i->GetSubTotal()), QStringLiteral("0"));
    QCOMPARE(TextoModelo(i->GetPAcrescimoTotal()), QStringLiteral("0"));
  }

  void opcoesESaboresEntramNoSubtotalENoTotal()
  {
    TQmcDto q{QSqlDatabase()};
    auto lanche = Item(1, "2", "10");
    auto bacon = std::make_shared<TOpcionalDto>();
    // The option counts 2 x 1.5 = 3 for the whole line: neither the item's quantity of 2 nor the
    // option's own multiplies any further. Its discount of 0.5 is likewise taken once, not per
    // unit.
    bacon->SetQtde(2);
    bacon->SetValor(MoedaModelo("1.5"));
    bacon->SetDesconto(MoedaModelo("0.5"));
    lanche->Opcionais().Add(bacon);
    auto pizza = Item(2, "1", "40");
    auto sabor = std::make_shared<TSaborDto>();
    auto borda = std::make_shared<TOpcionalDto>();
    borda->SetQtde(3); // the flavour's options count once, at their unit price
    borda->SetValor(MoedaModelo("4"));
    sabor->Opcionais().Add(borda);
    pizza->Sabores().Add(sabor);
    q.SetItens(Lista({lanche, pizza}));
    // 20 + 3 (option) + 40 + 4 (flavour option)
    QCOMPARE(TextoModelo(q.GetSubTotal(true)), QStringLiteral("67"));
    // the option's discount counts in its total and in TotalDescontos
    QCOMPARE(TextoModelo(q.GetTotal(false)), QStringLiteral("66.5"));
    QCOMPARE(TextoModelo(q.TotalDescontos()), QStringLiteral("0.5"));
  }

  // A cancelled item adds nothing to the subtotal, but its surcharge and discount still count in
  // TotalAcrescimos and TotalDescontos, and so in the total of a table.
  void itemCanceladoSoContaNosAcrescimosEDescontos()
  {
    auto ativo = Item(1, "1", "10");
    auto cancelado = Item(2, "1", "5");
    cancelado->SetValAcrescimo(MoedaModelo("2"));
    cancelado->SetValDesconto(MoedaModelo("0.75"));
    cancelado->SetCancelado(true);

    // Both orders hold the same two item objects, so the different totals come from the kind of
    // order alone: 10 for the base order, 10 + 2 - 0.75 = 11.25 for the table.
    TQmcDto base{QSqlDatabase()};
    base.SetItens(Lista({ativo, cancelado}));
    QCOMPARE(TextoModelo(base.GetSubTotal(true)), QStringLiteral("10"));
    QCOMPARE(TextoModelo(base.GetTotal(false)), QStringLiteral("10"));
    QCOMPARE(TextoModelo(base.TotalAcrescimos()), QStringLiteral("2"));
    QCOMPARE(TextoModelo(base.TotalDescontos()), QStringLiteral("0.75"));

    TMesaDto mesa{QSqlDatabase()};
    mesa.SetItens(Lista({ativo, cancelado}));
    QCOMPARE(TextoModelo(mesa.GetTotal(false)), QStringLiteral("11.25"));
    QVERIFY(mesa.ItensEmAberto());
    // The cancelled item does not count as open, so once the active one is marked as transferred
    // nothing open remains.
    ativo->SetTransferido(true);
    QVERIFY(!mesa.ItensEmAberto());
  }

  void mesaSemItensSomaSubtotaisDosAnexados()
  {
    // The base table has no items and uses its stored subtotal of 5; the attached one adds 12.34 +
    // 2.5, which makes 19.84.
    auto base = std::make_shared<TMesaDto>(QSqlDatabase());
    base->SetSubTotal(MoedaModelo("5"));
    auto anexada = std::make_shared<TMesaDto>(QSqlDatabase());
    anexada->SetId(3);
    auto semTaxa = Item(4, "1", "2.5");
    // This item is exempt from the service charge, yet its 2.5 is part of the result for either
    // argument.
    semTaxa->SetCobrarTaxaServico(false);
    anexada->SetItens(Lista({Item(1, "1", "12.34"), semTaxa}));
    base->ListaAnexados().Add(anexada);
    // the attached order's complete subtotal, whatever the argument
    QCOMPARE(TextoModelo(base->GetSubTotal(false)), QStringLiteral("19.84"));
    QCOMPARE(TextoModelo(base->GetSubTotal(true)), QStringLiteral("19.84"));
    QCOMPARE(base->ListaAnexados().ToString(), QStringLiteral("3"));
    // an order without items, of any kind, answers its stored subtotal
    TQmcDto solta{QSqlDatabase()};
    solta.SetSubTotal(MoedaModelo("7.5"));
    QCOMPARE(TextoModelo(solta.GetSubTotal(false)), QStringLiteral("7.5"));
  }

  void pagamentosAntecipadosEDivisaoDaConta()
  {
    TQmcDto q{QSqlDatabase()};
    // Without items the order works from this stored value: 130 less the 30 paid in advance leaves
    // 100 to divide.
    q.SetSubTotal(MoedaModelo("130"));
    auto pg = std::make_shared<uDtoVenda::TPgtoAntecipado>();
    pg->SetValor(MoedaModelo("30"));
    q.LstPgtoAntecipado().Add(pg);
    QCOMPARE(TextoModelo(q.GetTotalAntecipado()), QStringLiteral("30"));
    QCOMPARE(TextoModelo(q.GetTotal(true)), QStringLiteral("100"));
    QCOMPARE(TextoModelo(q.TotalPor2Pessoas()), QStringLiteral("50"));
    // Currency keeps four decimals, so a third of 100 is 33.3333 and three such parts do not
    // rebuild the 100.
    QCOMPARE(TextoModelo(q.TotalPor3Pessoas()), QStringLiteral("33.3333"));
    // The cash total is the amount due plus the change: 100 + 20.
    q.SetTroco(MoedaModelo("20"));
    QCOMPARE(TextoModelo(q.GetTotalDinheiro()), QStringLiteral("120"));
    q.Clear();
    QCOMPARE(q.LstPgtoAntecipado().Count(), qsizetype(0));
  }

  void taxaDeEntregaSoParaEntregar_data()
  {
    QTest::addColumn<int>("tipoDelivery");
    QTest::addColumn<QString>("taxa");
    // Of the four values tested, 2 is the one that charges the customer's route fee. 255 is what a
    // new delivery holds before a type is chosen.
    QTest::newRow("entregar") << 2 << "7.5";
    QTest::newRow("para levar") << 1 << "0";
    QTest::newRow("comer aqui") << 0 << "0";
    QTest::newRow("nenhum") << 255 << "0";
  }
  void taxaDeEntregaSoParaEntregar()
  {
    QFETCH(int, tipoDelivery);
    QFETCH(QString, taxa);
    TDeliveryDto d{QSqlDatabase()};
    d.SetTipo(tpDelivery);
    d.SetTipoDelivery(uint8_t(tipoDelivery));
    d.Cliente().SetTaxarota(MoedaModelo("7.5"));
    d.SetSubTotal(MoedaModelo("40"));
    QCOMPARE(TextoModelo(d.GetTaxaServico()), taxa);
    // The fee enters the total as well: 40 + 7.5 = 47.5 for type 2, and plain 40 for the others.
    QCOMPARE(TextoModelo(d.GetTotal(true)), TextoModelo(MoedaModelo("40") + Currency::Parse(taxa)));
  }

  void situacaoDaLetraDaVenda_data()
  {
    QTest::addColumn<QString>("letra");
    QTest::addColumn<int>("situacao");
    // The match is on the whole text and is case-sensitive. A lowercase letter, an empty text or a
    // longer one such as "AV" falls back to sqReservado, as D does.
    QTest::newRow("a minúsculo") << "a" << int(sqReservado);
    QTest::newRow("Z") << "Z" << int(sqAnexado);
    QTest::newRow("A") << "A" << int(sqOcupado);
    QTest::newRow("V") << "V" << int(sqConferencia);
    QTest::newRow("E") << "E" << int(sqEntregar);
    QTest::newRow("P") << "P" << int(sqPendente);
    QTest::newRow("S") << "S" << int(sqEntregue);
    QTest::newRow("D") << "D" << int(sqReservado);
    QTest::newRow("vazio") << "" << int(sqReservado);
    QTest::newRow("texto inteiro") << "AV" << int(sqReservado);
  }
  void situacaoDaLetraDaVenda()
  {
    QFETCH(QString, letra);
    QFETCH(int, situacao);
    QCOMPARE(int(StatusVendaToSituacaoQmc(letra)), situacao);
  }

  void textosDoPedido()
  {
    TDeliveryDto d{QSqlDatabase()};
    d.SetTipo(tpDelivery);
    // A delivery without a sale reads "Novo". Once the sale id and the daily number are both set,
    // the description is the daily number 7 and not the id 15.
    QCOMPARE(d.Descricao(), QStringLiteral("Novo"));
    d.SetIdVenda(15);
    d.SetSeqDelivery(7);
    QCOMPARE(d.Descricao(), QStringLiteral("7"));
    d.SetDhFim(QDateTime(QDate(2024, 2, 3), QTime(14, 5)));
    d.Cliente().ForceId(4);
    d.Cliente().SetRazaosocial(QStringLiteral("Ana"));
    d.Cliente().SetTel(QStringLiteral("3333"));
    d.Cliente().SetCel(QStringLiteral("9999"));
    d.Atendente().ForceId(2);
    d.Atendente().SetRazaosocial(QStringLiteral("Rui"));
    d.SetSituacao(sqConferencia);
    // The parts are separated by a carriage return alone, and the check further down confirms that
    // no line feed slips in. The date shown is the one given to SetDhFim.
    QCOMPARE(d.ToString(), QStringLiteral("[15] 03/02/24 14:05\r[4] Ana\r[2] Rui\r3333 / 9999\rCONFERÊNCIA"));
    d.SetSituacao(sqOcupado);
    QVERIFY(d.ToString().endsWith(QStringLiteral("\rABERTO")));
    QVERIFY(!d.ToString().contains(u'\n'));

    TMesaDto m{QSqlDatabase()};
    m.SetTipo(tpMesa);
    m.SetCodigo(QStringLiteral("12"));
    // A table is described by its code even with no sale set, unlike the delivery above, which
    // read "Novo".
    QCOMPARE(m.Descricao(), QStringLiteral("12"));
    QCOMPARE(m.GetTipoToString(), QStringLiteral("Mesa"));
    QCOMPARE(TipoDeliveryWebToString(1), QStringLiteral("Ifood"));
    QCOMPARE(TipoDeliveryWebToString(-1), QStringLiteral("Manual"));
  }

  void clearVoltaAosPadroes()
  {
    TDeliveryDto d{QSqlDatabase()};
    QCOMPARE(int(d.TipoDelivery()), 255);
    QCOMPARE(d.Id(), -1);
    QCOMPARE(int(d.Tipo()), int(tpSemTipo));
    // Each field gets a value other than its default first, so that the checks after Clear() prove
    // a reset and not merely an untouched object.
    d.SetCorrelationId(QStringLiteral("abc"));
    d.SetTpDeliveryWeb(1);
    d.SetTipoDelivery(2);
    d.Cliente().SetRazaosocial(QStringLiteral("Ana"));
    d.SetItens(Lista({Item(1, "1", "1")}));
    d.Clear();
    QCOMPARE(d.CorrelationId(), QString());
    QCOMPARE(d.TpDeliveryWeb(), -1);
    QCOMPARE(int(d.TipoDelivery()), 255);
    QCOMPARE(d.Cliente().Razaosocial(), QString());
    // the item list stays
    QCOMPARE(d.Itens().Count(), qsizetype(1));
  }

  void gravadoresRecusamNegativos_data()
  {
    // campo selects the setter and the getter in the two lambdas of the test, so its numbers must
    // stay in step with both switches.
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("PerAcrescimo") << 0 << "O percentual de acréscimo deve ser ser maior que zero.";
    QTest::newRow("ValAcrescimo") << 1 << "O valor de acréscimo deve ser ser maior que zero.";
    QTest::newRow("PerDesconto") << 2 << "O percentual de desconto deve ser ser maior que zero.";
    QTest::newRow("ValDesconto") << 3 << "O valor de desconto deve ser ser maior que zero.";
  }
  void gravadoresRecusamNegativos()
  {
    QFETCH(int, campo);
    QFETCH(QString, mensagem);
    TItemDto i;
    const auto gravar = [&](Currency v) {
      switch (campo) {
      case 0: i.SetPerAcrescimo(v); break;
      case 1: i.SetValAcrescimo(v); break;
      case 2: i.SetPerDesconto(v); break;
      default: i.SetValDesconto(v); break;
      }
    };
    const auto ler = [&] {
      switch (campo) {
      case 0: return i.PerAcrescimo();
      case 1: return i.ValAcrescimo();
      case 2: return i.PerDesconto();
      default: return i.ValDesconto();
      }
    };
    gravar(MoedaModelo("2.5"));
    // The exception is caught by hand because its message is compared too. QFAIL ends the test if
    // the setter accepts the value.
    try {
      gravar(MoedaModelo("-0.01"));
      QFAIL("aceitou um valor negativo");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    // The refused write must leave the earlier 2.5 in place. Zero is then accepted, so the limit
    // excludes negative values only.
    QCOMPARE(TextoModelo(ler()), QStringLiteral("2.5"));
    gravar(Currency());
    QCOMPARE(TextoModelo(ler()), QStringLiteral("0"));
  }

  void listaDeItensAusenteRecusada()
  {
    TQmcDto q{QSqlDatabase()};
    q.SetItens(Lista({Item(1, "1", "1")}));
    try {
      // The null list is refused before the current one is replaced, which is why the order still
      // has its one item afterwards.
      q.SetItens(nullptr);
      QFAIL("aceitou uma lista nula");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), QStringLiteral("A lista de itens informada está nula."));
    }
    QCOMPARE(q.Itens().Count(), qsizetype(1));
  }

  void clearRecusadoNasListas()
  {
    TListaItensDto itens;
    itens.Add(Item(1, "1", "1"));
    TListaSaboresDto sabores;
    sabores.Add(std::make_shared<TSaborDto>());
    TListaQmcDto qmcs;
    qmcs.Add(std::make_shared<TQmcDto>(QSqlDatabase()));
    TListaMesasDto mesas;
    mesas.Add(std::make_shared<TMesaDto>(QSqlDatabase()));
    // Returns the message of the exception, or an empty text when nothing is thrown, so a Clear()
    // that went through would fail the comparison.
    const auto recusa = [](const std::function<void()> &f) {
      try {
        f();
      } catch (const Exception &e) {
        return e.Message();
      }
      return QString();
    };
    QCOMPARE(recusa([&] { itens.Clear(); }), QStringLiteral("Use a função RemoveAll"));
    QCOMPARE(recusa([&] { sabores.Clear(); }), QStringLiteral("Use a função RemoveAll"));
    QCOMPARE(recusa([&] { qmcs.Clear(); }), QStringLiteral("Use a função RemoveAll"));
    QCOMPARE(recusa([&] { mesas.Clear(); }), QStringLiteral("Use a função RemoveAll"));
    // One element in each of the four lists: a refused Clear() must not have removed anything
    // before throwing.
    QCOMPARE(itens.Count() + sabores.Count() + qmcs.Count() + mesas.Count(), qsizetype(4));
    itens.RemoveAll();
    QCOMPARE(itens.Count(), qsizetype(0));
    // The price list is the contrast: its Clear() is accepted and empties it.
    TListaPrecosDto precos;
    precos.Add(std::make_shared<TPrecoDto>());
    precos.Clear();
    QCOMPARE(precos.Count(), qsizetype(0));
  }

  // (product 7, 1), (a pizza of product 9), (product 7, 2), (product 5, cancelled).
  void groupBySomaQuantidadesPorProduto()
  {
    // Items a and b share product 7, so they merge into one line with quantity 1 + 2 = 3, which
    // keeps the unit value 4 and order 1 of the first. The cancelled item is left out, and the
    // pizza keeps a line of its own.
    auto a = Item(7, "1", "4");
    a->SetOrdem(1);
    auto pizza = Item(9, "1", "44");
    pizza->SetIdPizza(1);
    pizza->SetOrdem(2);
    auto b = Item(7, "2", "5");
    b->SetOrdem(3);
    auto cancelado = Item(5, "1", "3");
    cancelado->SetCancelado(true);
    cancelado->SetOrdem(4);
    auto lista = Lista({a, pizza, b, cancelado});
    const auto grupo = lista->GroupBy();
    QCOMPARE(grupo->Count(), qsizetype(2));
    QCOMPARE(grupo->GetObject(0)->IdProduto(), int64_t(7));
    QCOMPARE(TextoModelo(grupo->GetObject(0)->Quantidade()), QStringLiteral("3"));
    QCOMPARE(TextoModelo(grupo->GetObject(0)->ValorUn()), QStringLiteral("4"));
    QCOMPARE(grupo->GetObject(0)->Ordem(), 1);
    QCOMPARE(grupo->GetObject(1)->IdProduto(), int64_t(9));
    QCOMPARE(grupo->GetObject(1)->Ordem(), 2);
    // the source list ends in Ordem order again, its items untouched
    QCOMPARE(lista->GetObject(0), a.get());
    QCOMPARE(lista->GetObject(2), b.get());
    // The sum of 3 was made on a separate object: the source item still has its own quantity.
    QCOMPARE(TextoModelo(a->Quantidade()), QStringLiteral("1"));
  }

  void cloneDeItemZeraIdsECopiaListas()
  {
    // Cloning resets the item, size and order ids and the optional flag, but carries the sale id
    // and the discount over. Each is set to a non-default value here so that both effects show.
    auto i = Item(3, "2", "9.9");
    i->SetIdItem(12);
    i->SetIdTamanho(3);
    i->SetIdQmc(8);
    i->SetOpcional(true);
    i->SetIdVenda(40);
    i->SetValDesconto(MoedaModelo("1"));
    auto o = std::make_shared<TOpcionalDto>();
    o->SetNome(QStringLiteral("Bacon"));
    i->Opcionais().Add(o);
    auto p = std::make_shared<TPrecoDto>();
    p->SetValor(MoedaModelo("1.2346"));
    i->ListaPrecos().Add(p);
    const auto c = i->Clone();
    QCOMPARE(c->IdItem(), 0);
    QCOMPARE(c->IdTamanho(), 0);
    QCOMPARE(c->IdQmc(), 0);
    QVERIFY(!c->Opcional());
    QCOMPARE(c->IdVenda(), int64_t(40));
    QCOMPARE(TextoModelo(c->ValDesconto()), QStringLiteral("1"));
    QCOMPARE(c->Opcionais().Count(), qsizetype(1));
    // The option is copied, not shared. Renaming the original afterwards must leave the copy's
    // name as it was.
    QVERIFY(c->Opcionais().GetObject(0) != o.get());
    o->SetNome(QStringLiteral("Cebola"));
    QCOMPARE(c->Opcionais().GetObject(0)->Nome(), QStringLiteral("Bacon"));
    // a price is read, and cloned, rounded to three decimals
    QCOMPARE(TextoModelo(p->Valor()), QStringLiteral("1.235"));
    QCOMPARE(TextoModelo(c->ListaPrecos().GetObject(0)->Valor()), QStringLiteral("1.235"));
  }

  // A dialog that keeps an order after its list is released keeps a whole order; the references
  // between the orders of the released list read as gone, never as freed memory.
  void pedidoGuardadoSobreviveALista()
  {
    // Declared outside the inner block so that it outlives the list and the local base pointer,
    // both of which end with that block.
    std::shared_ptr<TMesaDto> guardada;
    {
      TListaMesasDto lista;
      auto base = std::make_shared<TMesaDto>(QSqlDatabase());
      base->SetId(2);
      auto anexada = std::make_shared<TMesaDto>(QSqlDatabase());
      anexada->SetId(3);
      // The attached order's link back to its base does not keep the base alive. A strong link
      // here, with the base's own list holding the attached order, would form a cycle that is
      // never released.
      anexada->SetAnexadoQmc(base);
      base->ListaAnexados().Add(anexada);
      lista.Add(base);
      lista.Add(anexada);
      QCOMPARE(anexada->AnexadoQmc()->Id(), 2);
      guardada = anexada;
    }
    QCOMPARE(guardada->Id(), 3);
    // the base went with the list: the placeholder stands in
    QCOMPARE(guardada->AnexadoQmc()->Id(), -1);
  }
};

VZ_TEST(TestModeloQmc)

// The sale being finalised: item and sale totals, truncation of fuel, advance payments and the
// instalment plan.
class TestRegistrosVenda : public QObject
{
  Q_OBJECT
private slots:
  void subtotalTruncaSoCombustivel_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("subtotal");
    // 3 x 1.999 is 5.997. Fuel, type C in either case, is cut to 5.99, while other types round to
    // 6.
    QTest::newRow("combustível") << "C" << "5.99";
    QTest::newRow("combustível em minúscula") << "c" << "5.99";
    QTest::newRow("produto") << "P" << "6";
    QTest::newRow("sem tipo") << "" << "6";
  }
  void subtotalTruncaSoCombustivel()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, subtotal);
    uDtoVenda::TItemVendaDto i;
    i.SetTipo(tipo);
    i.SetQtde(MoedaModelo("3"));
    i.SetValUn(MoedaModelo("1.999"));
    QCOMPARE(TextoModelo(i.GetSubTotal(false)), subtotal);
    // With no surcharge or discount set, the entry value equals the subtotal and must follow the
    // same cut.
    QCOMPARE(TextoModelo(i.GetVEntrada(false)), subtotal);
  }

  void totalDescontaAntecipadoESomaJurosEFrete()
  {
    uDtoVenda::TVendaDto v;
    auto i = std::make_shared<uDtoVenda::TItemVendaDto>();
    i->SetQtde(MoedaModelo("1"));
    i->SetValUn(MoedaModelo("100"));
    v.Itens().Add(i);
    // The cancelled item would add 50. It must be missing from the subtotal of 100 and from the
    // item count of 1.
    auto cancelado = std::make_shared<uDtoVenda::TItemVendaDto>();
    cancelado->SetQtde(MoedaModelo("1"));
    cancelado->SetValUn(MoedaModelo("50"));
    cancelado->SetCancelado(QStringLiteral("S"));
    v.Itens().Add(cancelado);
    auto pg = std::make_shared<uDtoVenda::TPgtoAntecipado>();
    pg->SetValor(MoedaModelo("20"));
    v.LstPgtoParcial().Add(pg);
    v.SetVJuros(MoedaModelo("5"));
    v.SetFrete(MoedaModelo("10"));
    QCOMPARE(TextoModelo(v.GetSubTotal(false)), QStringLiteral("100"));
    QCOMPARE(v.GetQtdeItens(), 1);
    // 100 less the 20 paid in advance gives 80; with the last two arguments true, interest of 5
    // and freight of 10 raise it to 95.
    QCOMPARE(TextoModelo(v.GetTotal(false, false, false)), QStringLiteral("80"));
    QCOMPARE(TextoModelo(v.GetTotal(false, true, true)), QStringLiteral("95"));
  }

  void percentualDeAcrescimo()
  {
    uDtoVenda::TVendaDto v;
    // A sale without items has a zero subtotal to divide by, and still has to answer 0 for the
    // percentage and for the total.
    QCOMPARE(TextoModelo(v.GetPAcrescimoTotal()), QStringLiteral("0"));
    QCOMPARE(TextoModelo(v.GetTotal(true, true, true)), QStringLiteral("0"));
    auto i = std::make_shared<uDtoVenda::TItemVendaDto>();
    i->SetQtde(MoedaModelo("1"));
    i->SetValUn(MoedaModelo("30"));
    i->SetVAcrescimo(MoedaModelo("1.5"));
    v.Itens().Add(i);
    // 1.5 over 30 is 5 percent, and with a single item the sale gives the same figure as the item.
    QCOMPARE(TextoModelo(i->GetPAcrescimoTotal()), QStringLiteral("5"));
    QCOMPARE(TextoModelo(v.GetPAcrescimoTotal()), QStringLiteral("5"));
    QCOMPARE(TextoModelo(i->GetTotal(false)), QStringLiteral("31.5"));
  }

  void intervaloDasParcelas_data()
  {
    QTest::addColumn<QString>("intervalo");
    QTest::addColumn<QList<int>>("dias");
    // The doubled backslash is a C++ escape, so the text holds single backslashes as separators. A
    // part that is not a number still counts as an instalment, here of 30 days, and an empty text
    // gives none.
    QTest::newRow("três partes") << "30\\60\\90" << QList<int>{30, 60, 90};
    QTest::newRow("parte que não é número") << "30\\X" << QList<int>{30, 30};
    QTest::newRow("vazio") << "" << QList<int>{};
    QTest::newRow("dois separadores") << "30\\\\60" << QList<int>{30, 30};
  }
  void intervaloDasParcelas()
  {
    QFETCH(QString, intervalo);
    QFETCH(QList<int>, dias);
    uDtoVenda::TPlanoVendasDto p;
    p.SetIntervalo(intervalo);
    // The count and the list of days are asked for separately and must agree.
    QCOMPARE(p.GetQtdeParcelas(), int(dias.size()));
    QCOMPARE(p.GetIntervalo(), dias);
  }

  void buscasNaListaDeItens()
  {
    // Both items carry product 10 and differ in item id and stock. FindProduto therefore returns
    // the first added, and only the search that also takes the stock, as its first argument, can
    // reach the second.
    uDtoVenda::TListaItensVendaDto l;
    auto a = std::make_shared<uDtoVenda::TItemVendaDto>();
    a->SetIdItem(1);
    a->SetIdProduto(10);
    a->SetIdEstoque(1);
    auto b = std::make_shared<uDtoVenda::TItemVendaDto>();
    b->SetIdItem(2);
    b->SetIdProduto(10);
    b->SetIdEstoque(2);
    l.Add(a);
    l.Add(b);
    QCOMPARE(l.Find(2), b.get());
    // The text overload of Find, like a stock that no item has, answers null when nothing matches,
    // so callers must test the pointer.
    QVERIFY(!l.Find(QStringLiteral("x")));
    QCOMPARE(l.FindProduto(10), a.get());
    QCOMPARE(l.FindProdutoEstoque(2, 10), b.get());
    QVERIFY(!l.FindProdutoEstoque(3, 10));
    b->SetQtdeM2(MoedaModelo("2"));
    b->SetAlturaM2(MoedaModelo("1.5"));
    b->SetLarguraM2(MoedaModelo("0.75"));
    // The text is quantity, height and width in that order, with a decimal comma and no trailing
    // zeros.
    QCOMPARE(b->GetM2(), QStringLiteral("2 X 1,5 X 0,75"));
  }
};

VZ_TEST(TestRegistrosVenda)

#include "tst_ModeloQmc.moc"

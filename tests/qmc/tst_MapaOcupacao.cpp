/*
 * Calls the functions of the ocupacao namespace with items, tiles and people built in memory, and
 * compares the returned texts and flags exactly; no database is opened. The default locale is
 * changed once for the whole class, so every expected text with a decimal comma also proves that
 * the formatting ignores that locale. Item lists come back as pairs of lines, a description
 * followed by its values, and the tests fix their column positions.
 */
#include "qmc/DetalheOcupacao.h"
#include "qmc/MapaOcupacao.h"
#include "support/VzTest.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Quantity and unit price are parsed with a dot. The item is returned as a shared pointer, so a
// test can still change it after adding it to a list.
std::shared_ptr<TItemDto> ItemMapa(int ordem, int idProduto, const QString &nome, const QString &qtde, const QString &valor)
{
  auto i = std::make_shared<TItemDto>();
  i->SetOrdem(ordem);
  i->SetIdProduto(idProduto);
  i->SetNome(nome);
  i->SetQuantidade(Currency::Parse(qtde));
  i->SetValorUn(Currency::Parse(valor));
  return i;
}

} // namespace

// The texts of the occupation map without widgets: tile times, tab captions, the delivery kind
// filter, the delivery actions offered, and the detail panel's item and total lines.
class TestTextosOcupacao : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    // A station set to English still shows the pt-BR separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // The default locale belongs to the whole process, so it is put back for whatever runs after
  // this class.
  void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

  void tempoDecorrido_data()
  {
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("tempo");
    // Must stay equal to the start time written in tempoDecorrido(), since only the end time
    // travels in the data rows.
    const QDateTime inicio(QDate(2026, 3, 1), QTime(19, 30));
    QTest::newRow("2 hours 5 minutes") << inicio.addSecs(2 * 3600 + 5 * 60) << "02:05";
    // Hours keep counting past a day instead of wrapping at 24, and the next row shows that
    // incomplete minutes are cut, not rounded.
    QTest::newRow("101 hours") << inicio.addSecs(101 * 3600) << "101:00";
    QTest::newRow("59 seconds") << inicio.addSecs(59) << "00:00";
  }
  void tempoDecorrido()
  {
    QFETCH(QDateTime, agora);
    QFETCH(QString, tempo);
    QCOMPARE(ocupacao::HorasMinutos(QDateTime(QDate(2026, 3, 1), QTime(19, 30)), agora), tempo);
  }

  void legendas()
  {
    QCOMPARE(ocupacao::LegendaMesas(u"Mesas"_s, 2, 4), u"Mesas (Ocupadas: 2 Total: 4)"_s);
    QCOMPARE(ocupacao::LegendaDeliverys({1, 1, 1, 3}), u"Deliverys (Aberto: 1 Pendente: 1 Entregar: 1 Total: 3)"_s);
    // The pending count is 0 here, and its part disappears from the caption instead of showing
    // "Pendente: 0".
    QCOMPARE(ocupacao::LegendaDeliverys({2, 0, 1, 3}), u"Deliverys (Aberto: 2 Entregar: 1 Total: 3)"_s);
  }

  void filtroTipo_data()
  {
    QTest::addColumn<int>("filtro");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<bool>("passa");
    // Type -1 marks the new slot, offered under filters 0 to 2 but not under web (3). In the rows
    // below, situation 7 moves an order out of its own type's filter and into the web one.
    QTest::newRow("new slot, eat here") << 0 << -1 << 0 << true;
    QTest::newRow("new slot, take away") << 1 << -1 << 0 << true;
    QTest::newRow("new slot, deliver") << 2 << -1 << 0 << true;
    QTest::newRow("new slot, web") << 3 << -1 << 0 << false;
    QTest::newRow("deliver order under eat here") << 0 << 2 << 1 << false;
    QTest::newRow("take away under take away") << 1 << 1 << 1 << true;
    QTest::newRow("waiting web order under deliver") << 2 << 2 << 7 << false;
    QTest::newRow("waiting web order under web") << 3 << 2 << 7 << true;
    QTest::newRow("open order under web") << 3 << 2 << 1 << false;
  }
  void filtroTipo()
  {
    QFETCH(int, filtro);
    QFETCH(int, tipo);
    QFETCH(int, situacao);
    QFETCH(bool, passa);
    QCOMPARE(ocupacao::PassaFiltroDelivery(filtro, tipo, situacao), passa);
  }

  void acoesDelivery()
  {
    // Starts with every permission granted, so an action missing later comes from the tile's state
    // or from the one permission taken away.
    ocupacao::TAcessoDelivery todos{true, true, true, true, true, true, true, true};
    ocupacao::TLadrilho novo;
    // Index 0 is what makes this tile the new-delivery entry; the order below uses 3.
    novo.Index = 0;
    ocupacao::TAcoesDelivery r = ocupacao::AcoesDelivery(&novo, 2, todos);
    // The new-delivery entry: nothing but selling.
    QVERIFY(r.Aplicar && !r.Web);
    QVERIFY(!r.Finalizar && !r.Entregar && !r.CancelarItem && !r.Cancelar && !r.SelecionarCliente && !r.Conferencia &&
            !r.Transferir && !r.Previa && !r.Reimprimir);

    ocupacao::TLadrilho aberto;
    aberto.Index = 3;
    aberto.Situacao = sqOcupado;
    aberto.tipo = 1;
    ocupacao::TAcessoDelivery semFinalizar = todos;
    semFinalizar.FinalizarDelivery = false;
    r = ocupacao::AcoesDelivery(&aberto, 1, semFinalizar);
    QVERIFY(!r.Finalizar);
    QVERIFY(!r.Entregar); // take away: nothing to deliver
    QVERIFY(r.CancelarItem && r.Conferencia && r.Reimprimir);
    QVERIFY(r.MudarConferencia && !r.Reabrir);

    // Once the order is ready to deliver and is of type 2, Entregar appears, and Reabrir is
    // offered, which the occupied order above did not have.
    aberto.Situacao = sqEntregar;
    aberto.tipo = 2;
    r = ocupacao::AcoesDelivery(&aberto, 2, todos);
    QVERIFY(r.Entregar && r.Reabrir);

    aberto.Situacao = sqPendente;
    r = ocupacao::AcoesDelivery(&aberto, 3, todos);
    QVERIFY(r.Web && r.WebHabilitado);
    // A null tile means that nothing is selected. The web filter still shows its action, though
    // disabled, while under filter 1 even Aplicar is gone.
    r = ocupacao::AcoesDelivery(nullptr, 3, todos);
    QVERIFY(r.Aplicar && r.Web && !r.WebHabilitado);
    QVERIFY(!ocupacao::AcoesDelivery(nullptr, 1, todos).Aplicar);
  }

  void linhaItemCancelado()
  {
    TListaItensDto itens;
    auto i = ItemMapa(1, 2, u"PROD 1"_s, u"1"_s, u"2"_s);
    i->SetCancelado(true);
    itens.Add(i);
    const QStringList l = ocupacao::LinhasItens(itens);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0), u"0001 2 - PROD 1"_s);
    // The quantity ends at column 26 and the unit price at column 36. The last 12 columns hold the
    // status, here 3 spaces + 9 letters, giving 48 in all.
    QCOMPARE(l.at(1), QString(21, u' ') + u"1,000" + QString(6, u' ') + u"2,00" + QString(3, u' ') + u"CANCELADO");
    // The list shares this object, so the flag shows up in the next call. With both flags set,
    // TRANSFERIDO takes the place of CANCELADO.
    i->SetTransferido(true);
    QCOMPARE(ocupacao::LinhasItens(itens).at(1),
             QString(21, u' ') + u"1,000" + QString(6, u' ') + u"2,00" + u' ' + u"TRANSFERIDO");
    QCOMPARE(ocupacao::LinhasItens(itens).at(1).size(), 48);
  }

  void linhaItemAberto()
  {
    TListaItensDto itens;
    itens.Add(ItemMapa(12, 7, QString(60, u'X'), u"1234.5"_s, u"2.5"_s));
    const QStringList l = ocupacao::LinhasItens(itens);
    // "0012 " takes 5 of the 48 columns and leaves 43; "7 - " takes 4 more, so 39 letters of the
    // name remain.
    QCOMPARE(l.at(0), u"0012 7 - "_s + QString(60, u'X').left(43 - 4));
    QCOMPARE(l.at(0).size(), 48);
    // Thousands separators on the quantity; the total in 9 columns.
    QCOMPARE(l.at(1), QString(17, u' ') + u"1.234,500" + QString(6, u' ') + u"2,50" + QString(3, u' ') +
                          QString(2, u' ') + u"3086,25");
  }

  void pizzaComSaboresEOpcionais()
  {
    TListaItensDto itens;
    auto p = ItemMapa(1, 20, u"PIZZA GRANDE"_s, u"1"_s, u"40"_s);
    // Marks the item as a pizza, and its description line then leaves out the product id: "0001
    // PIZZA GRANDE" without "20 - ".
    p->SetIdPizza(1);
    auto s = std::make_shared<TSaborDto>();
    s->SetNome(u"Calabresa"_s);
    s->SetQtdeFatias(4);
    auto borda = std::make_shared<TOpcionalDto>();
    borda->SetNome(u"Borda"_s);
    borda->SetQtde(1);
    borda->SetValor(Currency::Parse(u"5"_s));
    s->Opcionais().Add(borda);
    p->Sabores().Add(s);
    auto bacon = std::make_shared<TOpcionalDto>();
    bacon->SetNome(u"Bacon"_s);
    bacon->SetQtde(2);
    bacon->SetValor(Currency::Parse(u"3"_s));
    p->Opcionais().Add(bacon);
    itens.Add(p);
    const QStringList l = ocupacao::LinhasItens(itens);
    // Four pairs of lines, in this order: the pizza, its own option Bacon, the flavour Calabresa
    // and that flavour's option Borda.
    QCOMPARE(l.size(), 8);
    QCOMPARE(l.at(0), u"0001 PIZZA GRANDE"_s);
    QCOMPARE(l.at(2), u"     Bacon"_s);
    QCOMPARE(l.at(3), QString(21, u' ') + u"2,000" + QString(6, u' ') + u"3,00" + QString(3, u' ') + QString(5, u' ') + u"6,00");
    QCOMPARE(l.at(4), u"     Calabresa"_s);
    // A flavour: its slices as quantity and zero values.
    QCOMPARE(l.at(5), QString(21, u' ') + u"4,000" + QString(6, u' ') + u"0,00" + QString(3, u' ') + QString(5, u' ') + u"0,00");
    QCOMPARE(l.at(6), u"     Borda"_s);
    QCOMPARE(l.at(7).right(4), u"5,00"_s);
  }

  void linhasTotais()
  {
    // The amount is padded on the left after the label and followed by two spaces, with no
    // thousands separator. A longer amount widens the line.
    QCOMPARE(ocupacao::LinhaTotal(u"SubTotal          "_s, Currency::Parse(u"1234.5"_s)),
             u"SubTotal             1234,50  "_s);
    // Never cut.
    QCOMPARE(ocupacao::LinhaTotal(u"Total            "_s, Currency::Parse(u"123456789.1"_s)),
             u"Total            123456789,10  "_s);
  }

  void telefonesEEndereco_data()
  {
    QTest::addColumn<QString>("cel");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cell only") << "41 99999-0000" << "" << "41 99999-0000";
    // A cell number made only of spaces counts as missing, and outer spaces are trimmed, so no
    // stray " / " appears.
    QTest::newRow("phone only") << " " << "41 3333-0000 " << "41 3333-0000";
    QTest::newRow("both") << "41 99999-0000" << "41 3333-0000" << "41 99999-0000 / 41 3333-0000";
  }
  void telefonesEEndereco()
  {
    QFETCH(QString, cel);
    QFETCH(QString, tel);
    QFETCH(QString, texto);
    // A default QSqlDatabase is not a valid connection, which is enough here because the texts are
    // built from the fields set below.
    TPessoaDto p{QSqlDatabase()};
    p.SetCel(cel);
    p.SetTel(tel);
    QCOMPARE(ocupacao::TelefonesPessoa(p), texto);
    p.SetLogradouro(u"Rua XV"_s);
    p.SetNumero(u"10"_s);
    p.SetBairro(u"Centro"_s);
    QCOMPARE(ocupacao::EnderecoPessoa(p), u"Rua XV, 10 - Centro"_s);
    // The complement goes between the number and the district; when it is empty, as above, its
    // comma is left out too.
    p.SetComplemento(u"ap 3"_s);
    QCOMPARE(ocupacao::EnderecoPessoa(p), u"Rua XV, 10, ap 3 - Centro"_s);
  }
};
VZ_TEST(TestTextosOcupacao)

#include "tst_MapaOcupacao.moc"

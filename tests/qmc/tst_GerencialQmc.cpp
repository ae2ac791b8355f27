/*
 * Compares the objects that GerencialQmc builds on fCon with rows that fOutra has stored, and
 * checks the error texts of loads that cannot be done. Many tests start from the layout that Mesas
 * inserts, add their own rows and commit before loading. The loaders are static and share one
 * class-wide connection, so init sets it and empties the tables before each test. The last two
 * tests turn to the connection itself: how a load behaves outside and inside a unit of work, and
 * what happens when its session is killed.
 */
#include "ApoioQmc.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Amounts are compared as text without trailing zeros: a stored 10.00 reads as "10" and 6.25 stays
// "6.25".
QString TextoGerencial(Currency c) { return c.ToString(); }

// Keeps the list's own order, so a comparison checks the sorting as well as the content. It takes
// a list whose elements are pointers to something with an Id().
template <typename L>
QString Ids(const L &lista)
{
  QStringList ids;
  for (const auto &q : lista)
    ids << QString::number(q->Id());
  return ids.join(u", "_s);
}

} // namespace

// Tables and cards as the occupation map lists them, one order by id, their items rebuilt from
// the stored rows, their advance payments and the small lookups; everything written and committed
// by another station.
class TestGerencialQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  // The connection the loaders read from.
  QSqlDatabase fCon;
  // The other station: fCon sees its rows only after a commit.
  QSqlDatabase fOutra;

  // Tables 1, 2, 3, 9 and 10 (3 attached to 2), card 50; table 2 has sale 100 in status.
  bool Mesas(const QString &status, bool terceiraComVenda)
  {
    // The last argument of Qmc is the table it is attached to. The chain stops at the first insert
    // that fails, and nothing is committed here, so the caller can add rows before it commits.
    return Qmc(fOutra, 1, 0) && Qmc(fOutra, 2, 0) && Qmc(fOutra, 3, 0, 2) && Qmc(fOutra, 9, 0) && Qmc(fOutra, 10, 0) &&
           Qmc(fOutra, 50, 1) && Venda(fOutra, 100, 2, status) && (!terceiraComVenda || Venda(fOutra, 101, 3, u"A"_s));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
  }
  void init()
  {
    // Set again each time because one case of erros empties the class-wide connection, and a
    // failed check there would leave it empty.
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Limpar(fOutra));
  }
  void cleanupTestCase()
  {
    // Releases the class-wide handle before fCon is closed.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void mesasNaOrdemDoMapa_data()
  {
    QTest::addColumn<bool>("terceiraComVenda");
    QTest::newRow("anexada com venda própria") << true;
    QTest::newRow("anexada sem venda") << false;
  }
  void mesasNaOrdemDoMapa()
  {
    QFETCH(bool, terceiraComVenda);
    QVERIFY(Mesas(u"A"_s, terceiraComVenda));
    QVERIFY(fOutra.commit());

    // -1 asks for the tables without a filter by id; card 50 is left to GetCartoes.
    const auto mesas = GerencialQmc::GetMesas(-1);
    // Table 2 has the open sale and leads, with the attached 3 right behind it. The others follow
    // by number, so 10 comes after 9 and not after 1 as it would in text order.
    QCOMPARE(Ids(*mesas), u"2, 3, 1, 9, 10"_s);
    const TMesaDto &dois = *mesas->GetObject(0);
    const TMesaDto &tres = *mesas->GetObject(1);
    QCOMPARE(int(dois.Situacao()), int(sqOcupado));
    QCOMPARE(dois.IdVenda(), int64_t(100));
    QCOMPARE(dois.Descricao(), u"2"_s);
    QCOMPARE(dois.Atendente().Razaosocial(), u"Rui"_s);
    QCOMPARE(TextoGerencial(dois.Atendente().Comissaovenda()), u"10"_s);
    QCOMPARE(dois.Cliente().Idpessoa(), 31);
    QCOMPARE(dois.DhInicio(), QDateTime(QDate(2026, 3, 1), QTime(19, 30)));
    QCOMPARE(dois.ListaAnexados().ToString(), u"3"_s);
    QCOMPARE(int(tres.Situacao()), int(sqAnexado));
    QCOMPARE(tres.AnexadoA(), u"2"_s);
    // The stored link reads "2" in both rows, but the linked object is filled in only when the
    // attached table has a sale of its own; otherwise its id stays -1.
    QCOMPARE(tres.AnexadoQmc()->Id(), terceiraComVenda ? 2 : -1);
    // A table without an open sale reads as sqReservado, with -1 as its sale.
    QCOMPARE(int(mesas->GetObject(2)->Situacao()), int(sqReservado));
    QCOMPARE(mesas->GetObject(2)->IdVenda(), int64_t(-1));

    // Asking for a base brings the tables attached to it as well; table 10 has none and comes
    // alone.
    QCOMPARE(Ids(*GerencialQmc::GetMesas(2)), u"2, 3"_s);
    QCOMPARE(Ids(*GerencialQmc::GetMesas(10)), u"10"_s);
    QCOMPARE(Ids(*GerencialQmc::GetCartoes(-1)), u"50"_s);
  }

  void situacaoDaVenda_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<qint64>("idVenda");
    QTest::newRow("conferência") << "V" << "2, 3, 1, 9, 10" << int(sqConferencia) << qint64(100);
    // With "E" or "F" the sale does not count as open, so table 2 falls back to its place by
    // number between 1 and 9, and the attached table 3 now stands first.
    QTest::newRow("entregar não abre a mesa") << "E" << "3, 1, 2, 9, 10" << int(sqReservado) << qint64(-1);
    QTest::newRow("finalizada") << "F" << "3, 1, 2, 9, 10" << int(sqReservado) << qint64(-1);
  }
  void situacaoDaVenda()
  {
    QFETCH(QString, status);
    QFETCH(QString, ordem);
    QFETCH(int, situacao);
    QFETCH(qint64, idVenda);
    QVERIFY(Mesas(status, false));
    QVERIFY(fOutra.commit());
    const auto mesas = GerencialQmc::GetMesas(-1);
    QCOMPARE(Ids(*mesas), ordem);
    // Searched by id, because the position of table 2 differs between the rows.
    for (const auto &m : *mesas)
      if (m->Id() == 2) {
        QCOMPARE(int(m->Situacao()), situacao);
        QCOMPARE(m->IdVenda(), idVenda);
      }
    // The loader of a single order has to agree with the list about the same table.
    const auto uma = GerencialQmc::GetQmc(2, tpMesa);
    QCOMPARE(int(uma->Situacao()), situacao);
    QCOMPARE(uma->IdVenda(), idVenda);
  }

  // Two flavours of 4 slices at 5.00 and 6.00 make one pizza named after the size of 8 slices.
  void pizzaRefeitaDosSabores_data()
  {
    QTest::addColumn<bool>("comTamanho");
    QTest::addColumn<QString>("nome");
    QTest::newRow("tamanho de 8 fatias") << true << "PIZZA GRANDE";
    QTest::newRow("sem tamanho de 8 fatias") << false << "PIZZA 8 Fatias";
  }
  void pizzaRefeitaDosSabores()
  {
    QFETCH(bool, comTamanho);
    QFETCH(QString, nome);
    // A size of 6 slices, which must not give the pizza its name: the flavours add up to 4 + 4 =
    // 8. When no size has 8 slices, the name is made from the count itself.
    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (1, 'MEDIA', 6, 2)"_s));
    if (comTamanho)
      QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (2, 'GRANDE', 8, 3)"_s));
    QVERIFY(Qmc(fOutra, 4, 0) && Venda(fOutra, 200, 4, u"A"_s));
    // After the price come the pizza number, 0 for an ordinary item, and extra column values
    // separated by semicolons. Product 8 in the next row is an option, so it ends up inside this
    // item and not beside it.
    QVERIFY(ItemVenda(fOutra, 200, 1, 7, u"2"_s, u"6.5"_s, 0, u"vinculo = 1; tipo = 'S'"_s));
    QVERIFY(ItemVenda(fOutra, 200, 2, 8, u"1"_s, u"3"_s, 0, u"vinculo = 1"_s));
    // Rows 3 to 5 share pizza number 1 and are rebuilt as one item. In a flavour row the quantity
    // counts slices; row 5 is an option.
    QVERIFY(ItemVenda(fOutra, 200, 3, 20, u"4"_s, u"5"_s, 1, u"idTamanho = 2; vinculo = 2; obs = 'sem cebola'"_s));
    QVERIFY(ItemVenda(fOutra, 200, 4, 21, u"4"_s, u"6"_s, 1, u"idTamanho = 2; vinculo = 2"_s));
    QVERIFY(ItemVenda(fOutra, 200, 5, 22, u"1"_s, u"8"_s, 1, u"idTamanho = 2; vinculo = 2"_s));
    QVERIFY(fOutra.commit());

    const auto mesa = GerencialQmc::GetQmc(4, tpMesa);
    const TListaItensDto &itens = mesa->Itens();
    QCOMPARE(itens.Count(), qsizetype(2));
    const TItemDto &refri = *itens.GetObject(0);
    QCOMPARE(refri.Ordem(), 1);
    QCOMPARE(refri.Nome(), u"Refrigerante"_s);
    QCOMPARE(TextoGerencial(refri.Quantidade()), u"2"_s);
    QCOMPARE(int(refri.Tipo()), int(tgServico));
    QCOMPARE(refri.IdQmc(), 4);
    QCOMPARE(refri.Opcionais().Count(), qsizetype(1));
    QCOMPARE(refri.Opcionais().GetObject(0)->Nome(), u"Bacon"_s);
    QVERIFY(refri.Opcionais().GetObject(0)->Checked());
    const TItemDto &pizza = *itens.GetObject(1);
    // The order number counts rebuilt items and not stored rows: five rows give items 1 and 2.
    QCOMPARE(pizza.Ordem(), 2);
    QCOMPARE(pizza.Nome(), nome);
    // 4 slices at 5.00 plus 4 slices at 6.00 is 20 + 24 = 44 for one pizza.
    QCOMPARE(TextoGerencial(pizza.ValorUn()), u"44"_s);
    QCOMPARE(TextoGerencial(pizza.Quantidade()), u"1"_s);
    QCOMPARE(pizza.IdPizza(), 1);
    // The note stored on the first flavour row becomes the note of the whole pizza.
    QCOMPARE(pizza.Obs(), u"sem cebola"_s);
    QCOMPARE(pizza.Sabores().Count(), qsizetype(2));
    QCOMPARE(pizza.Sabores().GetObject(0)->QtdeFatias(), 4);
    QCOMPARE(TextoGerencial(pizza.Sabores().GetObject(1)->Valor()), u"6"_s);
    // the option row inside the pizza belongs to the flavour before it
    QCOMPARE(pizza.Sabores().GetObject(0)->Opcionais().Count(), qsizetype(0));
    QCOMPARE(pizza.Sabores().GetObject(1)->Opcionais().GetObject(0)->Nome(), u"Borda"_s);
    // 13 + 3 (option) + 44 + 8 (flavour option)
    QCOMPARE(TextoGerencial(mesa->GetSubTotal(true)), u"68"_s);
    QCOMPARE(GerencialQmc::GetMaxVinculo(200), int16_t(2));
  }

  // Items of a table and of the tables attached to it in one list, by sale and item number; an
  // option row with no item before it has no owner and is left out.
  void itensDaMesaEDasAnexadas()
  {
    QVERIFY(Mesas(u"A"_s, true));
    // Item 2 is inserted before item 1, so insertion order alone would not give the expected list.
    QVERIFY(ItemVenda(fOutra, 100, 2, 7, u"1"_s, u"5"_s, 0, u"tipo = 'X'"_s));
    QVERIFY(ItemVenda(fOutra, 100, 1, 7, u"1"_s, u"4"_s, 0, u"tipo = 'P'; vDesconto = 0.5; cancelado = 'S'"_s));
    QVERIFY(ItemVenda(fOutra, 101, 1, 8, u"1"_s, u"3"_s));
    QVERIFY(ItemVenda(fOutra, 101, 2, 21, u"2"_s, u"9"_s, 0, u"idVendaOrigem = 55; transferido = 'S'"_s));
    QVERIFY(fOutra.commit());

    const auto dois = GerencialQmc::GetQmc(2, tpMesa);
    const auto itens = GerencialQmc::GetItensQmc(*dois);
    QCOMPARE(itens->Count(), qsizetype(3));
    QStringList linhas;
    for (const auto &i : *itens)
      linhas << u"%1:%2:%3:%4"_s.arg(i->Ordem()).arg(i->IdVenda()).arg(i->IdItem()).arg(i->IdQmc());
    QCOMPARE(linhas.join(u' '), u"1:100:1:2 2:100:2:2 3:101:2:3"_s);
    QVERIFY(itens->GetObject(0)->Cancelado());
    QCOMPARE(TextoGerencial(itens->GetObject(0)->ValDesconto()), u"0.5"_s);
    // a letter outside the list of kinds reads as a product
    QCOMPARE(int(itens->GetObject(1)->Tipo()), int(tgProduto));
    QCOMPARE(itens->GetObject(2)->IdVendaOrigem(), int64_t(55));
    QVERIFY(itens->GetObject(2)->Transferido());
    // the option row that starts sale 101 belongs to no item of sale 100 either
    QCOMPARE(itens->GetObject(1)->Opcionais().Count(), qsizetype(0));
    QCOMPARE(itens->GetObject(2)->Opcionais().Count(), qsizetype(0));

    // the list load gives the base the same items as the single loader
    const auto mesas = GerencialQmc::GetMesas(-1);
    QCOMPARE(mesas->GetObject(0)->Itens().Count(), qsizetype(3));
    // The attached table lists only its own item, although the base shows it too.
    QCOMPARE(mesas->GetObject(1)->Itens().Count(), qsizetype(1));
    // 5 + 2 x 9 = 23: neither the cancelled item of 4.00 nor the option without an owner is
    // counted.
    QCOMPARE(TextoGerencial(mesas->GetObject(0)->GetSubTotal(true)), u"23"_s);
  }

  void pagamentosAntecipados()
  {
    QVERIFY(Mesas(u"A"_s, true));
    // Rows 1 and 2 are the advance payments. Row 3 has tipo "D" and row 4 has origin "MOV"; their
    // amounts of 99 and 77 would stand out in a total that let them in.
    QVERIFY(Executar(fOutra,
                     u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor, dtLancamento,"
                     " codContasCaixa) VALUES (1, 'VEN', 100, 'C', 'C', 'DI', 10.00, '2026-03-01 20:00:00', NULL),"
                     " (2, 'VEN', 101, 'C', 'A', 'DI', 5.00, '2026-03-01 20:05:00', NULL),"
                     " (3, 'VEN', 100, 'D', 'A', 'DI', 99.00, '2026-03-01 20:05:00', NULL),"
                     " (4, 'MOV', 100, 'C', 'A', 'DI', 77.00, '2026-03-01 20:05:00', NULL)"_s));
    QVERIFY(fOutra.commit());

    // one order alone: its own sale only, a cancelled receivable included
    const auto dois = GerencialQmc::GetQmc(2, tpMesa);
    QCOMPARE(dois->LstPgtoAntecipado().Count(), qsizetype(1));
    const auto &pg = *dois->LstPgtoAntecipado().GetObject(0);
    QCOMPARE(pg.IdConta(), int64_t(1));
    QCOMPARE(pg.Forma(), u"[DI] Dinheiro"_s);
    QCOMPARE(TextoGerencial(pg.Valor()), u"10"_s);
    QCOMPARE(pg.Lancamento(), QDateTime(QDate(2026, 3, 1), QTime(20, 0)));
    // in the list the base also shows its attached order's payments
    const auto mesas = GerencialQmc::GetMesas(-1);
    // 10.00 from sale 100 plus 5.00 from sale 101; the attached table alone shows its 5.00.
    QCOMPARE(TextoGerencial(mesas->GetObject(0)->GetTotalAntecipado()), u"15"_s);
    QCOMPARE(TextoGerencial(mesas->GetObject(1)->GetTotalAntecipado()), u"5"_s);
  }

  void erros_data()
  {
    // The index into the casos array of the test below, so both lists must keep the same order.
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("vínculo sem venda") << 0 << "TGerencialQmc.GetMaxVinculo: Informe o QMC base.";
    QTest::newRow("mesa sem id") << 1 << "GerencialQmc.GetQmc: Informe uma id válida.";
    QTest::newRow("quarto") << 2 << "GerencialQmc.GetQmc: Tipo de QMC inválido: Quarto.";
    QTest::newRow("mesa inexistente") << 3 << "GerencialQmc.GetQmc: QMC 999 não encontrado.";
    QTest::newRow("itens de um pedido sem id") << 4 << "GerencialQmc.GetItensQmc: Informe uma id válida.";
    // Two prefixes, because the error starts in GetItensQmc and GetMesas puts its own name in
    // front when passing it on.
    QTest::newRow("mesa de número 0 na lista")
        << 5 << "GerencialQmc.GetMesas: GerencialQmc.GetItensQmc: Informe uma id válida.";
    QTest::newRow("sem conector") << 6 << "GerencialQmc.GetMesas: Informe um conector.";
  }
  void erros()
  {
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    QVERIFY(Mesas(u"A"_s, false));
    // a row with key 0, as a restore may leave one
    QVERIFY(Executar(fOutra, u"SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"_s));
    // NO_AUTO_VALUE_ON_ZERO, set just above, makes MySQL store the 0 instead of generating a
    // number. The open sale on this table is what leads the list load to ask for the items of
    // order 0.
    QVERIFY(Qmc(fOutra, 0, 0) && Venda(fOutra, 105, 0, u"A"_s));
    QVERIFY(fOutra.commit());
    const std::function<void()> casos[] = {
        [] { GerencialQmc::GetMaxVinculo(0); },
        [] { GerencialQmc::GetQmc(0, tpMesa); },
        [] { GerencialQmc::GetQmc(1, tpQuarto); },
        [] { GerencialQmc::GetQmc(999, tpMesa); },
        [&] { GerencialQmc::GetItensQmc(TMesaDto(fCon)); },
        [] { GerencialQmc::GetMesas(-1); },
        [] {
          // Emptied directly, because SetConnector refuses an invalid connection, as the check
          // further down shows.
          qmc::ConexaoDaClasse() = QSqlDatabase();
          GerencialQmc::GetMesas(-1);
        },
    };
    QCOMPARE(Erro(casos[caso]), mensagem);
    // an absent connection is refused and the one set stays
    GerencialQmc::SetConnector(fCon);
    QCOMPARE(Erro([] { GerencialQmc::SetConnector(QSqlDatabase()); }), u"Informe um conector."_s);
    QCOMPARE(GerencialQmc::Connector().connectionName(), fCon.connectionName());
  }

  void consultasPequenas()
  {
    // Sale 100 is finalised, so sale 102 below is the only open one; once it is closed too,
    // GetQMCEmAberto turns false.
    QVERIFY(Mesas(u"F"_s, false));
    QVERIFY(Venda(fOutra, 102, 1, u"A"_s));
    QVERIFY(ItemVenda(fOutra, 102, 1, 7, u"1"_s, u"4"_s, 0, u"vinculo = 3"_s));
    QVERIFY(ItemVenda(fOutra, 102, 2, 8, u"1"_s, u"4"_s, 0, u"vinculo = 7"_s));
    // Inserted in reverse, so the expected order, BROTO and then GRANDE, is not the order of
    // insertion.
    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES"
                             " (2, 'GRANDE', 8, 3), (1, 'BROTO', 4, 1)"_s));
    // Four products have a price for size 2, but only 20 and 21 are expected as flavours. The 4
    // for product 20 belongs to size 1 and must not show up in the list for size 2.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES"
                             " (21, 2, 6.25), (20, 2, 5.5), (22, 2, 1), (23, 2, 9), (20, 1, 4)"_s));
    QVERIFY(fOutra.commit());
    // The highest vinculo of the sale, here 7 out of 3 and 7; a sale without items gives 0.
    QCOMPARE(GerencialQmc::GetMaxVinculo(102), int16_t(7));
    QCOMPARE(GerencialQmc::GetMaxVinculo(100), int16_t(0));
    QVERIFY(GerencialQmc::HasQMC(tpMesa));
    QVERIFY(!GerencialQmc::HasQMC(tpQuarto));
    QVERIFY(GerencialQmc::GetQMCEmAberto());
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 102"_s));
    QVERIFY(fOutra.commit());
    QVERIFY(!GerencialQmc::GetQMCEmAberto());

    const auto tamanhos = GerencialQmc::GetTamanhos();
    QCOMPARE(tamanhos->Count(), qsizetype(2));
    QCOMPARE(tamanhos->GetObject(0)->Nome(), u"BROTO"_s);
    QCOMPARE(tamanhos->GetObject(1)->QtdeFatias(), 8);
    QCOMPARE(tamanhos->GetObject(1)->QtdeSabores(), 3);
    // options and inactive products are not flavours
    const auto sabores = GerencialQmc::GetSabores(2);
    QCOMPARE(sabores->Count(), qsizetype(2));
    QCOMPARE(sabores->GetObject(0)->ID(), int64_t(20));
    QCOMPARE(sabores->GetObject(1)->Nome(), u"Mussarela"_s);
    QCOMPARE(TextoGerencial(sabores->GetObject(1)->Valor()), u"6.25"_s);
    // The slice count is 0 here, whereas a flavour rebuilt from an order's rows carries the slices
    // sold.
    QCOMPARE(sabores->GetObject(1)->QtdeFatias(), 0);
  }

  // A load outside any unit of work ends its read (no snapshot or table lock outlives it) and
  // sees another station's commit on the next load; inside a unit it joins it and commits nothing.
  void leituraEncerradaOuUnidadeDeTrabalho()
  {
    QVERIFY(Mesas(u"A"_s, false));
    QVERIFY(fOutra.commit());
    // This load sees sale 100 open. If its snapshot lived on, the load after the UPDATE would
    // still show it that way.
    QCOMPARE(GerencialQmc::GetMesas(-1)->GetObject(0)->Id(), 2);
    // Limits the wait for a table lock to one second, so a lock left behind fails the test quickly
    // instead of holding it up.
    QVERIFY(Executar(fOutra, u"SET SESSION lock_wait_timeout = 1"_s));
    // MySQL grants this only when no open transaction still holds a metadata lock on qmc, so
    // success shows that the load ended its read.
    QVERIFY(Executar(fOutra, u"LOCK TABLES qmc WRITE"_s));
    QVERIFY(Executar(fOutra, u"UNLOCK TABLES"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 100"_s));
    QVERIFY(fOutra.commit());
    // With sale 100 closed, the first entry is table 3, as in situacaoDaVenda, and it no longer
    // reads as attached.
    QCOMPARE(int(GerencialQmc::GetMesas(-1)->GetObject(0)->Situacao()), int(sqReservado));

    {
      TTransacao t(fCon);
      // Written on fCon and not committed: the load below can find sale 110 only by running in
      // this same unit.
      QVERIFY(Venda(fCon, 110, 9, u"A"_s));
      const auto mesas = GerencialQmc::GetMesas(9);
      QCOMPARE(mesas->GetObject(0)->IdVenda(), int64_t(110));
      // the unit is still open: its table lock holds
      QSqlQuery lock(fOutra);
      // Here the refusal is the expected result; it comes after the one-second limit set above.
      QVERIFY(!lock.exec(u"LOCK TABLES qmc WRITE"_s));
    }
    // the guard rolled the unit back: the loader committed nothing
    QCOMPARE(Valor(fOutra, u"SELECT COUNT(*) FROM vendas WHERE idVenda = 110"_s).toInt(), 0);
    // Ends the read that Valor has just opened on this connection.
    fOutra.rollback();
  }

  void conexaoPerdidaNoCarregamento()
  {
    QVERIFY(Mesas(u"A"_s, false));
    QVERIFY(fOutra.commit());
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    // Ends the transaction opened by reading the session number, so the killed session has no unit
    // of work in progress.
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    try {
      GerencialQmc::GetMesas(-1);
      QFAIL("carregou numa sessão perdida");
    } catch (const EConexaoPerdida &e) {
      // The prefix shows that the loader passes on the lost connection under its own name and
      // keeps the exception's type, which callers need in order to tell it from other errors.
      QVERIFY2(e.Message().startsWith(u"GerencialQmc.GetMesas: "_s), qPrintable(e.Message()));
    }
    // the session was reopened: the load can be done again
    QCOMPARE(GerencialQmc::GetMesas(-1)->Count(), qsizetype(5));
  }
};

VZ_TEST(TestGerencialQmc)

#include "tst_GerencialQmc.moc"

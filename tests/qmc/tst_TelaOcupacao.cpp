/*
 * Exercises the occupation map form against a test database, from its tab captions down to the
 * lifetime of the order objects it loads. Before each test, Fixture rebuilds tables and deliveries
 * through the second connection fOutra and the clock is set to 21:35, so counts, totals and
 * elapsed times are known. A test then opens the form, sends keys or clicks, and compares tiles,
 * detail panel and actions. Changes made through fOutra are committed, then picked up by opening
 * the form or by F5. Tab indexes are 0 for tables, 1 for cards and 2 for deliveries.
 */
#include "ApoioTelasOcupacao.h"
#include "core/Clock.h"
#include "foundation/DireitosTela.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Resident memory of the process in kB.
long MemoriaResidente()
{
  // Linux's text report on the running process. The result is -1 when it cannot be opened or has
  // no VmRSS line.
  QFile f(u"/proc/self/status"_s);
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  // A line such as "VmRSS:   5120 kB" loses its six-character label, is trimmed and split at the
  // blanks, which leaves 5120.
  for (const QByteArray &linha : f.readAll().split('\n'))
    if (linha.startsWith("VmRSS:"))
      return linha.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

} // namespace

// The occupation map on a database: tabs by the order places that exist, captions, keys, the
// delivery kind filter, the actions offered, the detail panel, a second station's changes, and the
// lifetime of the orders the map hands out.
class TestTelaOcupacao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra; // another station

  // Tables 1 to 4 (1 open, 2 in bill check, 3 and 4 free), delivery slot 60 and the deliveries
  // 301 open, 302 a web order waiting, 303 out for delivery.
  bool Fixture()
  {
    // The last argument of Qmc is the kind of place: 0 table, 1 card, 3 delivery. The chain stops
    // at the first failure, so a true result means that the rows were stored and committed. Table
    // 2 gets a single item, and a cancelled one, which detalheDaMesa relies on.
    bool ok = Limpar(fOutra) && Qmc(fOutra, 1, 0) && Qmc(fOutra, 2, 0) && Qmc(fOutra, 3, 0) && Qmc(fOutra, 4, 0) &&
              Venda(fOutra, 201, 1, u"A"_s) && ItemVenda(fOutra, 201, 1, 7, u"2"_s, u"4.5"_s) &&
              Venda(fOutra, 202, 2, u"V"_s) && ItemVenda(fOutra, 202, 1, 7, u"1"_s, u"4.5"_s, 0, u"cancelado = 'S'"_s) &&
              Qmc(fOutra, 60, 3) && Executar(fOutra, u"SET @Delivery = 0"_s);
    const QList<QPair<int, QString>> vendas{{301, u"A"_s}, {302, u"P"_s}, {303, u"E"_s}};
    for (const auto &[id, status] : vendas) {
      // Both places of %1 take id - 300, so sale 301 gets daily number 1 and cell phone
      // 41999900001.
      QString extra = u"seqDelivery = %1; tpDelivery = 2; idEntregador = 32; idRota = 5; cel = '4199990000%1';"
                      " logradouro = 'Rua XV'; numero = '10'; bairro = 'Centro'"_s.arg(id - 300);
      if (id == 302)
        extra += u"; tpDeliveryWeb = 1; correlationId = 'w-1'"_s;
      ok = ok && Venda(fOutra, id, 60, status, extra) && ItemVenda(fOutra, id, 1, 7, u"1"_s, u"4"_s);
    }
    // A failure in the loop leaves ok false, which skips the remaining rows and the commit.
    return ok && Executar(fOutra, u"SET @Delivery = NULL"_s) && fOutra.commit();
  }

  // Opening the form loads the data, so a test that wants other rows from the start changes them
  // before this call.
  TfrmOcupacao *Abrir()
  {
    auto *f = qobject_cast<TfrmOcupacao *>(fTelas.Mdi().CriaForm<TfrmOcupacao>());
    ApoioTelas::Processar();
    return f;
  }
  // Focus decides which widget handles the key, so the tests pass the grid of the current tab or,
  // for Escape, the detail memo.
  static void Tecla(QWidget *w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
  {
    w->setFocus();
    QTest::keyClick(w, Qt::Key(tecla), mod);
    ApoioTelas::Processar();
  }
  // Reads column 0 in row order, so a comparison checks the order of the tiles as well as their
  // presence. For deliveries this text is the daily number, while the tile's Codigo is the sale
  // code: 1 against 301.
  static QStringList Codigos(TfrmOcupacao *f, int aba)
  {
    QStringList r;
    QAbstractItemModel *m = f->Grade(aba)->model();
    for (int i = 0; i < m->rowCount(); ++i)
      r << m->index(i, 0).data().toString();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(AbrirTelasComOutra(fDb, fTelas, fOutra));
  }
  void cleanupTestCase() { FecharTelasComOutra(fTelas, fOutra); }
  void init()
  {
    // The sales show 19:30 as their opening time, so at 21:35 they are 2 hours and 5 minutes old.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(21, 35)));
    QVERIFY(Fixture());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    // Lifts the block that direitosDesabilitamSemEsconder installs, so that it cannot disable
    // actions in the test after it.
    DefinirComponentesBloqueados({});
    DialogosRoteiro::Desinstalar();
  }

  void abasELegendas()
  {
    TfrmOcupacao *f = Abrir();
    QVERIFY(f);
    QVERIFY(f->PageControl1->isTabVisible(0));
    QVERIFY(!f->PageControl1->isTabVisible(1)); // no cards
    QVERIFY(f->PageControl1->isTabVisible(2));
    QVERIFY(f->btnFecharDelivery->isVisibleTo(f));
    // Tables 1 and 2 count as occupied, so being in bill check does not free a table.
    QCOMPARE(f->PageControl1->tabText(0), u"Mesas (Ocupadas: 2 Total: 4)"_s);
    QCOMPARE(Codigos(f, 0), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QVERIFY(f->bAtualizarQmc);
    fTelas.Foto(u"ocupacao_mesas"_s);

    // Key 3 reaches index 2 although the cards tab is hidden: the digit follows the tab's fixed
    // place, not its position among the visible ones.
    Tecla(f->dbcgMesas, Qt::Key_3);
    QCOMPARE(f->PageControl1->currentIndex(), 2);
    // 301 is open, 302 waits and 303 is out for delivery: one of each, three in total.
    QCOMPARE(f->PageControl1->tabText(2), u"Deliverys (Aberto: 1 Pendente: 1 Entregar: 1 Total: 3)"_s);
    // Under "Entregar": the new-delivery tile and what is not a waiting web order.
    QCOMPARE(Codigos(f, 2), QStringList({u"N.Delivery"_s, u"1"_s, u"3"_s}));
    fTelas.Foto(u"ocupacao_deliverys"_s);

    // Without waiting web orders the caption leaves " Pendente: " out.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 302"_s) && fOutra.commit());
    Tecla(f->dbcgDeliverys, Qt::Key_F5);
    QCOMPARE(f->PageControl1->tabText(2), u"Deliverys (Aberto: 2 Entregar: 1 Total: 3)"_s);
  }

  void semDeliverysSemBotaoFechar()
  {
    // Items are deleted before their sales, and the delivery place after both, so no row is left
    // pointing at a deleted one. Card 10, which has no sale, gives the second tab something to
    // show.
    QVERIFY(Executar(fOutra, u"DELETE FROM itens_vendas WHERE idVenda > 300"_s) &&
            Executar(fOutra, u"DELETE FROM vendas WHERE idVenda > 300"_s) &&
            Executar(fOutra, u"DELETE FROM qmc WHERE tipo = 3"_s) && Qmc(fOutra, 10, 1) && fOutra.commit());
    TfrmOcupacao *f = Abrir();
    QVERIFY(!f->PageControl1->isTabVisible(2));
    QVERIFY(!f->btnFecharDelivery->isVisibleTo(f));
    QVERIFY(f->PageControl1->isTabVisible(1));
    Tecla(f->dbcgMesas, Qt::Key_2);
    QCOMPARE(f->PageControl1->currentIndex(), 1);
    QCOMPARE(f->PageControl1->tabText(1), u"Cartão (Ocupadas: 0 Total: 1)"_s);
    fTelas.Foto(u"ocupacao_cartoes"_s);
    // The last card gone: the tab disappears at the next reload, the tables tab stays.
    QVERIFY(Executar(fOutra, u"DELETE FROM qmc WHERE tipo = 1"_s) && fOutra.commit());
    // The tab that disappears is the current one, so the form has to fall back to another: index 1
    // becomes 0.
    Tecla(f->dbcgCartoes, Qt::Key_F5);
    QVERIFY(!f->PageControl1->isTabVisible(1));
    QCOMPARE(f->PageControl1->currentIndex(), 0);
  }

  void teclasDasAbas()
  {
    TfrmOcupacao *f = Abrir();
    Tecla(f->dbcgMesas, Qt::Key_4); // there is no fourth tab
    QCOMPARE(f->PageControl1->currentIndex(), 0);
    Tecla(f->dbcgMesas, Qt::Key_2, Qt::KeypadModifier); // no cards: the next visible tab
    QCOMPARE(f->PageControl1->currentIndex(), 2);
    Tecla(f->dbcgDeliverys, Qt::Key_1);
    QCOMPARE(f->PageControl1->currentIndex(), 0);
    // QPointer turns null when its object is destroyed, so the last check shows that Escape
    // destroyed the form rather than hid it, even with the focus in the detail memo.
    QPointer<TfrmOcupacao> vigia(f);
    Tecla(f->DetalheMesas.memo, Qt::Key_Escape);
    QVERIFY(!vigia);
  }

  void buscar()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Abrir();
    // The answer is prepared before the key is sent, because the question comes up while the key
    // is being handled.
    op->Responder(u"9"_s);
    Tecla(f->dbcgMesas, Qt::Key_F3);
    QCOMPARE(op->Ultima().texto, u"Mesa não encontrado."_s);
    QCOMPARE(op->Ultima().titulo, u"Ocupação"_s);
    QCOMPARE(op->Ultima().estilo, 64);
    op->Responder(u"3"_s);
    Tecla(f->dbcgMesas, Qt::Key_0);
    QCOMPARE(f->LadrilhoAtual()->Codigo, u"3"_s);
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"3"_s);
    // The search brought the detail up to date at once, so no refresh is pending, unlike after an
    // arrow key.
    QVERIFY(!f->bAtualizarQmc);
    // Deliveries: by sale code, then cell phone, then daily number.
    Tecla(f->dbcgMesas, Qt::Key_3);
    // These ten digits are the beginning shared by the three cell phones in the fixture,
    // 41999900001 for sale 301. The search is expected to land on 301.
    op->Responder(u"4199990000"_s);
    Tecla(f->dbcgDeliverys, Qt::Key_F3);
    QCOMPARE(f->LadrilhoAtual()->Codigo, u"301"_s);
    // No sale has the code 3, so this is the daily number of 303.
    op->Responder(u"3"_s);
    Tecla(f->dbcgDeliverys, Qt::Key_0);
    QCOMPARE(f->LadrilhoAtual()->Codigo, u"303"_s);
  }

  void filtroDeTipoDelivery()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Abrir();
    Tecla(f->dbcgMesas, Qt::Key_3);
    // Watches the action itself, so selling is counted whichever click or key led to it.
    QSignalSpy vender(f->Acao(u"actVenderDelivery"_s), &QAction::triggered);
    // The fixture's deliveries have tpDelivery 2, so the filters 0 (key C) and 1 (key P) leave
    // just the new-delivery tile.
    Tecla(f->dbcgDeliverys, Qt::Key_C);
    QCOMPARE(f->TipoDelivery, 0);
    QVERIFY(f->sbComerAqui->isChecked());
    QCOMPARE(Codigos(f, 2), QStringList({u"N.Delivery"_s}));
    // On the new-delivery tile only selling is offered.
    QVERIFY(f->Acao(u"actVenderDelivery"_s)->isEnabled());
    QVERIFY(!f->Acao(u"actFinalizarDelivery"_s)->isEnabled());
    QVERIFY(!f->Acao(u"actReimprimirDelivery"_s)->isEnabled());
    QCOMPARE(f->Modelo(2)->Ladrilho(0).Valor, Currency());
    Tecla(f->dbcgDeliverys, Qt::Key_P);
    QCOMPARE(f->TipoDelivery, 1);
    QCOMPARE(Codigos(f, 2), QStringList({u"N.Delivery"_s}));
    Tecla(f->dbcgDeliverys, Qt::Key_E);
    QCOMPARE(Codigos(f, 2), QStringList({u"N.Delivery"_s, u"1"_s, u"3"_s}));

    Tecla(f->dbcgDeliverys, Qt::Key_D);
    // 302 also has tpDelivery 2, but as a waiting web order it is listed here and not under E. The
    // new-delivery tile is absent from this filter, so 302 is row 0.
    QCOMPARE(f->TipoDelivery, 3);
    QCOMPARE(Codigos(f, 2), QStringList({u"2"_s}));
    // The sell and cancel buttons are reused for web orders under other captions, so these
    // pointers still serve for the checks after the filter changes back.
    auto *aceitar = f->findChild<QToolButton *>(u"sbVenderDelivery"_s);
    auto *recusar = f->findChild<QToolButton *>(u"sbCancelarDelivery"_s);
    QCOMPARE(aceitar->text(), u"Aceitar Pedido"_s);
    QCOMPARE(recusar->text(), u"Recusar Pedido"_s);
    QVERIFY(aceitar->isEnabled() && recusar->isEnabled());
    QVERIFY(!f->findChild<QToolButton *>(u"sbFinalizarDelivery"_s)->isVisibleTo(f));
    QCOMPARE(f->ItensDeliverys().at(0)->text(), u"&1 Aceitar Pedido"_s);
    fTelas.Foto(u"ocupacao_delivery_web"_s);
    // A double click does not sell a waiting web order.
    const QRect r = f->dbcgDeliverys->visualRect(f->dbcgDeliverys->model()->index(0, 0));
    // Both events are needed: without the press, the view would not take the second one as a
    // double click, and the zero count would prove nothing.
    QTest::mouseClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {}, r.center());
    ApoioTelas::Processar();
    QCOMPARE(vender.count(), 0);

    // None waiting: both web buttons off. The filter survives the reload.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 302"_s) && fOutra.commit());
    Tecla(f->dbcgDeliverys, Qt::Key_F5);
    QCOMPARE(f->TipoDelivery, 3);
    QCOMPARE(f->dbcgDeliverys->model()->rowCount(), 0);
    QVERIFY(!aceitar->isEnabled() && !recusar->isEnabled());

    // Back to deliver: a double click sells.
    Tecla(f->dbcgDeliverys, Qt::Key_E);
    QCOMPARE(aceitar->text(), u"Vender"_s);
    // Row 1 this time, because the new-delivery tile is back in row 0 and sale 301 follows it.
    const QRect r2 = f->dbcgDeliverys->visualRect(f->dbcgDeliverys->model()->index(1, 0));
    QTest::mouseClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {}, r2.center());
    QTest::mouseDClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {}, r2.center());
    ApoioTelas::Processar();
    QCOMPARE(vender.count(), 1);
  }

  void tempoDasEntregas()
  {
    TfrmOcupacao *f = Abrir();
    Tecla(f->dbcgMesas, Qt::Key_3);
    // Row 2 is delivery 303, after the new-delivery tile and 301; 302 is filtered out.
    QCOMPARE(f->Modelo(2)->Ladrilho(2).Tempo, u"TEMPO:02:05"_s);
    // From 1 March 19:30 to 6 March 00:30 is 4 days and 5 hours, 4 x 24 + 5 = 101: the hours run
    // on past 24 and may take a third digit. F5 is what computes the text again.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 6), QTime(0, 30)));
    Tecla(f->dbcgDeliverys, Qt::Key_F5);
    QCOMPARE(f->Modelo(2)->Ladrilho(2).Tempo, u"TEMPO:101:00"_s);
  }

  void cliqueDireitoESetas()
  {
    TfrmOcupacao *f = Abrir();
    TGradeOcupacao *g = f->dbcgMesas;
    const QRect terceira = g->visualRect(g->model()->index(2, 0));
    // The event goes straight to the viewport, with the point in local and in screen coordinates.
    // The checks below run while the menu is still open, so the form must show it without blocking
    // until it closes.
    QContextMenuEvent e(QContextMenuEvent::Mouse, terceira.center(), g->viewport()->mapToGlobal(terceira.center()));
    QCoreApplication::sendEvent(g->viewport(), &e);
    // The tile under the pointer was made current before the menu opened with its first item lit.
    QCOMPARE(g->currentIndex().row(), 2);
    QVERIFY(f->pmMesas->isVisible());
    QCOMPARE(f->pmMesas->activeAction(), f->pmMesas->actions().first());
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"3"_s);
    f->pmMesas->hide();
    ApoioTelas::Processar();

    g->setFocus();
    // An arrow key moves the current tile at once but leaves the detail behind. Until timerResumo
    // fires, the panel still shows table 3 and bAtualizarQmc stays true.
    QTest::keyPress(g, Qt::Key_Left);
    QTest::keyRelease(g, Qt::Key_Left);
    ApoioTelas::Processar();
    QCOMPARE(g->currentIndex().row(), 1);
    QVERIFY(f->bAtualizarQmc);
    QVERIFY(f->timerResumo->isActive());
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"3"_s);
    QCOMPARE(f->timerResumo->interval(), 1000);
    // Qt calls slots in the order of connection, so this spy, connected after the form was built,
    // is notified after the form's own slot.
    QSignalSpy resumo(f->timerResumo, &QTimer::timeout);
    QVERIFY(resumo.wait(5000)); // a second later
    ApoioTelas::Processar();
    QVERIFY(!f->timerResumo->isActive());
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"2"_s);
    QVERIFY(!f->bAtualizarQmc);
    // Once the detail is fresh, the inactivity timer is the one running. Its tick sets
    // bAtualizarQmc again and the timer goes on, ready for the next tick.
    QVERIFY(f->timerInatividade->isActive());
    QCOMPARE(f->timerInatividade->interval(), 30000);
    // The idle tick, brought forward.
    f->timerInatividade->setInterval(1);
    QSignalSpy inativo(f->timerInatividade, &QTimer::timeout);
    QVERIFY(inativo.wait(5000));
    QVERIFY(f->bAtualizarQmc);
    QVERIFY(f->timerInatividade->isActive());
    // Back to the normal 30 seconds, so that ticks every millisecond do not interfere with the
    // steps below.
    f->timerInatividade->setInterval(30000);

    // Enter opens the menu at the current tile.
    f->pmMesas->hide();
    Tecla(g, Qt::Key_Return);
    QVERIFY(f->pmMesas->isVisible());
    f->pmMesas->hide();
  }

  void outraEstacaoApareceNoF5()
  {
    QSqlDatabase &sessao = fTelas.DM().FDConnection();
    // Ends whatever transaction the session had, so that the checks for an open one below concern
    // what the form itself did.
    sessao.rollback();
    TfrmOcupacao *f = Abrir();
    QCOMPARE(f->Modelo(0)->Ladrilho(2).Codigo, u"3"_s);
    // Table 3 has no sale yet, and a free table carries sqReservado here. Sale 210 turns it into
    // sqOcupado and raises the occupied count from 2 to 3.
    QCOMPARE(f->Modelo(0)->Ladrilho(2).Situacao, int(sqReservado));
    QVERIFY(Venda(fOutra, 210, 3, u"A"_s) && ItemVenda(fOutra, 210, 1, 7, u"1"_s, u"4.5"_s) && fOutra.commit());
    Tecla(f->dbcgMesas, Qt::Key_F5);
    QCOMPARE(f->PageControl1->tabText(0), u"Mesas (Ocupadas: 3 Total: 4)"_s);
    QCOMPARE(f->Modelo(0)->Ladrilho(2).Codigo, u"3"_s);
    QCOMPARE(f->Modelo(0)->Ladrilho(2).Situacao, int(sqOcupado));
    // The reload left nothing open on the session, nor does the detail's own refresh after it.
    QCOMPARE(TransacaoAberta(sessao), u"0"_s);
    // Starting the timer by hand at 1 ms provokes the detail refresh without moving to another
    // tile or waiting the full second.
    f->timerResumo->setInterval(1);
    f->timerResumo->start();
    QSignalSpy resumo(f->timerResumo, &QTimer::timeout);
    QVERIFY(resumo.wait(5000));
    f->timerResumo->setInterval(1000);
    // The reload kept the first tile current, so the panel stays on table 1 although it was table
    // 3 that changed.
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"1"_s);
    QCOMPARE(TransacaoAberta(sessao), u"0"_s);
  }

  void valorDoLadrilhoComTaxa()
  {
    // With the service fee charged the tile shows the total the detail shows.
    QVERIFY(Executar(fOutra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('VRZM', 'CalcularTaxaServico', '0')"_s) &&
            fOutra.commit());
    TfrmOcupacao *f = Abrir();
    // Two units at 4.50 make 9.00, and the fee of 0.90, 10 percent, brings it to 9.90.
    // GetTotal(true) includes the fee; GetTotal(false), used in a later test, gives 9.
    QCOMPARE(f->Modelo(0)->Ladrilho(0).Valor.ToString(), u"9.9"_s);
    QCOMPARE(f->QmcAtual()->GetTotal(true).ToString(), u"9.9"_s);
    QCOMPARE(f->DetalheMesas.lTaxaServico->text(), u"Taxa de Serviço +       0,90  "_s);
  }

  void detalheDaMesa()
  {
    TfrmOcupacao *f = Abrir();
    // The first tile is current on opening, so table 1 fills the panel without a click.
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"1"_s);
    QCOMPARE(f->DetalheMesas.lGarcom->text(), u"30 - Rui"_s);
    QCOMPARE(f->DetalheMesas.lCliente->text(), u"Ana"_s);
    QCOMPARE(f->DetalheMesas.lAbertura->text(), u"01/03/2026 19:30 PERMANÊNCIA: 02:05"_s);
    // The amount is padded with blanks to line up in its column, and the blanks are part of the
    // comparison.
    QCOMPARE(f->DetalheMesas.lSubTotal->text(), u"SubTotal                9,00  "_s);
    QVERIFY(f->DetalheMesas.l1Pessoa->text().startsWith(u"Total           "_s));
    QCOMPARE(f->DetalheMesas.memo->toPlainText().split(u'\n').first(), u"0001 7 - Refrigerante"_s);
    // The table in bill check: a cancelled item.
    QTest::mouseClick(f->dbcgMesas->viewport(), Qt::LeftButton, {},
                      f->dbcgMesas->visualRect(f->dbcgMesas->model()->index(1, 0)).center());
    ApoioTelas::Processar();
    // A click refreshes the detail at once, without the one-second wait that follows an arrow key.
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"2"_s);
    QVERIFY(f->DetalheMesas.memo->toPlainText().endsWith(u"CANCELADO"_s));
    // One action serves both directions: it reads Reabrir for a table in bill check and
    // Conferência for the free table below.
    QCOMPARE(f->Acao(u"actConferenciaMesa"_s)->text(), u"Reabrir"_s);
    // A free table: its code and zero totals only.
    QTest::mouseClick(f->dbcgMesas->viewport(), Qt::LeftButton, {},
                      f->dbcgMesas->visualRect(f->dbcgMesas->model()->index(3, 0)).center());
    ApoioTelas::Processar();
    QCOMPARE(f->DetalheMesas.lCodigo->text(), u"4"_s);
    QCOMPARE(f->DetalheMesas.lGarcom->text(), QString());
    QCOMPARE(f->DetalheMesas.lAbertura->text(), QString());
    QCOMPARE(f->DetalheMesas.lSubTotal->text(), u"SubTotal                0,00  "_s);
    QCOMPARE(f->Acao(u"actConferenciaMesa"_s)->text(), u"Conferência"_s);
  }

  void detalheDaEntrega()
  {
    TfrmOcupacao *f = Abrir();
    Tecla(f->dbcgMesas, Qt::Key_3);
    TDetalheDeliveryOcupacao &d = f->DetalheDelivery;
    // The new-delivery entry: no sale, empty labels.
    QCOMPARE(d.lDelivery->text(), QString());
    QCOMPARE(d.lCliente->text(), QString());
    // Row 1 is sale 301. The panel shows the sale code where the tile shows the daily number 1.
    QTest::mouseClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {},
                      f->dbcgDeliverys->visualRect(f->dbcgDeliverys->model()->index(1, 0)).center());
    ApoioTelas::Processar();
    QCOMPARE(d.lDelivery->text(), u"301"_s);
    QCOMPARE(d.lEndereco->text(), u"Rua XV, 10 - Centro"_s);
    QCOMPARE(d.lTelefone->text(), u"41999900001"_s);
    QCOMPARE(d.lRota->text(), u"Centro"_s);
    QCOMPARE(d.lEntregador->text(), u"Zé"_s);
    QVERIFY(d.lgDados->isVisibleTo(f));
    QVERIFY(d.liTaxaEntrega->isVisibleTo(f));
    QVERIFY(!d.liTipoDeliveryWeb->isVisibleTo(f)); // not a web order
    QCOMPARE(d.lleTaxaEntrega->text(), u"Taxa de Entrega +       7,50  "_s);
    QCOMPARE(d.lAbertura->text(), u"01/03/2026 19:30 TEMPO: 02:05"_s);
    QCOMPARE(f->Acao(u"actEntregarDelivery"_s)->isEnabled(), true);

    // Take away without discounts: no data group, no subtotal group.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET tpDelivery = 1, tel = '3333' WHERE idVenda = 301"_s) && fOutra.commit());
    // F5 loads the changed sale while the deliver filter is still on; P then switches to the
    // take-away filter, where 301 now belongs.
    Tecla(f->dbcgDeliverys, Qt::Key_F5);
    Tecla(f->dbcgDeliverys, Qt::Key_P);
    QCOMPARE(Codigos(f, 2), QStringList({u"N.Delivery"_s, u"1"_s}));
    QTest::mouseClick(f->dbcgDeliverys->viewport(), Qt::LeftButton, {},
                      f->dbcgDeliverys->visualRect(f->dbcgDeliverys->model()->index(1, 0)).center());
    ApoioTelas::Processar();
    QVERIFY(!d.lgDados->isVisibleTo(f));
    QVERIFY(!d.lgSubTotal->isVisibleTo(f));
    // The cell phone comes first, then tel; before the update the panel showed the cell phone
    // alone.
    QCOMPARE(d.lTelefone->text(), u"41999900001 / 3333"_s);
    // The sale is still open, but as a take-away it is not sent out, so the action is off.
    QCOMPARE(f->Acao(u"actEntregarDelivery"_s)->isEnabled(), false);
    fTelas.Foto(u"ocupacao_delivery_detalhe"_s);
  }

  void direitosDesabilitamSemEsconder()
  {
    // The function receives a form's name and returns the actions to block there; other forms get
    // an empty list. It is installed before Abrir, so that the form finds it while it is being
    // created.
    DefinirComponentesBloqueados([](const QString &form) {
      return form == QLatin1String("frmOcupacao") ? QStringList{u"actFinalizarDelivery"_s, u"actVenderMesa"_s}
                                                  : QStringList();
    });
    TfrmOcupacao *f = Abrir();
    QVERIFY(!f->AcessoDelivery.FinalizarDelivery);
    QVERIFY(f->AcessoDelivery.EntregarDelivery);
    auto *venderMesa = f->findChild<QToolButton *>(u"sbVenderMesa"_s);
    QVERIFY(!venderMesa->isEnabled());
    QVERIFY(venderMesa->isVisibleTo(f));
    Tecla(f->dbcgMesas, Qt::Key_3);
    // On the new-delivery tile this button is disabled in any case. Making sale 301 current lets
    // the disabled state be put down to the block.
    f->dbcgDeliverys->setCurrentIndex(f->dbcgDeliverys->model()->index(1, 0));
    auto *finalizar = f->findChild<QToolButton *>(u"sbFinalizarDelivery"_s);
    QVERIFY(!finalizar->isEnabled());
    QVERIFY(finalizar->isVisibleTo(f));
    // A neighbouring action that is not in the list stays usable, so the block works action by
    // action.
    QVERIFY(f->findChild<QToolButton *>(u"sbEntregarDelivery"_s)->isEnabled());
  }

  void pedidoDeUmDialogoSobreviveARecargas()
  {
    TfrmOcupacao *f = Abrir();
    // A dialog took the order of table 1.
    std::shared_ptr<TQmcDto> dialogo = f->Carregador().lstMesas()->Compartilhado(0);
    // The shared pointer returned here dies at the end of the statement, so the test itself keeps
    // no hold on table 4's order.
    std::weak_ptr<TQmcDto> substituido = f->Carregador().lstMesas()->Compartilhado(3);
    for (int i = 0; i < 20; ++i) {
      // The clicks after each reload walk through the four tables by i % 4, so the detail panel
      // has shown each of them and moved on before the checks.
      Tecla(f->dbcgMesas, Qt::Key_F5);
      QTest::mouseClick(f->dbcgMesas->viewport(), Qt::LeftButton, {},
                        f->dbcgMesas->visualRect(f->dbcgMesas->model()->index(i % 4, 0)).center());
    }
    // The held order still has the item and total it was loaded with: 2 x 4.50 = 9, without the
    // fee.
    QCOMPARE(dialogo->Codigo(), u"1"_s);
    QCOMPARE(dialogo->Itens().Count(), qsizetype(1));
    QCOMPARE(dialogo->GetTotal(false).ToString(), u"9"_s);
    // Comparing addresses works because dialogo keeps the old object alive, so the new one cannot
    // have been given the same address.
    QVERIFY(dialogo.get() != f->Carregador().lstMesas()->GetObject(0));
    // What no one holds is released by the reload that replaces it.
    QVERIFY(substituido.expired());
  }

  void memoriaEstavelEmMilRecargas()
  {
    TfrmOcupacao *f = Abrir();
    // The button is btnLocalizar, whatever the variable's name suggests. Its click has to reload
    // the orders for the loops below to measure anything.
    QPushButton *atualizar = f->btnLocalizar;
    // Warm-up: first-time allocations happen here, before the first reading, so that they do not
    // count as growth.
    for (int i = 0; i < 50; ++i)
      QTest::mouseClick(atualizar, Qt::LeftButton);
    const long antes = MemoriaResidente();
    std::weak_ptr<TQmcDto> primeiro = f->Carregador().lstMesas()->Compartilhado(0);
    for (int i = 0; i < 1000; ++i)
      QTest::mouseClick(atualizar, Qt::LeftButton);
    const long depois = MemoriaResidente();
    // Shows that the clicks did replace the orders; without this, a steady memory reading could
    // also mean that nothing was reloaded.
    QVERIFY(primeiro.expired());
    // 4096 kB over 1000 reloads allows about 4 kB each, so a steady loss above that per reload
    // fails the test.
    QVERIFY2(depois - antes < 4096, qPrintable(u"%1 kB a mais"_s.arg(depois - antes)));
  }
};
VZ_TEST(TestTelaOcupacao)

#include "tst_TelaOcupacao.moc"

/*
 * Runs the agenda form inside an MDI window on a test database and checks what its grids show and
 * what its keys and actions do. The data comes from a second connection, fOutra, which commits
 * pre-orders so that the form sees them as another station's work. The clock is fixed to a Monday
 * morning, which makes captions, columns and booking times exact. Requests to open a sale are
 * caught by an installed handler and gathered in fVendas, which the tests read instead of a sale
 * screen. Clock, data and handler must therefore be in place before Abrir creates the form.
 */
#include "ApoioQmc.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "payments/ControleCaixa.h"
#include "qmc/AgendaQmc.h"
#include "data/qmc/DtoQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/UfrmAgendaZelm.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Monday 2 March 2026, 10:00.
const QDate kSegundaTela(2026, 3, 2);

// Adds one pre-order on place 60, then moves it to the wanted day and time with an UPDATE. The
// steps are chained with &&, so the commit is reached only when the earlier ones succeeded.
// seqDelivery is the last two digits of the id: 541 gives 41.
bool EncomendaTela(QSqlDatabase &db, int id, const QDate &dia, const QString &hora, const QString &status,
                   const QString &cliente)
{
  // A user variable belongs to its connection, so it is set and cleared on the same one that does
  // the inserts.
  return Executar(db, u"SET @Delivery = 0"_s) &&
         Venda(db, id, 60, status, u"seqDelivery = %1; tpDelivery = 2; tel = '4133330000'; cel = '41999990000'"_s.arg(id % 100)) &&
         ItemVenda(db, id, 1, 7, u"1"_s, u"10"_s) &&
         Executar(db, u"UPDATE vendas SET dtVenda = '%1', hrVenda = '%2', razaoSocial = '%3' WHERE idVenda = %4"_s
                          .arg(dia.toString(u"yyyy-MM-dd"_s), hora, cliente)
                          .arg(id)) &&
         Executar(db, u"SET @Delivery = NULL"_s) && db.commit();
}

void TeclaAgenda(QWidget *w, int tecla)
{
  // Focus comes first so that the widget handles the key as it would for a user.
  w->setFocus();
  QTest::keyClick(w, Qt::Key(tecla));
  ApoioTelas::Processar();
}

} // namespace

// The agenda on the screen: the two grids with their captions, colours and period label, the
// keys, the popup actions, and a pre-order booked by another station shown when the screen is
// activated again.
class TestTelaAgenda : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Second connection to the same database; it must commit before the form's own connection can
  // see its rows.
  QSqlDatabase fOutra;
  QList<TAberturaVendaQmc> fVendas;
  // The handler in place before init. cleanup gives it back, so the recording lambda, which
  // captures this, does not outlive its test.
  TAbrirVendaQmc fAbrirVendaReal;

  TfrmAgendaZelm *Abrir()
  {
    auto *f = qobject_cast<TfrmAgendaZelm *>(fTelas.Mdi().CriaForm<TfrmAgendaZelm>());
    ApoioTelas::Processar();
    return f;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
  }
  // Monday: 20:00 out for delivery, 11:00 cancelled, 15:00 finalised; Wednesday 12:00 open.
  void init()
  {
    // Fixed before the form opens, since the week shown and the time used by Insert follow from
    // it.
    vz::SetFixedNow(QDateTime(kSegundaTela, QTime(10, 0)));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 60, 3) && fOutra.commit());
    QVERIFY(EncomendaTela(fOutra, 541, kSegundaTela, u"20:00:00"_s, u"E"_s, u"Ana Lima"_s));
    QVERIFY(EncomendaTela(fOutra, 542, kSegundaTela, u"11:00:00"_s, u"C"_s, u"Bruno Souza"_s));
    QVERIFY(EncomendaTela(fOutra, 543, kSegundaTela, u"15:00:00"_s, u"F"_s, u"Carla Dias"_s));
    QVERIFY(EncomendaTela(fOutra, 544, kSegundaTela.addDays(2), u"12:00:00"_s, u"A"_s, u"Davi Rocha"_s));
    fVendas.clear();
    fAbrirVendaReal = InstalarAbrirVendaQmc([this](const TAberturaVendaQmc &a) { fVendas << a; });
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    InstalarAbrirVendaQmc(std::move(fAbrirVendaReal));
    DialogosRoteiro::Desinstalar();
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    fTelas.Destruir();
    // An empty QSqlDatabase replaces the one held there, so that no copy of a connection is kept
    // there past the end of the tests.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }

  // The weekly grid, then the daily one, each photographed; the period label follows the tab.
  void grades()
  {
    TfrmAgendaZelm *f = Abrir();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Agenda"_s);
    QCOMPARE(f->lLegenda->text(), u"02/03/2026  -  08/03/2026"_s);
    QAbstractItemModel *s = f->grdSemanal->model();
    // Monday has three pre-orders, one of them cancelled, and Wednesday one. Columns count from
    // Monday as 0, so 544 is in row 0 of column 2.
    QCOMPARE(s->rowCount(), 3);
    QCOMPARE(s->headerData(2, Qt::Horizontal).toString(), u"QUA  04/03"_s);
    QVERIFY(s->index(0, 2).data().toString().startsWith(u"[544] 04/03/26 12:00\n"_s));
    QVERIFY(f->grdSemanal->rowHeight(0) >= f->grdSemanal->fontMetrics().lineSpacing() * 6);
    QWidget *sub = f->parentWidget();
    sub->resize(1100, 700);
    ApoioTelas::Processar();
    QVERIFY(f->grab().save(QDir(vztest::ArtifactDir()).filePath(u"agenda-semanal.png"_s)));

    f->pcAgenda->setCurrentIndex(1);
    QCOMPARE(f->Agenda()->AgendaExibida(), TTipoAgenda::Diaria);
    QCOMPARE(f->lLegenda->text(), u"02/03/2026"_s);
    QAbstractItemModel *d = f->grdDiaria->model();
    // Half-hour slots from 07:00: 11:00 is (11 - 7) x 2 = row 8, and the last, row 30, is 22:00.
    QCOMPARE(d->rowCount(), 31);
    QCOMPARE(d->index(0, 1).data().toString(), u"07:00"_s);
    QCOMPARE(d->index(8, 1).data().toString(), u"11:00"_s);
    QCOMPARE(d->index(8, 2).data().toString(), u"Bruno Souza"_s);
    QCOMPARE(d->index(8, 3).data().toString(), u"4133330000 / 41999990000"_s);
    f->grdDiaria->setCurrentIndex(d->index(8, 1));
    QVERIFY(f->grab().save(QDir(vztest::ArtifactDir()).filePath(u"agenda-diaria.png"_s)));
  }

  // Another station books a pre-order while the agenda is open: it shows once the screen is
  // activated again.
  void outraEstacaoAoAtivar()
  {
    TfrmAgendaZelm *f = Abrir();
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    QVERIFY(sub);
    // Tuesday is column 1. The commit alone must leave the open grid as it was, which the next
    // check confirms.
    QVERIFY(EncomendaTela(fOutra, 545, kSegundaTela.addDays(1), u"19:00:00"_s, u"A"_s, u"Eva Reis"_s));
    QVERIFY(f->grdSemanal->model()->index(0, 1).data().toString().isEmpty());
    QMdiArea *area = sub->mdiArea();
    // Another subwindow has to take the activation first; activating the one that is already
    // active would bring no change for the form to react to.
    QMdiSubWindow *outra = area->addSubWindow(new QWidget);
    outra->show();
    area->setActiveSubWindow(outra);
    area->setActiveSubWindow(sub);
    ApoioTelas::Processar();
    QVERIFY(f->grdSemanal->model()->index(0, 1).data().toString().startsWith(u"[545]"_s));
  }

  // The keys and the popup: Left in the first column moves a day back, Right in the seventh a day
  // forward; "Entregar" on an empty cell is refused; Insert books at the current time on the
  // focused column's day; a double click on a daily slot books at its time.
  void teclasEAcoes()
  {
    DialogosRoteiro::Guarda op;
    TfrmAgendaZelm *f = Abrir();
    QTableView *g = f->grdSemanal;
    g->setCurrentIndex(g->model()->index(0, 0));
    // Left takes the period from 2-8 March to 1-7 March; the two Rights in column 6 then take it
    // to 3-9 March.
    TeclaAgenda(g, Qt::Key_Left);
    QCOMPARE(f->lLegenda->text(), u"01/03/2026  -  07/03/2026"_s);
    g->setCurrentIndex(g->model()->index(0, 6));
    TeclaAgenda(g, Qt::Key_Right);
    TeclaAgenda(g, Qt::Key_Right);
    QCOMPARE(f->lLegenda->text(), u"03/03/2026  -  09/03/2026"_s);
    // The cursor stays in the last column, which is what let the second Right move the period
    // again.
    QCOMPARE(g->currentIndex().column(), 6);

    // With the period starting on 3 March, column 3 is Friday the 6th, which has no pre-order.
    g->setCurrentIndex(g->model()->index(0, 3));
    f->actEntregarEncomenda->trigger();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Selecione uma encomenda para Entregar."_s});

    TeclaAgenda(g, Qt::Key_Insert);
    QCOMPARE(fVendas.size(), 1);
    QVERIFY(fVendas.first().Agendamento);
    QCOMPARE(fVendas.first().Qmc->IdVenda(), int64_t(-1));
    QCOMPARE(fVendas.first().Quando, QDateTime(QDate(2026, 3, 6), QTime(10, 0)));

    f->pcAgenda->setCurrentIndex(1);
    ApoioTelas::Processar();
    QTableView *d = f->grdDiaria;
    // Row 3 is 07:00 plus three half hours, 08:30. The day is 3 March, the first of the period
    // left by the weekly tab.
    const QModelIndex slot = d->model()->index(3, 1);
    // The plain click presses the slot first: QAbstractItemView takes a double click on an item
    // that was not pressed before as an ordinary press.
    QTest::mouseClick(d->viewport(), Qt::LeftButton, {}, d->visualRect(slot).center());
    QTest::mouseDClick(d->viewport(), Qt::LeftButton, {}, d->visualRect(slot).center());
    ApoioTelas::Processar();
    QCOMPARE(fVendas.size(), 2);
    QCOMPARE(fVendas.last().Quando, QDateTime(QDate(2026, 3, 3), QTime(8, 30)));

    TeclaAgenda(d, Qt::Key_Escape);
    QVERIFY(!fTelas.Mdi().FindForm<TfrmAgendaZelm>());
  }
};
VZ_TEST(TestTelaAgenda)

#include "tst_TelaAgenda.moc"

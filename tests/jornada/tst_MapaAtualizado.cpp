// The occupation map in the program's main window while another station (a terminal monitor, a
// second desktop) books orders on its own connection: the map shows them at its timer's next tick,
// nobody presses F5, and the operator stays on the tile he chose.
#include "ApoioJornada.h"

#include "foundation/DM1.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "qmc/ApoioQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace jornada;

class TestMapaAtualizado : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QString fBanco;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  std::unique_ptr<TDM1> fDM;
  std::unique_ptr<TfrmPrincipal> fPrincipal;
  QSqlDatabase fOutra; // the other station

  // The tile of a table on the map's tables tab.
  static const ocupacao::TLadrilho *Mesa(TfrmOcupacao *mapa, const QString &codigo)
  {
    for (int i = 0; i < mapa->Modelo(0)->rowCount(); ++i)
      if (mapa->Modelo(0)->Ladrilho(i).Codigo == codigo)
        return &mapa->Modelo(0)->Ladrilho(i);
    return nullptr;
  }
  static int Situacao(TfrmOcupacao *mapa, const QString &codigo)
  {
    const ocupacao::TLadrilho *l = Mesa(mapa, codigo);
    return l ? l->Situacao : -1;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    fBanco = PrepararInstalacao(fHome.path(), u"BAR DO MAPA LTDA"_s, u"BAR DO MAPA"_s);
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    fDM = std::make_unique<TDM1>();
    fPrincipal = AbrirPrograma(*fDM);
    QVERIFY2(fPrincipal, qPrintable((*fOp)->Ultima().texto));
    QVERIFY(Logar());
    QTRY_VERIFY2(fPrincipal->Item(u"Ocupacao1"_s)->isEnabled(), qPrintable((*fOp)->Ultima().texto));
    fOutra = AbrirConexao(vztest::TestDb::Parametros(fBanco));
    QVERIFY(apoioqmc::Cadastros(fOutra));
    QVERIFY(apoioqmc::Qmc(fOutra, 1, 0) && apoioqmc::Qmc(fOutra, 3, 0) && apoioqmc::Qmc(fOutra, 11, 0));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
    fPrincipal.reset();
    fDM.reset();
    fOp.reset();
    EncerrarInstalacao(fBanco);
  }

  void pedidoDeOutraEstacaoSemF5()
  {
    fPrincipal->Item(u"Ocupacao1"_s)->trigger();
    Processar();
    QPointer<TfrmOcupacao> mapa = qobject_cast<TfrmOcupacao *>(MDI()->FindForm(u"TfrmOcupacao"_s));
    QVERIFY2(mapa, qPrintable((*fOp)->Textos({u"Mensagem"_s}).join(u" / "_s)));
    QVERIFY2(mapa->PageControl1->tabText(0).startsWith(u"Mesas (Ocupadas: 0 "_s), qPrintable(mapa->PageControl1->tabText(0)));
    QCOMPARE(Situacao(mapa, u"11"_s), int(sqReservado));
    // The operator is on table 3.
    QAbstractItemModel *m = mapa->dbcgMesas->model();
    QModelIndex tres;
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->index(i, 0).data().toString() == u"3"_s)
        tres = m->index(i, 0);
    QVERIFY(tres.isValid());
    QTest::mouseClick(mapa->dbcgMesas->viewport(), Qt::LeftButton, {}, mapa->dbcgMesas->visualRect(tres).center());
    Processar();
    QCOMPARE(mapa->LadrilhoAtual()->Codigo, u"3"_s);

    // Nothing changed: the ticks leave the map as it is.
    mapa->timerInatividade->setInterval(10);
    QSignalSpy ticks(mapa->timerInatividade, &QTimer::timeout);
    QVERIFY(ticks.wait(5000));
    QCOMPARE(mapa->LadrilhoAtual()->Codigo, u"3"_s);

    // The other station books table 11: the next tick shows it, without F5.
    QVERIFY(apoioqmc::Venda(fOutra, 501, 11, u"A"_s) && apoioqmc::ItemVenda(fOutra, 501, 1, 7, u"2"_s, u"4.5"_s) &&
            fOutra.commit());
    ticks.clear();
    QTRY_COMPARE_WITH_TIMEOUT(Situacao(mapa, u"11"_s), int(sqOcupado), 10000);
    QVERIFY(ticks.count() > 0);
    QVERIFY2(mapa->PageControl1->tabText(0).startsWith(u"Mesas (Ocupadas: 1 "_s), qPrintable(mapa->PageControl1->tabText(0)));
    QVERIFY(Mesa(mapa, u"11"_s)->Valor > Currency());
    QCOMPARE(mapa->LadrilhoAtual()->Codigo, u"3"_s);
    QCOMPARE(mapa->DetalheMesas.lCodigo->text(), u"3"_s);
    mapa->timerInatividade->setInterval(30000);
    mapa->close();
    Processar();
  }
};

VZ_TEST(TestMapaAtualizado)
#include "tst_MapaAtualizado.moc"

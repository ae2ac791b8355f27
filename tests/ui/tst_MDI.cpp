#include "core/Exceptions.h"
#include "platform/ui/MDI.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTest>

class TlstContas : public QWidget
{
  Q_OBJECT
public:
  explicit TlstContas(QWidget *parent = nullptr) : QWidget(parent) {}
};

class TlstProdutos : public QWidget
{
  Q_OBJECT
public:
  explicit TlstProdutos(QWidget *parent = nullptr) : QWidget(parent) {}
};

class TlstQuebrada : public QWidget
{
  Q_OBJECT
public:
  explicit TlstQuebrada(QWidget *parent = nullptr) : QWidget(parent)
  {
    throw EDatabaseError(QStringLiteral("Table 'vorda_zelm.contas' doesn't exist"));
  }
};

class TestMDI : public QObject
{
  Q_OBJECT
  QMainWindow *m_janela = nullptr;
  QMdiArea *m_area = nullptr;

private slots:
  void init()
  {
    m_janela = new QMainWindow;
    m_area = new QMdiArea(m_janela);
    m_janela->setCentralWidget(m_area);
    m_janela->show();
  }
  void cleanup()
  {
    delete m_janela;
    DialogosRoteiro::Desinstalar();
  }

  void semPai()
  {
    auto &op = DialogosRoteiro::Instalar();
    TMDI mdi;
    QVERIFY(!mdi.CriaForm<TlstContas>());
    QCOMPARE(op.Chamadas().size(), 1);
    QCOMPARE(op.Ultima().texto, QStringLiteral("Erro em CriarLst:\rO formulario PAI não foi informado"));
    QCOMPARE(op.Ultima().titulo, QStringLiteral("MDI"));
    QCOMPARE(op.Ultima().estilo, 16);
    QVERIFY(!QApplication::overrideCursor());

    mdi.SetFormPai(nullptr);
    QCOMPARE(op.Ultima().texto, QStringLiteral("o formulario pai não está definido."));
    QCOMPARE(op.Ultima().estilo, 64);
  }

  void umaTelaPorClasse()
  {
    TMDI mdi;
    mdi.SetFormPai(m_janela);
    QWidget *a = mdi.CriaForm<TlstContas>();
    QVERIFY(a);
    QCOMPARE(a->objectName(), QStringLiteral("TlstContas"));
    QWidget *b = mdi.CriaForm<TlstProdutos>();
    QVERIFY(b && b != a);
    m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));

    QCOMPARE(mdi.CriaForm<TlstContas>(), a);
    QCOMPARE(mdi.FormCriado(), a);
    QCOMPARE(m_area->subWindowList().size(), 2);
    // The open screen is neither activated nor raised.
    QCOMPARE(m_area->activeSubWindow()->widget(), b);

    QVERIFY(mdi.FindForm<TlstContas>());
    QVERIFY(mdi.FindForm(QStringLiteral("TlstProdutos"), QString()));
    QVERIFY(!mdi.FindForm(QStringLiteral("tlstcontas"), QString()));
    QCOMPARE(mdi.FindForm(QStringLiteral("TlstProdutos")), b);
    QVERIFY(!mdi.FindForm(QStringLiteral("TlstVendas")));
  }

  // Screens that each hold a record of their own: one more of the class beside the open one.
  void outraTelaDaClasse()
  {
    TMDI mdi;
    mdi.SetFormPai(m_janela);
    QWidget *a = mdi.CriaForm<TlstContas>();
    QWidget *b = mdi.CriaOutroForm(QStringLiteral("TlstContas"), [](QWidget *pai) -> QWidget * { return new TlstContas(pai); });
    QVERIFY(a && b && b != a);
    QCOMPARE(b->objectName(), QStringLiteral("TlstContas"));
    QCOMPARE(mdi.FormCriado(), b);
    QCOMPARE(m_area->activeSubWindow()->widget(), b);
    QCOMPARE(mdi.Abertos(QStringLiteral("TlstContas")), (QList<QWidget *>{a, b}));
    QCOMPARE(mdi.CriaForm<TlstContas>(), b);

    mdi.Ativar(a);
    QCOMPARE(m_area->activeSubWindow()->widget(), a);
    QVERIFY(mdi.Abertos(QStringLiteral("TlstProdutos")).isEmpty());
  }

  void apagaFormLibera()
  {
    TMDI mdi;
    mdi.SetFormPai(m_area);
    QPointer<QWidget> a = mdi.CriaForm<TlstContas>();
    mdi.ApagaForm(a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!a);
    QVERIFY(!mdi.FindForm<TlstContas>());
    QVERIFY(mdi.CriaForm<TlstContas>());
  }

  void criacaoQueFalha()
  {
    auto &op = DialogosRoteiro::Instalar();
    TMDI mdi;
    mdi.SetFormPai(m_janela);
    QVERIFY(!mdi.CriaForm<TlstQuebrada>());
    QCOMPARE(op.Ultima().texto, QStringLiteral("Erro em CriarLst:\rTable 'vorda_zelm.contas' doesn't exist"));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(m_area->subWindowList().isEmpty());
  }
};
VZ_TEST(TestMDI)

#include "tst_MDI.moc"

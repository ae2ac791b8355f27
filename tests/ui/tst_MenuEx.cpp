#include "platform/ui/MenuEx.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

class TestMenuEx : public QObject
{
  Q_OBJECT
  QTemporaryDir m_home;
  TMainMenuEx *m_menu = nullptr;
  QList<QAction *> m_acoes;

  // &Vendas: Balcão, Mesas | &MENU FISCAL: LX, Redução | &Cadastros: Produtos
  void Montar()
  {
    m_menu = new TMainMenuEx;
    auto acao = [this](const QString &t) {
      auto *a = new QAction(t, m_menu);
      m_acoes << a;
      return a;
    };
    TMenuItemEx *vendas = m_menu->AddItem(QStringLiteral("&Vendas"), true);
    vendas->AddItem(m_menu, acao(QStringLiteral("Balcão")), true);
    vendas->AddItem(m_menu, acao(QStringLiteral("Mesas")), true);
    TMenuItemEx *fiscal = m_menu->AddItem(QStringLiteral("&MENU FISCAL"), true);
    fiscal->AddItem(m_menu, acao(QStringLiteral("LX")), true);
    fiscal->AddItem(m_menu, QStringLiteral("Redução"), true);
    TMenuItemEx *cad = m_menu->AddItem(QStringLiteral("&Cadastros"), true);
    cad->AddItem(m_menu, acao(QStringLiteral("Produtos")), true);
  }
  QList<bool> Estados() const
  {
    QList<bool> r;
    for (TMenuItemEx *top : m_menu->Items())
      for (TMenuItemEx *f : top->Items())
        r << f->isEnabled();
    return r;
  }

private slots:
  void initTestCase() { qputenv("VZ_HOME", m_home.path().toUtf8()); }
  void cleanupTestCase() { qunsetenv("VZ_HOME"); }
  void init()
  {
    m_acoes.clear();
    Montar();
  }
  void cleanup()
  {
    delete m_menu;
    DialogosRoteiro::Desinstalar();
  }

  void enableMenusSegueALista()
  {
    m_menu->EnableMenus({"-1", "0", "0", "-1", "0"});
    QCOMPARE(Estados(), (QList<bool>{true, false, false, true, false}));
    QVERIFY(m_acoes[0]->isEnabled());
    QVERIFY(!m_acoes[1]->isEnabled());
    QVERIFY(!m_acoes[2]->isEnabled());
    QVERIFY(!m_acoes[3]->isEnabled());
    // The action drives the item it is linked to.
    m_acoes[1]->setEnabled(true);
    QCOMPARE(Estados().at(1), true);
  }

  void listaCurtaNaoLiberaNada()
  {
    auto &op = DialogosRoteiro::Instalar();
    m_menu->EnableAll();
    m_menu->EnableMenus({"-1", "-1"});
    QCOMPARE(op.Ultima().texto, QStringLiteral("Houve Alteração nos Menus, Ajuste na Ficha de Grupos!"));
    // Only the fiscal menu stays usable.
    QCOMPARE(Estados(), (QList<bool>{false, false, true, true, false}));
    QVERIFY(!m_acoes[0]->isEnabled());
    const QStringList logs = QDir(m_home.filePath(QStringLiteral("Log"))).entryList({QStringLiteral("Erros*.txt")});
    QCOMPARE(logs.size(), 1);
    QFile f(m_home.filePath(QStringLiteral("Log/") + logs.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("TMainMenuEx.EnableMenus: ")));
  }

  void disableAllDeixaOFiscal()
  {
    m_menu->DisableAll();
    QCOMPARE(Estados(), (QList<bool>{false, false, true, true, false}));
    m_menu->EnableAll();
    QCOMPARE(Estados(), (QList<bool>{true, true, true, true, true}));
  }

  void addItemSemAdd()
  {
    QVERIFY(!m_menu->AddItem(QStringLiteral("&Relatórios"), false));
    QCOMPARE(m_menu->Items().size(), 3);
    QVERIFY(!m_menu->Items().first()->AddItem(m_menu, QStringLiteral("Delivery"), false));
    QCOMPARE(m_menu->Items().first()->Items().size(), 2);
    TMenuItemEx *sep = m_menu->Items().first()->AddItem(m_menu, static_cast<QAction *>(nullptr), true);
    QVERIFY(sep->isSeparator());
    QCOMPARE(sep->text(), QStringLiteral("-"));
  }

  void paraTexto()
  {
    const QStringList linhas = m_menu->ToString();
    QCOMPARE(linhas.first(), QStringLiteral("Vendas:>  Balcão"));
    QCOMPARE(linhas.size(), 5);
    QCOMPARE(linhas.at(3), QStringLiteral("MENU FISCAL:>  Redução"));
    // Padding to the given width when the line is shorter.
    QCOMPARE(m_menu->Items().last()->ToString(30).first(), QStringLiteral("Cadastros:>  Produtos").leftJustified(30));
  }

  void categorias()
  {
    TCategoryButtonsEx barra;
    const QColor padrao = barra.palette().color(QPalette::Window);
    TButtonCategoryEx *semCor = barra.AddCategoria(QStringLiteral("Vendas"), 0, true);
    QCOMPARE(semCor->palette().color(QPalette::Window), padrao);
    QVERIFY(!semCor->autoFillBackground());
    TButtonCategoryEx *comCor = barra.AddCategoria(QStringLiteral("Estoque"), 0x0000FF, true);
    QCOMPARE(comCor->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(!barra.AddCategoria(QStringLiteral("Fiscal"), false));
    QCOMPARE(barra.Categorias().size(), 2);

    QAction venda(QStringLiteral("Venda &Balcão"));
    QToolButton *b = semCor->AddItem(&venda, true);
    QCOMPARE(b->toolTip(), QStringLiteral("Venda Balcão"));
    QCOMPARE(b->defaultAction(), &venda);
    QVERIFY(!semCor->AddItem(QStringLiteral("Mesas"), nullptr, false));
    QCOMPARE(semCor->Botoes().size(), 1);
  }

  // The main window's narrow bar: a caption written upwards keeps its whole word beside the
  // buttons, where a level one is cut at the bar's edge.
  void legendasVerticais()
  {
    TCategoryButtonsEx barra;
    barra.SetLegendasVerticais(true);
    TButtonCategoryEx *c = barra.AddCategoria(QStringLiteral("Financeiro"), 0xF0CAA6, true);
    c->AddItem(QStringLiteral("Livro Caixa"), nullptr, true)->setFixedSize(43, 40);
    auto *legenda = c->findChild<QWidget *>(QStringLiteral("legenda"));
    QVERIFY(legenda && !qobject_cast<QLabel *>(legenda));
    QFont negrito = legenda->font();
    QVERIFY(negrito.bold());
    const int palavra = QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Financeiro"));
    QVERIFY2(c->sizeHint().width() < 64, qPrintable(QString::number(c->sizeHint().width()) + QStringLiteral(" ") + QString::number(legenda->sizeHint().width())));
    QVERIFY(c->sizeHint().height() >= palavra);
    legenda->resize(legenda->sizeHint());
    QImage img(legenda->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    legenda->render(&img);
    QRect tinta;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128)
          tinta |= QRect(x, y, 1, 1);
    QVERIFY2(tinta.height() > 3 * tinta.width(), qPrintable(QStringLiteral("%1x%2").arg(tinta.width()).arg(tinta.height())));
  }
};
VZ_TEST(TestMenuEx)

#include "tst_MenuEx.moc"

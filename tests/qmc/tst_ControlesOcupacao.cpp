#include "qmc/screens/ControlesOcupacao.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The occupation map's controls on their own, without the screen or a database: the buttons and
// popup items follow the action they stand for (and a swapped one), and a right click on the grid
// makes the tile under the pointer current before the popup opens on the first item that can be
// chosen.
class TestControlesOcupacao : public QObject
{
  Q_OBJECT

private slots:
  void botaoSegueAcao()
  {
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    QAction aprovar(u"Aprovar"_s);
    QAction rejeitar(u"Rejeitar"_s);
    auto *botao = new TBotaoAcaoOcupacao(u"btnAprovar"_s, &aprovar, &janela);
    layout->addWidget(botao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QSignalSpy aprovados(&aprovar, &QAction::triggered);

    QCOMPARE(botao->objectName(), u"btnAprovar"_s);
    QCOMPARE(botao->text(), u"Aprovar"_s);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(aprovados.count(), 1);

    aprovar.setEnabled(false);
    QVERIFY(!botao->isEnabled());
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(aprovados.count(), 1);
    aprovar.setVisible(false);
    QVERIFY(!botao->isVisible());

    // Swapped: the button shows the new action and no longer hears the old one.
    botao->SetAcao(&rejeitar);
    QCOMPARE(botao->Acao(), &rejeitar);
    QCOMPARE(botao->text(), u"Rejeitar"_s);
    QVERIFY(botao->isVisible());
    QVERIFY(botao->isEnabled());
    aprovar.setEnabled(true);
    aprovar.setText(u"Outro"_s);
    QCOMPARE(botao->text(), u"Rejeitar"_s);
    QSignalSpy rejeitados(&rejeitar, &QAction::triggered);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(rejeitados.count(), 1);
    QCOMPARE(aprovados.count(), 1);
  }

  void itemSegueAlvo()
  {
    QMenu menu;
    QAction vender(u"actVenderMesa"_s);
    QAction previa(u"actPreviaMesa"_s);
    auto *item = new TItemMenuOcupacao(u"Vender"_s, &vender, &menu);
    menu.addAction(item);
    QSignalSpy vendidos(&vender, &QAction::triggered);

    // The item keeps its own caption.
    QCOMPARE(item->text(), u"Vender"_s);
    item->trigger();
    QCOMPARE(vendidos.count(), 1);
    vender.setEnabled(false);
    QVERIFY(!item->isEnabled());
    vender.setVisible(false);
    QVERIFY(!item->isVisible());

    item->SetAlvo(&previa);
    QCOMPARE(item->Alvo(), &previa);
    QVERIFY(item->isEnabled());
    QVERIFY(item->isVisible());
    QSignalSpy previas(&previa, &QAction::triggered);
    item->trigger();
    QCOMPARE(previas.count(), 1);
    QCOMPARE(vendidos.count(), 1);
  }

  void cliqueDireitoEscolheLadrilho()
  {
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *grade = new TGradeOcupacao(&janela);
    layout->addWidget(grade);
    QStringListModel modelo({u"01"_s, u"02"_s, u"03"_s});
    grade->setModel(&modelo);
    grade->setGridSize(QSize(60, 40));
    QMenu menu;
    QAction *indisponivel = menu.addAction(u"Vender"_s);
    indisponivel->setEnabled(false);
    menu.addSeparator();
    QAction *previa = menu.addAction(u"Prévia"_s);
    grade->Menu = &menu;
    int escolhido = -1;
    grade->AoClicarDireito = [&] { escolhido = grade->currentIndex().row(); };
    janela.resize(400, 200);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    grade->setCurrentIndex(modelo.index(0));

    const QRect terceira = grade->visualRect(modelo.index(2));
    QVERIFY(terceira.isValid());
    QContextMenuEvent e(QContextMenuEvent::Mouse, terceira.center(), grade->viewport()->mapToGlobal(terceira.center()));
    QApplication::sendEvent(grade->viewport(), &e);

    QCOMPARE(grade->currentIndex().row(), 2);
    QCOMPARE(escolhido, 2);
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.activeAction(), previa);
    menu.close();
  }
};
VZ_TEST(TestControlesOcupacao)

#include "tst_ControlesOcupacao.moc"

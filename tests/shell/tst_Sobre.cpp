// The about box and the change history.
#include "core/Sistema.h"
#include "shell/screens/UfrmSobre.h"
#include "shell/screens/UfrmVersoes.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

struct TArvoreVista
{
  int Versoes = 0;
  int Itens = 0;
  QStringList Expandidas;
  int FilhosDaUltima = 0;
};

TArvoreVista Ver(QTreeWidget *arvore)
{
  TArvoreVista v;
  v.Versoes = arvore->topLevelItemCount();
  for (int i = 0; i < v.Versoes; ++i) {
    QTreeWidgetItem *n = arvore->topLevelItem(i);
    v.Itens += n->childCount();
    if (n->isExpanded())
      v.Expandidas << n->text(0);
  }
  if (v.Versoes > 0)
    v.FilhosDaUltima = arvore->topLevelItem(v.Versoes - 1)->childCount();
  return v;
}

} // namespace

class TestSobre : public QObject
{
  Q_OBJECT

private slots:
  void caixaSobre()
  {
    QWidget principal;
    principal.resize(900, 600);
    principal.show();
    TfrmSobre sobre(&principal);
    sobre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sobre));
    QCOMPARE(sobre.windowTitle(), u"Sobre"_s);
    QCOMPARE(sobre.size(), QSize(361, 368));
    QCOMPARE(sobre.findChild<QLabel *>(u"Label4"_s)->text(), u"Vorda Tarvik"_s);
    QCOMPARE(sobre.findChild<QLabel *>(u"Label3"_s)->text(), u"Versão Atual: "_s);
    QCOMPARE(sobre.findChild<QLabel *>(u"lbVersao"_s)->text(), VersaoPrograma());
    QCOMPARE(VersaoPrograma().split(u'.').size(), 4);
    for (const char *b : {"BitBtn1", "BtnOk"})
      QCOMPARE(sobre.findChild<QPushButton *>(QLatin1String(b))->toolTip(), u"Sair da lista"_s);
    QVERIFY(sobre.grab().save(QDir(vztest::ArtifactDir()).filePath(u"sobre.png"_s)));

    // "Versões" twice: the same tree each time, only the newest version open.
    QList<TArvoreVista> vistas;
    for (int vez = 0; vez < 2; ++vez) {
      QTimer::singleShot(0, this, [&vistas, vez] {
        auto *janela = qobject_cast<TfrmVersoes *>(QApplication::activeModalWidget());
        QVERIFY(janela);
        QCOMPARE(janela->size(), QSize(585, 422));
        QCOMPARE(janela->windowTitle(), u"Versões"_s);
        vistas << Ver(janela->tvVersoes());
        if (vez == 0)
          QVERIFY(janela->grab().save(QDir(vztest::ArtifactDir()).filePath(u"versoes.png"_s)));
        janela->findChild<QPushButton *>(u"BtnOk"_s)->click();
      });
      sobre.findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }
    QCOMPARE(vistas.size(), 2);
    QCOMPARE(vistas.at(1).Versoes, vistas.at(0).Versoes);
    QCOMPARE(vistas.at(1).Itens, vistas.at(0).Itens);
    QVERIFY(vistas.at(0).Versoes >= 2);
    QCOMPARE(vistas.at(0).Expandidas, QStringList{u"Versão "_s + VersaoPrograma() + u" 17/12/2026"_s});
    QVERIFY(vistas.at(0).FilhosDaUltima > 0);
  }

  // Shown again, the same window builds its tree anew, never doubled.
  void mostradaDeNovo()
  {
    TfrmVersoes versoes;
    versoes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&versoes));
    const TArvoreVista primeira = Ver(versoes.tvVersoes());
    versoes.tvVersoes()->topLevelItem(0)->setExpanded(true);
    versoes.hide();
    versoes.show();
    const TArvoreVista segunda = Ver(versoes.tvVersoes());
    QCOMPARE(segunda.Versoes, primeira.Versoes);
    QCOMPARE(segunda.Itens, primeira.Itens);
    QCOMPARE(segunda.Expandidas, primeira.Expandidas);
    // Oldest first: every version below is older than the one after it.
    for (int i = 1; i < segunda.Versoes; ++i)
      QVERIFY(CompararVersao(versoes.tvVersoes()->topLevelItem(i - 1)->text(0).split(u' ').at(1),
                             versoes.tvVersoes()->topLevelItem(i)->text(0).split(u' ').at(1)) == 2);
  }
};
VZ_TEST(TestSobre)

#include "tst_Sobre.moc"

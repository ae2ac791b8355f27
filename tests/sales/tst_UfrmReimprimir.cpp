// The TEF receipt retry window: its caption, question and buttons, as the printing asks it.
#include "sales/CupomTrocaSpooler.h"
#include "sales/ImpressaoVenda.h"
#include "sales/screens/UfrmReimprimir.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestUfrmReimprimir : public QObject
{
  Q_OBJECT

private slots:
  void cleanupTestCase()
  {
    vendas::DefinirPerguntaReimprimir({});
    vendas::DefinirImpressoraPaginaVenda({});
  }

  void respostas_data()
  {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("sim");
    QTest::newRow("Sim") << u"btnSim"_s << true;
    QTest::newRow("Não") << u"btnNao"_s << false;
  }
  void respostas()
  {
    QFETCH(QString, botao);
    QFETCH(bool, sim);
    InstalarImpressaoVendaQt();
    bool visto = false;
    QString titulo, pergunta;
    bool naoHabilitado = false, focoSim = false;
    QTimer::singleShot(0, [&] {
      auto *f = qobject_cast<TfrmReimprimir *>(QApplication::activeModalWidget());
      if (!f)
        return;
      visto = true;
      titulo = f->windowTitle();
      pergunta = f->lMensagem->text();
      naoHabilitado = f->btnNao->isEnabled();
      focoSim = f->focusWidget() == f->btnSim;
      f->grab().save(QDir(vztest::ArtifactDir()).filePath(u"reimprimir-tef.png"_s));
      f->findChild<QPushButton *>(botao)->click();
    });
    QCOMPARE(vendas::PerguntarReimprimir(u"Deseja continuar a impressão do Comprovante?"_s), sim);
    QCOMPARE(titulo, u"Impressão TEF"_s);
    QCOMPARE(pergunta, u"Deseja continuar a impressão do Comprovante?"_s);
    QVERIFY(naoHabilitado);
    QVERIFY(focoSim);
    QVERIFY(visto);
  }
};

VZ_TEST(TestUfrmReimprimir)
#include "tst_UfrmReimprimir.moc"

#include "qmc/web/screens/AlertaDeliveryQt.h"
#include "support/VzTest.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// The desktop alert: a window of its own that does not block, with the caption and text asked
// for, closed by a click that brings the main window forward.
class TestAlertaDelivery : public QObject
{
  Q_OBJECT
private slots:
  void alerta()
  {
    QMainWindow principal;
    principal.resize(400, 300);
    principal.show();
    TAlertaDeliveryQt alerta;
    alerta.Alertar(u"Delivery Web"_s, u"Novos pedidos em espera."_s);
    TJanelaAlertaDelivery *janela = alerta.Ultima();
    QVERIFY(janela);
    QVERIFY(janela->isVisible());
    QVERIFY(!janela->isModal());
    QCOMPARE(janela->findChild<QLabel *>(u"lblTitulo"_s)->text(), u"Delivery Web"_s);
    QCOMPARE(janela->findChild<QLabel *>(u"lblTexto"_s)->text(), u"Novos pedidos em espera."_s);
    QVERIFY(janela->grab().save(QDir(vztest::ArtifactDir()).filePath(u"alerta-delivery-web.png"_s)));
    QTest::mouseClick(janela, Qt::LeftButton);
    QTRY_VERIFY(!alerta.Ultima());
  }
};
VZ_TEST(TestAlertaDelivery)

#include "tst_AlertaDelivery.moc"

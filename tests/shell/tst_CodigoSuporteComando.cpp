#include "core/Clock.h"
#include "foundation/CodigoSuporte.h"
#include "support/VzTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The installer reads the day's support code from the program, on a terminal without a display.
class TestCodigoSuporteComando : public QObject
{
  Q_OBJECT

private slots:
  // Without the installation's folder named (the program's own folder then) and with it: the code
  // alone on its line, nothing on the error output.
  void imprimeOCodigoDoDia_data()
  {
    QTest::addColumn<bool>("comPasta");
    QTest::newRow("pasta do programa") << false;
    QTest::newRow("VZ_HOME") << true;
  }
  void imprimeOCodigoDoDia()
  {
    QFETCH(bool, comPasta);
    const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(u"VordaZelm"_s);
    QVERIFY2(QFileInfo(programa).isExecutable(), qPrintable(programa));
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"VZ_HOME"_s);
    if (comPasta)
      env.insert(u"VZ_HOME"_s, pasta.path());
    p.setProcessEnvironment(env);
    const QString antes = GerarSenhaSuporte(vz::Today());
    p.start(programa, {u"--codigo-suporte"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    const QString impresso = QString::fromUtf8(p.readAllStandardOutput());
    // Midnight between the two readings gives the next day's code.
    QVERIFY2(impresso == antes + u'\n' || impresso == GerarSenhaSuporte(vz::Today()) + u'\n', qPrintable(impresso));
    QVERIFY(!antes.isEmpty());
  }
};

VZ_TEST(TestCodigoSuporteComando)
#include "tst_CodigoSuporteComando.moc"

#include "core/Clock.h"
#include "foundation/CodigoSuporte.h"
#include "support/VzTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The installer reads the day's support code from the program, on a terminal without a display.
class TestCodigoSuporteComando : public QObject
{
  Q_OBJECT

private slots:
  void imprimeOCodigoDoDia()
  {
    const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(u"VordaZelm"_s);
    QVERIFY2(QFileInfo(programa).isExecutable(), qPrintable(programa));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    p.setProcessEnvironment(env);
    const QString antes = GerarSenhaSuporte(vz::Today());
    p.start(programa, {u"--codigo-suporte"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QString impresso = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Midnight between the two readings gives the next day's code.
    QVERIFY2(impresso == antes || impresso == GerarSenhaSuporte(vz::Today()), qPrintable(impresso));
    QVERIFY(!impresso.isEmpty());
  }
};

VZ_TEST(TestCodigoSuporteComando)
#include "tst_CodigoSuporteComando.moc"

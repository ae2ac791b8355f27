#include "ApoioTerminal.h"
#include "support/VzTest.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// CPU time this thread has used, in ms.
qint64 CpuDaThread()
{
  rusage uso{};
  getrusage(RUSAGE_THREAD, &uso);
  return qint64(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000;
}

} // namespace

// A terminal unplugged while the monitor writes to it: the port closes with one log line, the
// monitor stays idle, and the terminal plugged back in works without a restart.
class TestTerminalDesligado : public QObject
{
  Q_OBJECT

private slots:
  void desligaEReabre()
  {
    AmbienteImpressoras pasta;
    // The port the monitor is configured with: a name the installer points at the device.
    const QString porta = pasta.Pasta() + u"terminal"_s;
    auto primeiro = std::make_unique<EmuladorTerminal>(false);
    QVERIFY(QFile::link(primeiro->Porta(), porta));

    TMicroTerminal ter;
    ter.Configurar(TModeloTerminal::Wilbor, porta, false);
    ter.Ativar();
    QSignalSpy teclas(&ter, &TMicroTerminal::RecebeChar);
    QSignalSpy reconectado(&ter, &TMicroTerminal::Reconectado);
    ter.EnviaString(u"Menu:"_s);
    primeiro->Atualizar();
    QCOMPARE(primeiro->Linha(0), u"Menu:"_s);

    // Unplugged with output under way.
    primeiro.reset();
    ter.EnviaString(u"Atd Atendente"_s);
    QTRY_VERIFY(!ter.Ativo());
    const QStringList log = ApoioTerminal::LogErros();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(u"Terminal na porta "_s + porta + u" desconectado: "_s), qPrintable(log.first()));
    ter.EnviaString(u"perdido"_s); // nothing to write to, and nothing logged again

    // Plugged back (a new device under the same name): the next attempt opens it, and the time
    // until then is spent waiting, not spinning on the dead port.
    EmuladorTerminal segundo(false);
    QVERIFY(QFile::remove(porta));
    QVERIFY(QFile::link(segundo.Porta(), porta));
    QElapsedTimer relogio;
    relogio.start();
    const qint64 cpuAntes = CpuDaThread();
    QTRY_COMPARE_WITH_TIMEOUT(reconectado.count(), 1, 10000);
    const qint64 cpu = CpuDaThread() - cpuAntes;
    QVERIFY2(cpu * 2 < relogio.elapsed() + 20, qPrintable(u"%1 ms de CPU em %2 ms"_s.arg(cpu).arg(relogio.elapsed())));
    QVERIFY(ter.Ativo());
    QCOMPARE(ApoioTerminal::LogErros().size(), 1);

    ter.LimpaTela();
    ter.EnviaString(u"De volta"_s);
    segundo.Atualizar();
    QCOMPARE(segundo.Linha(0), u"De volta"_s);
    segundo.Digitar(u"1"_s);
    QTRY_COMPARE(teclas.count(), 1);
    QCOMPARE(teclas.first().at(1).value<QChar>(), u'1');
  }
};
VZ_TEST(TestTerminalDesligado)

#include "tst_TerminalDesligado.moc"

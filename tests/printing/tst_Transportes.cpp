#include "core/Clock.h"
#include "platform/devices/EscPos.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "printing/MiniImpressoraFactory.h"
#include "printing/PosPrinter.h"
#include "support/VzTest.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The master side of a pseudo-terminal: the printer end of a serial line.
class Pty
{
public:
  Pty()
  {
    fMestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (fMestre >= 0 && grantpt(fMestre) == 0 && unlockpt(fMestre) == 0) {
      fEscravo = QString::fromLocal8Bit(ptsname(fMestre));
      fcntl(fMestre, F_SETFL, fcntl(fMestre, F_GETFL) | O_NONBLOCK);
    }
  }
  ~Pty()
  {
    if (fMestre >= 0)
      close(fMestre);
  }
  QString Escravo() const { return fEscravo; }
  // What arrived until `fim` is seen or two seconds pass.
  QByteArray Ler(const QByteArray &fim)
  {
    QByteArray lido;
    QDeadlineTimer prazo(2000);
    while (!prazo.hasExpired() && !lido.endsWith(fim)) {
      char buf[4096];
      const ssize_t n = read(fMestre, buf, sizeof buf);
      if (n > 0)
        lido.append(buf, n);
      else
        QTest::qWait(10);
    }
    return lido;
  }

private:
  int fMestre = -1;
  QString fEscravo;
};

QByteArray Receber(QTcpServer &servidor)
{
  QByteArray bytes;
  if (!servidor.waitForNewConnection(5000))
    return bytes;
  QTcpSocket *s = servidor.nextPendingConnection();
  while (s->waitForReadyRead(1000))
    bytes += s->readAll();
  bytes += s->readAll();
  return bytes;
}

const QByteArray kCorteEpson("\x1dV\x41\x00", 4);

} // namespace

// Every transport carries the driver's bytes to the printer; port texts outside the known forms
// never reach a device.
class TestTransportesImpressora : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

  static QStringList Imprimir(AMiniImpressora &driver, const QStringList &linhas)
  {
    for (const QString &l : linhas)
      driver.AddTexto(l);
    driver.Imprimir(true);
    return linhas;
  }

private slots:
  void initTestCase()
  {
    vz::SetWaitScale(0);
    // No CUPS server answers here: the queue tests see a closed local port.
    QTcpServer livre;
    QVERIFY(livre.listen(QHostAddress::LocalHost));
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(livre.serverPort()));
  }
  void init() { fAmbiente = std::make_unique<AmbienteImpressoras>(); }
  void cleanup() { fAmbiente.reset(); }

  void formas_data()
  {
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("destino");
    QTest::newRow("COM1") << QString() << u"COM1"_s << u"serial /dev/ttyS0"_s;
    QTest::newRow("com10 lower case") << QString() << u"com10"_s << u"serial /dev/ttyS9"_s;
    QTest::newRow("USB") << QString() << u"USB"_s << u"dispositivo /dev/usb/lp0"_s;
    QTest::newRow("LPT2") << QString() << u"LPT2"_s << u"dispositivo /dev/lp1"_s;
    QTest::newRow("COM2 mapped") << u"COM2=/dev/ttyUSB0"_s << u"COM2"_s << u"serial /dev/ttyUSB0"_s;
    QTest::newRow("USB mapped") << u"USB=/dev/usb/lp3"_s << u"usb"_s << u"dispositivo /dev/usb/lp3"_s;
    QTest::newRow("COM3 captured") << u"COM3=arquivo:/tmp/captura.bin"_s << u"COM3"_s << u"arquivo /tmp/captura.bin"_s;
    QTest::newRow("serial device") << QString() << u"/dev/ttyACM0"_s << u"serial /dev/ttyACM0"_s;
    QTest::newRow("device file") << QString() << u"/dev/usb/lp1"_s << u"dispositivo /dev/usb/lp1"_s;
    QTest::newRow("serial port") << QString() << u"/dev/ttyS1"_s << u"serial /dev/ttyS1"_s;
    QTest::newRow("USB serial adapter") << QString() << u"/dev/ttyUSB2"_s << u"serial /dev/ttyUSB2"_s;
    QTest::newRow("parallel port") << QString() << u"/dev/lp0"_s << u"dispositivo /dev/lp0"_s;
    QTest::newRow("COM6 mapped to a pty") << u"COM6=/dev/pts/7"_s << u"COM6"_s << u"serial /dev/pts/7"_s;
    QTest::newRow("IP, default port") << QString() << u"192.168.0.20"_s << u"TCP 192.168.0.20:9100"_s;
    QTest::newRow("IP and port") << QString() << u"192.168.0.20:9101"_s << u"TCP 192.168.0.20:9101"_s;
    QTest::newRow("host name") << QString() << u"cozinha.loja.local"_s << u"TCP cozinha.loja.local:9100"_s;
  }
  void formas()
  {
    QFETCH(QString, instalacao);
    QFETCH(QString, porta);
    QFETCH(QString, destino);
    fAmbiente->Instalacao("[PortasImpressora]\n" + instalacao.toUtf8() + '\n');
    QCOMPARE(CriarTransportePorta(porta, {})->Descricao(), destino);
  }

  // A port text (also a kitchen queue row's) names a printer device only in the forms printers
  // take; any other path under /dev is refused before anything is opened.
  void dispositivoRecusado_data()
  {
    QTest::addColumn<QString>("porta");
    for (const QString &porta : {u"/dev/shm/x"_s, u"/dev/mem"_s, u"/dev/sda"_s, u"/dev/null"_s, u"/dev/tty"_s,
                                 u"/dev/tty1"_s, u"/dev/pts/3"_s, u"/dev/ttyS"_s, u"/dev/ttyUSB0x"_s,
                                 u"/dev/usb/lp0/../../shm/x"_s, u"/dev/usb/hiddev0"_s, u"/dev/lp0.bak"_s,
                                 u"/dev/serial/by-id/../../shm/x"_s, u"/dev/"_s})
      QTest::newRow(qPrintable(porta)) << porta;
  }
  void dispositivoRecusado()
  {
    QFETCH(QString, porta);
    try {
      CriarTransportePorta(porta, {});
      QFAIL("accepted");
    } catch (const EParamError &e) {
      QVERIFY2(e.Message().startsWith(u"Porta de impressora não aceita: \""_s + porta + u'"'), qPrintable(e.Message()));
    }
  }

  void mapeamentoRecusado_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::newRow("outside /dev") << u"/etc/passwd"_s;
    QTest::newRow("climbing out of /dev") << u"/dev/../etc/passwd"_s;
    QTest::newRow("relative capture") << u"arquivo:captura.bin"_s;
    QTest::newRow("command") << u"|lp"_s;
  }
  void mapeamentoRecusado()
  {
    QFETCH(QString, valor);
    fAmbiente->Instalacao("[PortasImpressora]\nCOM2=" + valor.toUtf8() + '\n');
    try {
      CriarTransportePorta(u"COM2"_s, {});
      QFAIL("accepted");
    } catch (const EParamError &e) {
      QVERIFY2(e.Message().startsWith(u"O arquivo de instalação associa a porta COM2 a \""_s + valor), qPrintable(e.Message()));
    }
  }

  void parametrosSerial()
  {
    TParametrosSerial p = LerParametrosDispositivo(u"BAUD=115200 HANDSHAKE=DTR/DSR"_s);
    QCOMPARE(p.baud, 115200);
    QVERIFY(p.dtrDsr);
    p = LerParametrosDispositivo(u"BAUD=abc"_s);
    QCOMPARE(p.baud, 9600);
    QVERIFY(!p.dtrDsr);
  }

  // A pseudo-terminal stands for a serial printer, reached through a mapped port name.
  void serialPty()
  {
    Pty pty;
    QVERIFY(!pty.Escravo().isEmpty());
    fAmbiente->Instalacao("[PortasImpressora]\nCOM4=" + pty.Escravo().toUtf8() + '\n');
    fAmbiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM4"_s}});
    auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
    QVERIFY(driver);
    const QStringList linhas = Imprimir(*driver, {u"MESA 12"_s, u"2 Açaí"_s});
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(pty.Ler(kCorteEpson));
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.Textos().mid(0, 2), linhas);
    QCOMPARE(folha.cortes, 1);
  }

  void tcp()
  {
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    fAmbiente->Configurar({{u"fabricante"_s, u"7"_s}, {u"porta"_s, u"127.0.0.1:"_s + QString::number(servidor.serverPort())}});
    QStringList linhas;
    {
      auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
      linhas = Imprimir(*driver, {u"PEDIDO 7"_s, u"1 X-Burguer"_s});
    }
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(Receber(servidor));
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.Textos().mid(0, 2), linhas);
    QCOMPARE(folha.cortes, 1);
  }

  void tcpSemImpressora()
  {
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost));
    const QString porta = QString::number(fechado.serverPort());
    fechado.close();
    TElginPos driver(u"127.0.0.1:"_s + porta);
    driver.AddTexto(u"A"_s);
    try {
      driver.Imprimir(true);
      QFAIL("printed to no printer");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"Não foi possível conectar à impressora em 127.0.0.1:"_s + porta + u": "_s),
               qPrintable(e.Message()));
    }
    QVERIFY(driver.lTexto().isEmpty());
  }

  void arquivoCaptura()
  {
    const QString arquivo = fAmbiente->Pasta() + u"captura.bin"_s;
    fAmbiente->Instalacao("[PortasImpressora]\nCOM5=arquivo:" + arquivo.toUtf8() + '\n');
    fAmbiente->Configurar({{u"fabricante"_s, u"1"_s}, {u"porta"_s, u"COM5"_s}});
    for (const QString &texto : {u"PRIMEIRO"_s, u"SEGUNDO"_s}) {
      auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
      Imprimir(*driver, {texto});
    }
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Bematech).Decodificar(f.readAll());
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.Textos(), QStringList({u"PRIMEIRO"_s, u"SEGUNDO"_s}));
    QCOMPARE(folha.reinicios, 2);
    QCOMPARE(folha.cortes, 2);
  }

  void filaCupsSemServidor()
  {
    // The list of queues is whatever CUPS answers; no answer is an empty list, not a failure.
    QCOMPARE(AMiniImpressora::GetImpressoras(impSpooler), std::optional<QStringList>(QStringList()));
    TSpooler driver(u"Caixa"_s);
    driver.AddTexto(u"A"_s);
    try {
      driver.Imprimir(true);
      QFAIL("printed to no queue");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"A fila de impressão Caixa recusou o trabalho: "_s), qPrintable(e.Message()));
    }
  }
};
VZ_TEST(TestTransportesImpressora)

#include "tst_Transportes.moc"

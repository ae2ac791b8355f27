#include "ApoioEtiquetas.h"
#include "core/Exceptions.h"
#include "printing/labels/ImpressoraEtiqueta.h"
#include "support/VzTest.h"

#include <QDeadlineTimer>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The printer end of a serial line.
class PtyEtiqueta
{
public:
  PtyEtiqueta()
  {
    fMestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (fMestre >= 0 && grantpt(fMestre) == 0 && unlockpt(fMestre) == 0) {
      fEscravo = QString::fromLocal8Bit(ptsname(fMestre));
      fcntl(fMestre, F_SETFL, fcntl(fMestre, F_GETFL) | O_NONBLOCK);
    }
  }
  ~PtyEtiqueta()
  {
    if (fMestre >= 0)
      close(fMestre);
  }
  QString Escravo() const { return fEscravo; }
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

} // namespace

// The label encoder: texts never become commands, millimetres become dots at the resolution, the
// "recognise the printer" model is refused before anything is sent, and labels reach a serial port.
class TestImpressoraEtiqueta : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteEtiquetas> fAmb;

  QByteArray Texto(TEtqModelo modelo, const QString &texto)
  {
    fAmb->LimparCaptura();
    TImpressoraEtiqueta imp;
    imp.SetPorta(u"COM1"_s);
    imp.SetModelo(modelo);
    imp.ImprimirTexto(orNormal, u"2"_s, 1, 1, 1, 1, texto);
    imp.Imprimir(1, 600);
    return fAmb->Capturado();
  }

private slots:
  void init() { fAmb = std::make_unique<AmbienteEtiquetas>(); }
  void cleanup() { fAmb.reset(); }

  void textoNaoViraComando_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("campo");
    QTest::newRow("EPL2 quote and backslash") << int(etqEpl2) << u"Tubo 1/2\" \\ PVC"_s
                                              << QByteArray("A8,8,0,2,1,1,N,\"Tubo 1/2\\\" \\\\ PVC\"\n");
    QTest::newRow("EPL2 line break") << int(etqEpl2) << u"A\nP9\nB"_s << QByteArray("A8,8,0,2,1,1,N,\"AP9B\"\n");
    QTest::newRow("PPLB control characters") << int(etqPplb) << u"X\x02Q\rY"_s << QByteArray("\"XQY\"\n");
    QTest::newRow("ZPL caret, tilde, underscore") << int(etqZPLII) << u"^XZ~JR_a"_s
                                                  << QByteArray("^FH^FD_5EXZ_7EJR_5Fa^FS\n");
    QTest::newRow("ZPL accents in UTF-8") << int(etqZPLII) << u"Feijão"_s << QByteArray("^FDFeij\xc3\xa3o^FS");
    QTest::newRow("PPLA carriage return") << int(etqPpla) << u"A\rE\rB"_s << QByteArray("00100010AEB\r");
    QTest::newRow("PPLA code page 1252") << int(etqPpla) << u"Feijão"_s << QByteArray("Feij\xe3o\r");
  }
  void textoNaoViraComando()
  {
    QFETCH(int, modelo);
    QFETCH(QString, texto);
    QFETCH(QByteArray, campo);
    const QByteArray s = Texto(TEtqModelo(modelo), texto);
    QVERIFY2(s.contains(campo), s.constData());
  }

  void fonteForaDoPadraoRecusada()
  {
    TImpressoraEtiqueta imp;
    imp.SetModelo(etqEpl2);
    QVERIFY_THROWS_EXCEPTION(EParamError, imp.ImprimirTexto(orNormal, u"2,N,\"x"_s, 1, 1, 0, 0, u"x"_s));
  }

  void pontosPorResolucao_data()
  {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QByteArray>("campo");
    QTest::newRow("203 dpi") << int(dpi203) << QByteArray("A80,16,");
    QTest::newRow("300 dpi") << int(dpi300) << QByteArray("A118,24,");
    QTest::newRow("600 dpi") << int(dpi600) << QByteArray("A236,47,");
  }
  void pontosPorResolucao()
  {
    QFETCH(int, dpi);
    QFETCH(QByteArray, campo);
    TImpressoraEtiqueta imp;
    imp.SetPorta(u"COM1"_s);
    imp.SetModelo(etqPplb);
    imp.SetDPI(TEtqDPI(dpi));
    imp.ImprimirTexto(orNormal, u"2"_s, 1, 1, 2, 10, u"x"_s);
    QVERIFY(imp.Pendente().startsWith(campo));
  }

  void modeloNenhumRecusadoSemEnviar()
  {
    TImpressoraEtiqueta imp;
    imp.SetPorta(u"COM1"_s);
    try {
      imp.Ativar();
      QFAIL("model none must be refused");
    } catch (const EParamError &e) {
      QVERIFY(ExceptionMessage(e).contains(u"reconhecimento automático"_s));
    }
    QVERIFY(!imp.Ativo());
    QCOMPARE(fAmb->Capturado(), QByteArray());
  }

  void portaForaDasFormasRecusada()
  {
    TImpressoraEtiqueta imp;
    imp.SetModelo(etqZPLII);
    imp.SetPorta(u"; rm -rf /"_s);
    QVERIFY_THROWS_EXCEPTION(EParamError, imp.Ativar());
    imp.SetPorta(QString());
    QVERIFY_THROWS_EXCEPTION(EParamError, imp.Ativar());
  }

  void etiquetaPelaSerial()
  {
    PtyEtiqueta pty;
    QVERIFY(!pty.Escravo().isEmpty());
    // A pseudo-terminal is no printer device a port text may name: the installation file maps it.
    AmbienteEtiquetas::Gravar(fAmb->Pasta() + u"vz-instalacao.ini"_s, "[PortasImpressora]\r\nCOM2=" + pty.Escravo().toUtf8() + "\r\n");
    TImpressoraEtiqueta imp;
    imp.SetPorta(u"COM2"_s);
    imp.SetModelo(etqZPLII);
    imp.ImprimirTexto(orNormal, u"0"_s, 25, 40, 1, 5, u"Cerveja"_s);
    imp.ImprimirBarras(or180, barEAN13, 2, 2, 10, 5, u"7891000000014"_s, 5, becSIM);
    imp.Imprimir(2, 600);
    const QByteArray lido = pty.Ler("^XZ\n");
    QVERIFY2(lido.contains("^FO40,8^A0N,40,25^FH^FDCerveja^FS\n^FO40,80^BY2^BEI,40,Y,N^FD789100000001^FS\n^PQ2\n^XZ\n"),
             lido.constData());
    imp.Desativar();
    QVERIFY(!imp.Ativo());
  }

  void imagemMonocromaticaPorLinguagem_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QByteArray>("inicio");
    QTest::newRow("PPLA keeps the bitmap file") << int(etqPpla) << QByteArray("\x02IDBLOGO\rBM");
    QTest::newRow("EPL2 stores it as PCX") << int(etqEpl2) << QByteArray("\nGK\"LOGO\"\nGM\"LOGO\"");
    QTest::newRow("ZPL II as a graphic") << int(etqZPLII) << QByteArray("~DGR:LOGO.GRF,16,2,");
  }
  void imagemMonocromaticaPorLinguagem()
  {
    QFETCH(int, modelo);
    QFETCH(QByteArray, inicio);
    QImage img(16, 8, QImage::Format_Mono);
    img.fill(1);
    const QString bmp = QDir(fAmb->Pasta()).filePath(u"logo.bmp"_s);
    QVERIFY(img.save(bmp, "BMP"));
    TImpressoraEtiqueta imp;
    imp.SetPorta(u"COM1"_s);
    imp.SetModelo(TEtqModelo(modelo));
    imp.CarregarImagem(bmp, u"LOGO"_s, true);
    QVERIFY(fAmb->Capturado().startsWith(inicio));
    QVERIFY_THROWS_EXCEPTION(EParamError, imp.CarregarImagem(bmp, u"LO\"GO"_s, true));
    QVERIFY_THROWS_EXCEPTION(EFileError, imp.CarregarImagem(bmp + u".nao"_s, u"LOGO"_s, true));
  }
};
VZ_TEST(TestImpressoraEtiqueta)

#include "tst_ImpressoraEtiqueta.moc"

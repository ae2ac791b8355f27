/*
 * Prints through each POS driver into a recording transport, then decodes the recorded bytes with
 * the emulator and compares the resulting sheet with what was queued. The driver model and the
 * emulator family come as a pair from the data rows and must match, since the bytes are decoded by
 * that family's rules. One test covers a whole receipt, up to scanning the QR code from a saved
 * picture; the other covers type settings and text that looks like tags. The transport has to be
 * replaced before Imprimir, or the output would go to the driver's port.
 */
#include "core/Clock.h"
#include "platform/devices/EscPos.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "printing/PosPrinter.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A receipt sent by each ESC/POS family, read back by our printer emulator: the lines keep their
// alignment and type, accented letters survive the code page, the QR code scans to its payload.
class TestReciboEmulado : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

  // A model without a case falls to Epson, so a new row needs a case here or it would test the
  // wrong driver. COM1 is only a name, as both tests replace the transport before printing.
  static std::unique_ptr<TPosPrinter> Driver(int modelo)
  {
    switch (modelo) {
    case impBematechPOS: return std::make_unique<TBematechPos>(u"COM1"_s);
    case impDarumaPOS: return std::make_unique<TDarumaPos>(u"COM1"_s);
    case impElginPOS: return std::make_unique<TElginPos>(u"COM1"_s);
    default: return std::make_unique<TEpsonPos>(u"COM1"_s);
    }
  }

private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  void init() { fAmbiente = std::make_unique<AmbienteImpressoras>(); }
  void cleanup() { fAmbiente.reset(); }

  // The logo column is the driver's key code pair as the emulator reports it. Elgin shares Epson's
  // family but has its own pair, 48,48.
  void recibo_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("familia");
    QTest::addColumn<QString>("logo");
    QTest::newRow("Epson") << int(impEpsonPOS) << int(TFamiliaEscPos::Epson) << u"32,32"_s;
    QTest::newRow("Elgin") << int(impElginPOS) << int(TFamiliaEscPos::Epson) << u"48,48"_s;
    QTest::newRow("Bematech") << int(impBematechPOS) << int(TFamiliaEscPos::Bematech) << u"32,32"_s;
    QTest::newRow("Daruma") << int(impDarumaPOS) << int(TFamiliaEscPos::Daruma) << u"1,0"_s;
  }
  void recibo()
  {
    QFETCH(int, modelo);
    QFETCH(int, familia);
    QFETCH(QString, logo);
    const QString pix = u"00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                        "5913RESTAURANTE A6008BRASILIA62070503***6304ABCD"_s;

    auto registro = std::make_shared<TransporteGravador::Registro>();
    auto driver = Driver(modelo);
    driver->GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    TFonteMiniImpressora titulo;
    titulo.Negrito = true;
    titulo.Alinhamento = TAlinhamento::Centralizado;
    titulo.DuplaAltura = true;
    TFonteMiniImpressora direita;
    direita.Alinhamento = TAlinhamento::ADireita;
    driver->AddImagem();
    driver->AddTexto(u"AÇÃO E PÊSSEGO"_s, &titulo);
    driver->AddTexto(u"1 Pão de queijo      3,50"_s);
    driver->AddTexto(u"TOTAL R$ 3,50"_s, &direita);
    driver->AddCodigoBarras(u"7891234567895"_s, TCodigoBarras::ean13);
    driver->AddCodigoBarras(pix, TCodigoBarras::qrCode);
    driver->AddTexto(u"Volte Sempre!!!"_s);
    driver->AddCorte();
    // Drivers with PularLinha on add five blank lines after the queued text; the others add none.
    const int brancos = driver->PularLinha() ? 5 : 0;
    QVERIFY(driver->Imprimir(true));

    // All sends are decoded as one stream, so that the counts of resets and cuts cover the whole
    // job.
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos(familia)).Decodificar(registro->Tudo());
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.codePage, TRenderizadorEscPos::CodePage(TFamiliaEscPos(familia)));
    QCOMPARE(folha.espacoLinhas, 40);
    // The printer is reset once per job; a reset for each send would raise this count.
    QCOMPARE(folha.reinicios, 1);
    // The buffer's cut and the driver's own cut at the end.
    QCOMPARE(folha.cortes, 2);

    // Entries follow the order of the Add calls, from the logo at 0 to the closing text at 6. Cuts
    // take no entry.
    const QList<TLinhaEmulada> &l = folha.linhas;
    QCOMPARE(l.at(0).tipo, TLinhaEmulada::Logo);
    QCOMPARE(l.at(0).texto, logo);
    // The emulator gives alignment as 0 left, 1 centred and 2 right.
    QCOMPARE(l.at(0).alinhamento, 1);
    QCOMPARE(l.at(1).texto, u"AÇÃO E PÊSSEGO"_s);
    QCOMPARE(l.at(1).alinhamento, 1);
    QVERIFY(l.at(1).negrito);
    QVERIFY(l.at(1).alturaDupla);
    QVERIFY(!l.at(1).larguraDupla);
    QCOMPARE(l.at(2).texto, u"1 Pão de queijo      3,50"_s);
    QCOMPARE(l.at(2).alinhamento, 0);
    // The title's bold and double height must be switched off again before this line.
    QVERIFY(!l.at(2).negrito);
    QVERIFY(!l.at(2).alturaDupla);
    QCOMPARE(l.at(3).texto, u"TOTAL R$ 3,50"_s);
    QCOMPARE(l.at(3).alinhamento, 2);
    QCOMPARE(l.at(4).tipo, TLinhaEmulada::CodigoBarras);
    QCOMPARE(l.at(4).texto, u"7891234567895"_s);
    QCOMPARE(l.at(4).alinhamento, 1);
    QCOMPARE(l.at(5).tipo, TLinhaEmulada::QrCode);
    QCOMPARE(l.at(5).texto, pix);
    QCOMPARE(l.at(5).moduloQr, 8);
    QCOMPARE(l.at(6).texto, u"Volte Sempre!!!"_s);
    QCOMPARE(l.at(6).alinhamento, 0);
    // With PularLinha off this expects an empty list, so nothing at all may follow the closing
    // text.
    QCOMPARE(folha.Textos().mid(7), QStringList(brancos, u" "_s)); // PularLinha's blank lines

    const QImage imagem = TEmuladorEscPos::Desenhar(folha);
    // The row's tag is part of the name, as in recibo-Epson.png, so the rows don't overwrite each
    // other's picture.
    const QString arquivo = QDir(vztest::ArtifactDir()).filePath(u"recibo-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(imagem.save(arquivo));
    // Reads the picture back from disk, so the saved file itself must be scannable, and must hold
    // this one QR code only.
    QCOMPARE(LerQrCodes(QImage(arquivo)), QStringList{pix});
  }

  // Type settings on a family's own commands: expanded, condensed, underlined, elite carry over.
  void tipos_data()
  {
    // Elgin has no row here, as it is decoded by the same family as Epson.
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("familia");
    QTest::newRow("Epson") << int(impEpsonPOS) << int(TFamiliaEscPos::Epson);
    QTest::newRow("Bematech") << int(impBematechPOS) << int(TFamiliaEscPos::Bematech);
    QTest::newRow("Daruma") << int(impDarumaPOS) << int(TFamiliaEscPos::Daruma);
  }
  void tipos()
  {
    QFETCH(int, modelo);
    QFETCH(int, familia);
    auto registro = std::make_shared<TransporteGravador::Registro>();
    auto driver = Driver(modelo);
    driver->GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    // Without the blank lines the sheet holds exactly the three texts compared below.
    driver->SetPularLinha(false);
    TFonteMiniImpressora f;
    f.Densidade = TDensidade::Expandido;
    f.Sublinhado = true;
    driver->AddTexto(u"GRANDE"_s, &f);
    // The font is replaced while the first line is still queued. That works because AddTexto has
    // already turned it into tags, and starting from a new font keeps underline out of the second
    // line.
    f = TFonteMiniImpressora();
    f.Densidade = TDensidade::Condensado;
    driver->AddTexto(u"pequeno"_s, &f);
    // Bold is <n> for these drivers, so <b> must print as plain text, and so must a lone "<".
    driver->AddTexto(u"<b>sem tag nossa</b> 1 < 2"_s);
    QVERIFY(driver->Imprimir(true));
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos(familia)).Decodificar(registro->Tudo());
    QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
    QCOMPARE(folha.Textos(), QStringList({u"GRANDE"_s, u"pequeno"_s, u"<b>sem tag nossa</b> 1 < 2"_s}));
    QVERIFY(folha.linhas.at(0).larguraDupla);
    QVERIFY(folha.linhas.at(0).sublinhado);
    QVERIFY(!folha.linhas.at(0).estreita);
    QVERIFY(!folha.linhas.at(1).larguraDupla);
    QVERIFY(!folha.linhas.at(1).sublinhado);
    QVERIFY(folha.linhas.at(1).estreita);
    // Condensed type ends with its own line and must not reach the next one, which has no font.
    QVERIFY(!folha.linhas.at(2).estreita);
    // No AddCorte was called, so this is the cut the driver adds by itself.
    QCOMPARE(folha.cortes, 1);
  }
};
VZ_TEST(TestReciboEmulado)

#include "tst_ReciboEmulado.moc"

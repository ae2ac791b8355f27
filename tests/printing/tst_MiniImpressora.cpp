/*
 * Checks which receipt printer driver a configuration yields, and what the drivers queue and send.
 * The first test class writes keys with Configurar, asks the factory for a driver and reads the
 * settings back, so the keys must be in place before the driver is built. The second builds
 * drivers directly, compares the tagged lines held in lTexto, then prints into a recording
 * transport or an output callback instead of a device. Recorded bytes are read back with the
 * emulator. Both classes rebuild the environment around every test, and the second also resets the
 * Daruma library singleton, which outlives a test.
 */
#include "core/Clock.h"
#include "platform/devices/BibliotecaDaruma.h"
#include "platform/devices/EscPos.h"
#include "printing/ApoioImpressoras.h"
#include "printing/DarumaDLL.h"
#include "printing/EmuladorEscPos.h"
#include "printing/MiniImpressoraFactory.h"
#include "printing/PosPrinter.h"
#include "support/VzTest.h"

#include <QTest>
#include <typeinfo>

using namespace Qt::StringLiterals;
using Chaves = QMap<QString, QString>;

namespace {

// Applied to a reference of a polymorphic type, typeid gives the class of the object itself, so
// the factory's choice shows through the base reference.
QString NomeClasse(const AMiniImpressora &driver)
{
  // The mangled name ends with the class name ("11TBematechPos").
  QString nome = QString::fromLatin1(typeid(driver).name());
  // Strips just the leading length: "9TEpsonPos" becomes "TEpsonPos". A driver class moved into a
  // namespace would mangle with a leading "N" and no longer match the expected names.
  while (!nome.isEmpty() && nome.at(0).isDigit())
    nome.remove(0, 1);
  return nome;
}

QString Familia(TFamiliaEscPos f)
{
  // Whatever is neither Epson nor Bematech reads as Daruma, so a new family needs its own case
  // here or the rows could match wrongly.
  return f == TFamiliaEscPos::Epson ? u"Epson"_s : f == TFamiliaEscPos::Bematech ? u"Bematech"_s : u"Daruma"_s;
}

} // namespace

// The factory makes the driver of the configured maker code with the model's settings.
class TestFabricaMiniImpressora : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  // Qt runs init and cleanup around every data row, not just around every test function, so each
  // row gets a newly built environment.
  void init() { fAmbiente = std::make_unique<AmbienteImpressoras>(); }
  // Without this reset the assignment in init would build the next environment while the previous
  // one still exists.
  void cleanup() { fAmbiente.reset(); }

  // Each row gives the configuration keys and the settings expected on the driver. Where classe is
  // empty the later columns are only fillers, as fabrica returns before it fetches them.
  void fabrica_data()
  {
    QTest::addColumn<Chaves>("chaves");
    QTest::addColumn<QString>("classe"); // empty: no driver
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("parametros");
    QTest::addColumn<QString>("familia");
    QTest::addColumn<int>("timeSleep");
    QTest::addColumn<bool>("pularLinha");
    QTest::addColumn<int>("keyCode1");
    QTest::addColumn<int>("keyCode2");

    QTest::newRow("absent file: code 3") << Chaves{} << QString() << QString() << QString() << QString() << 0 << false << 0 << 0;
    QTest::newRow("code 3") << Chaves{{u"fabricante"_s, u"3"_s}} << QString() << QString() << QString() << QString() << 0 << false << 0 << 0;
    // An unknown code ends like code 3, with a null driver and no exception.
    QTest::newRow("code 9") << Chaves{{u"fabricante"_s, u"9"_s}} << QString() << QString() << QString() << QString() << 0 << false << 0 << 0;
    QTest::newRow("1 Bematech, configured rate")
        << Chaves{{u"fabricante"_s, u"1"_s}, {u"porta"_s, u"COM2"_s}, {u"baudrate"_s, u"19200"_s}}
        << u"TBematechPos"_s << u"COM2"_s << u"BAUD=19200"_s << u"Bematech"_s << 50 << false << 32 << 32;
    // Spooler models take their target from "impressora" rather than "porta", and have no device
    // parameters.
    QTest::newRow("2 spooler name gets RAW:")
        << Chaves{{u"fabricante"_s, u"2"_s}, {u"impressora"_s, u"X"_s}}
        << u"TSpooler"_s << u"RAW:X"_s << QString() << u"Epson"_s << 150 << true << 48 << 48;
    // The prefix is added only when it is missing; otherwise this would become "RAW:RAW:Y".
    QTest::newRow("2 spooler RAW: kept")
        << Chaves{{u"fabricante"_s, u"2"_s}, {u"impressora"_s, u"RAW:Y"_s}}
        << u"TSpooler"_s << u"RAW:Y"_s << QString() << u"Epson"_s << 150 << true << 48 << 48;
    // No baudrate key here, so the rate and the handshake are the model's own defaults. The
    // configured Bematech rate above comes out without a handshake.
    QTest::newRow("4 Epson")
        << Chaves{{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}}
        << u"TEpsonPos"_s << u"COM1"_s << u"BAUD=38400 HANDSHAKE=DTR/DSR"_s << u"Epson"_s << 150 << true << 32 << 32;
    QTest::newRow("5 Daruma POS, default rate")
        << Chaves{{u"fabricante"_s, u"5"_s}, {u"porta"_s, u"COM3"_s}}
        << u"TDarumaPos"_s << u"COM3"_s << u"BAUD=9600"_s << u"Daruma"_s << 0 << true << 1 << 0;
    QTest::newRow("6 Elgin spooler")
        << Chaves{{u"fabricante"_s, u"6"_s}, {u"impressora"_s, u"Cozinha"_s}}
        << u"TElginSpooler"_s << u"RAW:Cozinha"_s << QString() << u"Epson"_s << 150 << true << 48 << 48;
    // A network address is taken as a port too, and the serial parameters are still filled in for
    // it.
    QTest::newRow("7 Elgin")
        << Chaves{{u"fabricante"_s, u"7"_s}, {u"porta"_s, u"10.0.0.7"_s}}
        << u"TElginPos"_s << u"10.0.0.7"_s << u"BAUD=38400 HANDSHAKE=DTR/DSR"_s << u"Epson"_s << 150 << true << 48 << 48;
    QTest::newRow("8 Tanca")
        << Chaves{{u"fabricante"_s, u"8"_s}, {u"porta"_s, u"USB"_s}}
        << u"TTancaPos"_s << u"USB"_s << u"BAUD=115200 HANDSHAKE=DTR/DSR"_s << u"Epson"_s << 150 << true << 1 << 0;
    // The configured texts "5" and "7" arrive as numbers in place of the 32, 32 of the plain Epson
    // row.
    QTest::newRow("keyCode 5 and 7 replace the pair")
        << Chaves{{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}, {u"keyCode1"_s, u"5"_s}, {u"keyCode2"_s, u"7"_s}}
        << u"TEpsonPos"_s << u"COM1"_s << u"BAUD=38400 HANDSHAKE=DTR/DSR"_s << u"Epson"_s << 150 << true << 5 << 7;
    // A keyCode1 of -1 turns off the whole override: keyCode2 is 7 in the file, yet the result is
    // Tanca's own 1, 0 and not 1, 7.
    QTest::newRow("keyCode1 -1 keeps the pair")
        << Chaves{{u"fabricante"_s, u"8"_s}, {u"porta"_s, u"COM1"_s}, {u"keyCode1"_s, u"-1"_s}, {u"keyCode2"_s, u"7"_s}}
        << u"TTancaPos"_s << u"COM1"_s << u"BAUD=115200 HANDSHAKE=DTR/DSR"_s << u"Epson"_s << 150 << true << 1 << 0;
  }
  void fabrica()
  {
    QFETCH(Chaves, chaves);
    QFETCH(QString, classe);
    // Must come before the factory call, which reads the maker code and the settings from this
    // configuration.
    fAmbiente->Configurar(chaves);
    auto driver = TMiniImpressoraFactory::GetAMiniImpressora();
    if (classe.isEmpty()) {
      QVERIFY(!driver);
      return;
    }
    QVERIFY(driver);
    QCOMPARE(NomeClasse(*driver), classe);
    // Borrowed pointer, valid while driver lives. The cast also proves that the driver belongs to
    // the POS branch, which the base type doesn't tell.
    auto *pos = dynamic_cast<TPosPrinter *>(driver.get());
    QVERIFY(pos);
    QFETCH(QString, porta);
    QFETCH(QString, parametros);
    QFETCH(QString, familia);
    QFETCH(int, timeSleep);
    QFETCH(bool, pularLinha);
    QFETCH(int, keyCode1);
    QFETCH(int, keyCode2);
    QCOMPARE(pos->Porta(), porta);
    QCOMPARE(pos->GetPosPrinter()->ParametrosDispositivo(), parametros);
    QCOMPARE(Familia(pos->GetPosPrinter()->Familia()), familia);
    QCOMPARE(pos->TimeSleep(), timeSleep);
    QCOMPARE(pos->PularLinha(), pularLinha);
    QCOMPARE(pos->GetPosPrinter()->KeyCode1(), keyCode1);
    QCOMPARE(pos->GetPosPrinter()->KeyCode2(), keyCode2);
    // These three values are the same for every model in the table, so they have no column.
    QCOMPARE(pos->GetPosPrinter()->EspacoEntreLinhas(), 40);
    QCOMPARE(pos->Spooler(), false);
    QCOMPARE(pos->LinhaALinha(), false);
  }

  // A port given to the constructor wins over the configured one: COM4 over COM1, Bar over Caixa.
  // The rest still comes from the configuration, as the 4800 rate shows, and the spooler adds RAW:
  // to an argument as well.
  void portaDoArgumento()
  {
    fAmbiente->Configurar({{u"porta"_s, u"COM1"_s}, {u"impressora"_s, u"Caixa"_s}, {u"baudrate"_s, u"4800"_s}});
    TBematechPos bematech(u"COM4"_s);
    QCOMPARE(bematech.Porta(), u"COM4"_s);
    QCOMPARE(bematech.GetPosPrinter()->ParametrosDispositivo(), u"BAUD=4800"_s);
    TElginSpooler spooler(u"Bar"_s);
    QCOMPARE(spooler.Porta(), u"RAW:Bar"_s);
  }

  // Port texts also come from the kitchen queue's rows: only the known forms reach a device.
  void portaRecusada_data()
  {
    QTest::addColumn<Chaves>("chaves");
    QTest::addColumn<QString>("mensagem");
    // The factory's prefix stands before the text of each refusal, whichever check raised it.
    const QString prefixo = u"TMiniImpressoraFactory.GetAMiniImpressora: "_s;
    const auto pos = [](const QString &porta) { return Chaves{{u"fabricante"_s, u"4"_s}, {u"porta"_s, porta}}; };
    // COM0 and COM11 lie just outside the COM names, and LPT4 just past LPT3. Ports 0 and 70000
    // fall outside 1 to 65535. "/dev/../etc/shadow" begins like a device path but leaves /dev, so
    // looking at the start of the text alone would let it through.
    for (const QString &porta : {u"COM0"_s, u"COM11"_s, u"LPT4"_s, u"C:\\impressora"_s, u"/etc/passwd"_s,
                                 u"/dev/../etc/shadow"_s, u"caixa; rm -rf /"_s, u"$(reboot)"_s, u"impressora"_s,
                                 u"10.0.0.5:0"_s, u"10.0.0.5:70000"_s})
      QTest::newRow(qPrintable(u"porta "_s + porta)) << pos(porta) << prefixo + u"Porta de impressora não aceita: \""_s + porta;
    QTest::newRow("queue with blank") << Chaves{{u"fabricante"_s, u"2"_s}, {u"impressora"_s, u"a b"_s}}
                                      << prefixo + u"Nome de fila de impressão não aceito: \"a b\"."_s;
    // The message quotes "../x" without RAW:, so the name is judged after the prefix is taken off;
    // writing the prefix in the configuration doesn't skip the check.
    QTest::newRow("queue with slash") << Chaves{{u"fabricante"_s, u"6"_s}, {u"impressora"_s, u"RAW:../x"_s}}
                                      << prefixo + u"Nome de fila de impressão não aceito: \"../x\"."_s;
    // Code 0 refuses the path with a message of its own, so its port check is separate from the
    // one for the POS models.
    QTest::newRow("Daruma library, path") << Chaves{{u"fabricante"_s, u"0"_s}, {u"porta"_s, u"/tmp/x"_s}}
                                          << prefixo + u"Porta da impressora Daruma não aceita: \"/tmp/x\""_s;
  }
  void portaRecusada()
  {
    QFETCH(Chaves, chaves);
    QFETCH(QString, mensagem);
    fAmbiente->Configurar(chaves);
    try {
      TMiniImpressoraFactory::GetAMiniImpressora();
      QFAIL("a driver was made");
    } catch (const Exception &e) {
      // Only the start is compared, since some expected texts end at the quoted port while the
      // message may go on.
      QVERIFY2(e.Message().startsWith(mensagem), qPrintable(e.Message()));
    }
  }

  void listas()
  {
    // The number in brackets is the maker code, not the list index. Code 3 comes first, which puts
    // code 0 at index 1 and code 2 at index 3; from code 4 on, the two agree.
    QCOMPARE(AMiniImpressora::GetModeloImpressoras(),
             QStringList({u"[3] Nenhuma"_s, u"[0] Daruma DLL"_s, u"[1] Bematech POS"_s, u"[2] Spooler"_s,
                          u"[4] Epson POS"_s, u"[5] Daruma POS"_s, u"[6] Elgin Spooler"_s, u"[7] Elgin POS"_s,
                          u"[8] Tanca POS"_s}));
    QCOMPARE(AMiniImpressora::GetPortas(true).size(), 10);
    QCOMPARE(AMiniImpressora::GetPortas(true).constLast(), u"COM10"_s);
    // With false the list goes past the ten COM names; mid(10) skips them and leaves the other
    // ports.
    QCOMPARE(AMiniImpressora::GetPortas(false).mid(10), QStringList({u"USB"_s, u"LPT1"_s, u"LPT2"_s, u"LPT3"_s}));
    QCOMPARE(AMiniImpressora::GetBaud().size(), 14);
    QCOMPARE(AMiniImpressora::GetBaud().constFirst(), u"110"_s);
    QCOMPARE(AMiniImpressora::GetBaud().constLast(), u"230400"_s);
    QCOMPARE(AMiniImpressora::GetData(), QStringList({u"5"_s, u"6"_s, u"7"_s, u"8"_s}));
    // No value and an empty list are different answers: code 9 gives no value at all, while model
    // 1 gives a list without entries.
    QVERIFY(!AMiniImpressora::GetImpressoras(9).has_value());
    QCOMPARE(AMiniImpressora::GetImpressoras(1), std::optional<QStringList>(QStringList()));
  }
};
VZ_TEST(TestFabricaMiniImpressora)

// The tag lines of both families, and how the buffer goes out.
class TestBufferMiniImpressora : public QObject
{
  Q_OBJECT
  std::unique_ptr<AmbienteImpressoras> fAmbiente;

  // Builds a font from letters in whatever order; case matters, as "C" centres and "c" condenses.
  // An empty code leaves a plain, left-aligned font.
  static TFonteMiniImpressora Fonte(const QString &codigo)
  {
    // n bold, i italic, s underlined, C centred, R right, c condensed, e expanded, a double height, f elite
    TFonteMiniImpressora f;
    f.Negrito = codigo.contains(u'n');
    f.Italico = codigo.contains(u'i');
    f.Sublinhado = codigo.contains(u's');
    // Alignment and density each hold a single value, so with both letters present "C" wins over
    // "R", and "c" over "e".
    f.Alinhamento = codigo.contains(u'C') ? TAlinhamento::Centralizado
                    : codigo.contains(u'R') ? TAlinhamento::ADireita : TAlinhamento::AEsquerda;
    f.Densidade = codigo.contains(u'c') ? TDensidade::Condensado
                  : codigo.contains(u'e') ? TDensidade::Expandido : TDensidade::Normal;
    f.DuplaAltura = codigo.contains(u'a');
    f.FonteElite = codigo.contains(u'f');
    return f;
  }

private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  // The Daruma library is one shared instance. The call check in bufferVazio needs a record free
  // of the printing that blocosDaruma did earlier.
  void init()
  {
    fAmbiente = std::make_unique<AmbienteImpressoras>();
    TBibliotecaDaruma::Instancia().Reiniciar();
  }
  // Runs after a failed test too, so neither the environment nor the library's state is left for
  // the next one.
  void cleanup()
  {
    fAmbiente.reset();
    TBibliotecaDaruma::Instancia().Reiniciar();
  }

  // The same font gives different tags and nesting per family. Bold is <n> on POS but <b> in the
  // Daruma library, and left alignment is written as <ae> on POS but not at all on Daruma.
  void fonte_data()
  {
    QTest::addColumn<QString>("fonte"); // "-": no font
    QTest::addColumn<QString>("linhaPos");
    QTest::addColumn<QString>("linhaDaruma");
    QTest::newRow("no font") << u"-"_s << u"<ae>TEXTO</ae>"_s << u"TEXTO"_s;
    QTest::newRow("plain font") << u""_s << u"<ae>TEXTO</ae>"_s << u"TEXTO"_s;
    QTest::newRow("bold centred expanded") << u"nCe"_s << u"<e><n><ce>TEXTO</ce></n></e>"_s << u"<e><ce><b>TEXTO</b></ce></e>"_s;
    QTest::newRow("right") << u"R"_s << u"<ad>TEXTO</ad>"_s << u"<ad>TEXTO</ad>"_s;
    QTest::newRow("italic") << u"i"_s << u"<i><ae>TEXTO</ae></i>"_s << u"<i>TEXTO</i>"_s;
    QTest::newRow("underlined") << u"s"_s << u"<s><ae>TEXTO</ae></s>"_s << u"<s>TEXTO</s>"_s;
    QTest::newRow("condensed") << u"c"_s << u"<c><ae>TEXTO</ae></c>"_s << u"<c>TEXTO</c>"_s;
    QTest::newRow("double height") << u"a"_s << u"<a><ae>TEXTO</ae></a>"_s << u"<da>TEXTO</da>"_s;
    QTest::newRow("elite") << u"f"_s << u"<FA><ae>TEXTO</ae></FA>"_s << u"<fe>TEXTO</fe>"_s;
    // Fixes the full nesting order in one row. POS puts the alignment innermost, right around the
    // text; Daruma puts it outside underline, italic and bold. Expanded is left out because
    // density can't be condensed and expanded at once.
    QTest::newRow("all but expanded")
        << u"nisRcaf"_s << u"<FA><a><c><s><i><n><ad>TEXTO</ad></n></i></s></c></a></FA>"_s
        << u"<fe><da><c><ad><s><i><b>TEXTO</b></i></s></ad></c></da></fe>"_s;
    QTest::newRow("bold centred double height")
        << u"nCa"_s << u"<a><n><ce>TEXTO</ce></n></a>"_s << u"<da><ce><b>TEXTO</b></ce></da>"_s;
  }
  void fonte()
  {
    QFETCH(QString, fonte);
    QFETCH(QString, linhaPos);
    QFETCH(QString, linhaDaruma);
    const TFonteMiniImpressora f = Fonte(fonte);
    // "-" passes a null font, which must give the same line as the plain font.
    const TFonteMiniImpressora *p = fonte == u"-" ? nullptr : &f;
    TEpsonPos pos(u"COM1"_s);
    pos.AddTexto(u"TEXTO"_s, p);
    // Comparing the whole list also proves that one AddTexto queues exactly one line.
    QCOMPARE(pos.lTexto(), QStringList{linhaPos});
    TDarumaDLL daruma;
    daruma.AddTexto(u"TEXTO"_s, p);
    QCOMPARE(daruma.lTexto(), QStringList{linhaDaruma});
  }

  void codigoBarras_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("linhaPos");
    QTest::addColumn<QString>("linhaDaruma");
    // Tag names for each type in the two families. Most agree, but upca/upc-a, inter/i2of5 and
    // std/s2of5 differ, so one family's tag can't be reused for the other.
    const struct
    {
      TCodigoBarras tipo;
      const char *pos;
      const char *daruma;
    } linhas[] = {{TCodigoBarras::ean13, "ean13", "ean13"},     {TCodigoBarras::ean8, "ean8", "ean8"},
                  {TCodigoBarras::upc_a, "upca", "upc-a"},      {TCodigoBarras::code93, "code93", "code93"},
                  {TCodigoBarras::code39, "code39", "code39"},  {TCodigoBarras::codabar, "codabar", "codabar"},
                  {TCodigoBarras::msi, "msi", "msi"},           {TCodigoBarras::code11, "code11", "code11"},
                  {TCodigoBarras::pdf, "pdf", "pdf"},           {TCodigoBarras::code128, "code128", "code128"},
                  {TCodigoBarras::i2of5, "inter", "i2of5"},     {TCodigoBarras::s2of5, "std", "s2of5"}};
    for (const auto &l : linhas) {
      const QString p = QString::fromLatin1(l.pos), d = QString::fromLatin1(l.daruma);
      // For ean13 the POS driver queues three lines: the settings, "</ce>" and
      // "<n><ean13>123</ean13></n>". Daruma queues one, with the height of 80 as a tag inside the
      // code's own tag.
      QTest::newRow(l.pos) << int(l.tipo)
                           << u"<barra_mostrar>1</barra_mostrar><barra_altura>80</barra_altura>\n</ce>\n<n><"_s + p
                                  + u">123</"_s + p + u"></n>"_s
                           << u"<n><"_s + d + u"><txt><h80>123</h80></txt></"_s + d + u"></n>"_s;
    }
    // The QR code has its own settings in place of the barcode line, and the Daruma library queues
    // no text for it.
    QTest::newRow("qrCode") << int(TCodigoBarras::qrCode)
                            << u"</ce>\n<qrcode_tipo>2</qrcode_tipo><qrcode_largura>8</qrcode_largura>"
                               "<qrcode_error>0</qrcode_error><qrcode>123</qrcode>"_s
                            << QString();
  }
  void codigoBarras()
  {
    QFETCH(int, tipo);
    QFETCH(QString, linhaPos);
    QFETCH(QString, linhaDaruma);
    TEpsonPos pos(u"COM1"_s);
    pos.AddCodigoBarras(u"123"_s, TCodigoBarras(tipo));
    // Joining with a line feed lets one expected text fix both the content and the line breaks. An
    // empty buffer joins to an empty text, which is what the Daruma QR row expects.
    QCOMPARE(pos.lTexto().join(u'\n'), linhaPos);
    TDarumaDLL daruma;
    daruma.AddCodigoBarras(u"123"_s, TCodigoBarras(tipo));
    QCOMPARE(daruma.lTexto().join(u'\n'), linhaDaruma);
  }

  void codigoVazio()
  {
    // Without a code the barcode settings line is left out; "</ce>" still comes first.
    TEpsonPos pos(u"COM1"_s);
    pos.AddCodigoBarras(QString(), TCodigoBarras::ean13);
    // The tag pair is still queued with nothing between its tags; only the settings line depends
    // on the code.
    QCOMPARE(pos.lTexto(), QStringList({u"</ce>"_s, u"<n><ean13></ean13></n>"_s}));
  }

  // Cut and image are queued like text and keep the order of the calls. Each takes one entry, in
  // different tags per family.
  void corteImagem()
  {
    TEpsonPos pos(u"COM1"_s);
    pos.AddCorte();
    pos.AddImagem();
    QCOMPARE(pos.lTexto(), QStringList({u"</corte_total>"_s, u"</ce></logo></ae>"_s}));
    TDarumaDLL daruma;
    daruma.AddCorte();
    daruma.AddImagem();
    QCOMPARE(daruma.lTexto(), QStringList({u"<gui></gui>"_s, u"<bmp></bmp>"_s}));
    daruma.LimparBuf();
    QVERIFY(daruma.lTexto().isEmpty());
  }

  // 31 lines and the five blank lines (PularLinha) go out as 1, 15, 15 and 5 lines, then the cut.
  void blocosPos_data()
  {
    QTest::addColumn<bool>("linhaALinha");
    QTest::newRow("chunks") << false;
    QTest::newRow("line by line") << true;
  }
  void blocosPos()
  {
    QFETCH(bool, linhaALinha);
    // The transport moves into the driver, so the test keeps the record through a shared pointer
    // and can read it after printing.
    auto registro = std::make_shared<TransporteGravador::Registro>();
    TEpsonPos pos(u"COM1"_s);
    pos.GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    pos.SetLinhaALinha(linhaALinha);
    for (int i = 1; i <= 31; ++i)
      pos.AddTexto(u"LINHA %1"_s.arg(i));
    QVERIFY(pos.Imprimir(true));
    QVERIFY(pos.lTexto().isEmpty());

    QList<int> linhas;
    QStringList textos;
    const TEmuladorEscPos emulador(TFamiliaEscPos::Epson);
    // Each send is decoded by itself, so no send may stop in the middle of a command.
    for (const QByteArray &envio : std::as_const(registro->envios)) {
      const TFolhaEmulada folha = emulador.Decodificar(envio);
      QVERIFY2(folha.erro.isEmpty(), qPrintable(folha.erro));
      linhas << int(folha.linhas.size());
      textos += folha.Textos();
    }
    // The cut travels in a send of its own with no text lines. Taking it off leaves only text
    // sends to count.
    QCOMPARE(linhas.takeLast(), 0); // the cut
    if (linhaALinha)
      QCOMPARE(linhas, QList<int>(36, 1));
    else
      QCOMPARE(linhas, QList<int>({1, 15, 15, 5}));
    QCOMPARE(textos.constFirst(), u"LINHA 1"_s);
    QCOMPARE(textos.at(30), u"LINHA 31"_s);
    QCOMPARE(textos.mid(31), QStringList(5, u" "_s));
    QCOMPARE(emulador.Decodificar(registro->envios.constLast()).cortes, 1);
    // The job is concluded once, not once per send, in both modes.
    QCOMPARE(registro->conclusoes, 1);
  }

  void blocosDaruma()
  {
    QList<int> linhas;
    QStringList textos;
    // The callback holds references to this test's locals, so it must not be called once the test
    // has returned.
    TBibliotecaDaruma::Instancia().SetSaida([&](const QString &texto) {
      const QStringList partes = texto.split(u"\r\n"_s, Qt::SkipEmptyParts);
      linhas << int(partes.size());
      textos += partes;
    });
    TDarumaDLL daruma;
    for (int i = 1; i <= 31; ++i)
      daruma.AddTexto(u"LINHA %1"_s.arg(i));
    daruma.AddCodigoBarras(u"PIX"_s, TCodigoBarras::qrCode); // prints nothing on this family
    QVERIFY(daruma.Imprimir(true));
    // Here the last block is four blank lines plus the cut, 31 + 4 + 1 = 36 in all, whereas the
    // POS driver sends five blanks and then the cut apart.
    QCOMPARE(linhas, QList<int>({1, 15, 15, 5}));
    QCOMPARE(textos.constLast(), u"<gui></gui>"_s);
    QCOMPARE(textos.mid(31, 4), QStringList(4, u" "_s));
  }

  void bufferVazio()
  {
    auto registro = std::make_shared<TransporteGravador::Registro>();
    TEpsonPos pos(u"COM1"_s);
    pos.GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    // An empty buffer returns false without an exception and sends nothing, not even the blank
    // lines or the final cut.
    QVERIFY(!pos.Imprimir(true));
    QVERIFY(registro->envios.isEmpty());

    TDarumaDLL daruma;
    QVERIFY(!daruma.Imprimir(true));
    QVERIFY(!TBibliotecaDaruma::Instancia().Chamadas().contains(u"iImprimirTexto_DUAL_DarumaFramework"_s));
  }

  void limparBuffer()
  {
    auto registro = std::make_shared<TransporteGravador::Registro>();
    TEpsonPos pos(u"COM1"_s);
    pos.GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    pos.AddTexto(u"A"_s);
    // False keeps the lines, so the same buffer can be printed again. The call below relies on
    // this: with an empty buffer it would return false instead of reaching the failing transport.
    QVERIFY(pos.Imprimir(false));
    QCOMPARE(pos.lTexto(), QStringList{u"<ae>A</ae>"_s});
    // A failed send still empties the buffer when asked.
    registro->falha = u"Impressora desligada"_s;
    QVERIFY_THROWS_EXCEPTION(Exception, pos.Imprimir(true));
    QVERIFY(pos.lTexto().isEmpty());
  }

  void gaveta()
  {
    auto registro = std::make_shared<TransporteGravador::Registro>();
    TEpsonPos pos(u"COM1"_s);
    pos.GetPosPrinter()->SetTransporte(std::make_unique<TransporteGravador>(registro));
    // The drawer command goes out at once, without a call to Imprimir.
    pos.AbrirGaveta();
    QCOMPARE(TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(registro->Tudo()).gavetas, 1);
    registro->falha = u"Porta fechada"_s;
    try {
      pos.AbrirGaveta();
      QFAIL("no error");
    } catch (const Exception &e) {
      // The transport's own text is kept after the driver's prefix, separated by a carriage return
      // and not a line feed.
      QCOMPARE(e.Message(), u"PosPrinter: Erro em AbrirGaveta\rPorta fechada"_s);
    }
  }
};
VZ_TEST(TestBufferMiniImpressora)

#include "tst_MiniImpressora.moc"

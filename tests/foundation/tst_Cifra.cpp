/*
 * Checks the text scrambler and the daily support code built on it. Each mode has its own
 * alphabet, and a character is shifted within it by the key and by its position. Alphabets can be
 * replaced through the installation file, which is found under VZ_HOME; they are kept in memory,
 * so each change to the file or to VZ_HOME must be followed by RecarregarAlfabetosCifra. The tests
 * therefore work in a temporary home and drop the file after each run. The last ones fix the clock
 * and script the dialogs to follow a support login to its log.
 */
#include "core/Cifra.h"
#include "core/Clock.h"
#include "foundation/CodigoSuporte.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Instalacao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins the files directly inside the folder into one text, so the log can be searched without
// knowing its file names. A folder that does not exist gives an empty text, which the accepted
// login relies on.
QString LerTudo(const QString &pasta)
{
  QString tudo;
  const QDir dir(pasta);
  for (const QString &nome : dir.entryList(QDir::Files)) {
    QFile f(dir.filePath(nome));
    if (f.open(QIODevice::ReadOnly))
      tudo += QString::fromUtf8(f.readAll());
  }
  return tudo;
}

} // namespace

class TestCifra : public QObject
{
  Q_OBJECT

  QTemporaryDir fHome;
  // The value of VZ_HOME before the tests, put back at the end so that later test classes in the
  // same process do not use the temporary folder.
  QByteArray fHomeAntigo;

  // Replaces the whole installation file and makes it take effect. The file is closed before the
  // reload, since buffered bytes might not be on disk yet.
  void GravarInstalacao(const QByteArray &conteudo)
  {
    QFile f(ArquivoInstalacao());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    RecarregarAlfabetosCifra();
  }

private slots:
  void initTestCase()
  {
    fHomeAntigo = qgetenv("VZ_HOME");
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    RecarregarAlfabetosCifra();
  }
  // Runs after each test and each table row, also after a failed one, so an alphabet installed by
  // one test does not reach the next.
  void cleanup()
  {
    QFile::remove(ArquivoInstalacao());
    RecarregarAlfabetosCifra();
  }
  void cleanupTestCase()
  {
    qputenv("VZ_HOME", fHomeAntigo);
    RecarregarAlfabetosCifra();
    InstalarDialogos(nullptr);
    vz::ClearFixedNow();
  }

  void alfabetos()
  {
    // One size per mode, in mode order, so the list has to grow together with QtdeAlfabetosCifra.
    const int tamanhos[] = {107, 36, 63, 67, 144, 88, 88, 88, 88, 88, 101, 144};
    for (int i = 0; i < QtdeAlfabetosCifra; ++i) {
      const QString a = AlfabetoCifra(i);
      QCOMPARE(a.size(), tamanhos[i]);
      // A character that appeared twice would have two positions, and deciphering could not tell
      // which one was meant.
      QSet<QChar> distintos;
      for (const QChar c : a) {
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x100 && c.isPrint(), qPrintable(QString::number(i)));
        distintos.insert(c);
      }
      QCOMPARE(distintos.size(), a.size());
    }
    // Stored values go into INI lines: their alphabets hold no blank, quote or comment character.
    for (int modo : {2, 3})
      for (const QChar c : QStringLiteral(" \"';#=[]"))
        QVERIFY(!AlfabetoCifra(modo).contains(c));
    // The support code's text is digits.
    QVERIFY(AlfabetoCifra(4).contains(QStringLiteral("0")) && AlfabetoCifra(4).contains(QStringLiteral("9")));
    // The update check scrambles its request and reply under rows 5 to 8.
    const QString pedido = QStringLiteral("12345678000190!VZ-01!4.1.10.192!https://atualiza.loja.test/p?v=4&h=0a9F_~%#");
    // The sample holds the marks, digits and letters of an address with parameters; one character
    // outside an alphabet would raise an error instead of coming back.
    for (int modo = 5; modo <= 8; ++modo)
      QCOMPARE(Descriptografar(Criptografar(pedido, 3, modo), 3, modo), pedido);
  }

  void idaEVolta_data()
  {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("chave");
    // The keys cover negative ones, zero, the longest alphabet's length of 144 with its neighbour
    // 145, and large ones that wrap many times.
    for (int modo = 1; modo < QtdeAlfabetosCifra; ++modo)
      for (int chave : {-100000, -145, -1, 0, 1, 37, 144, 145, 1000003}) {
        const QByteArray nome = "modo " + QByteArray::number(modo) + " chave " + QByteArray::number(chave);
        QTest::newRow(nome.constData()) << modo << chave;
      }
  }
  void idaEVolta()
  {
    QFETCH(int, modo);
    QFETCH(int, chave);
    // Every character of the alphabet, in both orders, so each position meets each shift.
    const QString a = AlfabetoCifra(modo);
    QString texto = a;
    std::reverse(texto.begin(), texto.end());
    texto = a + texto;
    const QString cifrado = Criptografar(texto, chave, modo);
    // One character gives one character, so a scrambled text is as long as the plain one.
    QCOMPARE(cifrado.size(), texto.size());
    QCOMPARE(Descriptografar(cifrado, chave, modo), texto);
    QCOMPARE(Criptografar(QString(), chave, modo), QString());
  }

  void mesmaLetraMudaPorPosicao()
  {
    // Four equal letters must give four different ones, because the shift also depends on the
    // position.
    const QString c = Criptografar(QStringLiteral("aaaa"), ChaveCifra(), 2);
    QCOMPARE(QSet<QChar>(c.begin(), c.end()).size(), 4);
  }

  void chaveForaDoAlfabetoDaVolta()
  {
    // The shift wraps: a key of one alphabet length more enciphers the same.
    const int n = int(AlfabetoCifra(2).size());
    QCOMPARE(Criptografar(QStringLiteral("Senha123"), 5 + n, 2), Criptografar(QStringLiteral("Senha123"), 5, 2));
    // Going back three whole lengths makes the key negative, and the wrap must still land on the
    // same shift.
    QCOMPARE(Criptografar(QStringLiteral("Senha123"), 5 - 3 * n, 2), Criptografar(QStringLiteral("Senha123"), 5, 2));
  }

  void caractereInvalido_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("caractere");
    QTest::addColumn<bool>("cifrar");
    QTest::newRow("line break") << QStringLiteral("abc\ndef") << QStringLiteral("\n") << true;
    QTest::newRow("blank") << QStringLiteral("minha senha") << QStringLiteral(" ") << true;
    QTest::newRow("accent, deciphering") << QStringLiteral("ação") << QStringLiteral("ç") << false;
  }
  void caractereInvalido()
  {
    QFETCH(QString, texto);
    QFETCH(QString, caractere);
    QFETCH(bool, cifrar);
    try {
      // Both directions must refuse the text with the same message, which names the first
      // character outside the alphabet: in the last row the a passes and the ç is reported.
      cifrar ? Criptografar(texto, 3, 2) : Descriptografar(texto, 3, 2);
      QFAIL("no error");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), QStringLiteral("Password Contem o caractere inválido (") + caractere + QStringLiteral(")"));
    }
  }

  // The last character never counts toward the key, so VRZM and VRZX agree, and a text of one
  // character has nothing left to count and gives 0.
  void chaveIgnoraUltimoCaractere()
  {
    QCOMPARE(CalcularChaveCifra(QStringLiteral("VRZM")), CalcularChaveCifra(QStringLiteral("VRZX")));
    QVERIFY(CalcularChaveCifra(QStringLiteral("VRZM")) != CalcularChaveCifra(QStringLiteral("ARZM")));
    QCOMPARE(CalcularChaveCifra(QStringLiteral("V")), 0);
    QCOMPARE(CalcularChaveCifra(QString()), 0);
    // Characters outside the key alphabet count 0.
    QCOMPARE(CalcularChaveCifra(QStringLiteral("\n\n\nX")), 0);
  }

  // Adds the character codes except the last: AB gives 65, and ABC gives 65 + 66 = 131.
  void somaCodigos()
  {
    QCOMPARE(SomaCodigosCaracteres(QString()), 0);
    QCOMPARE(SomaCodigosCaracteres(QStringLiteral("A")), 0);
    QCOMPARE(SomaCodigosCaracteres(QStringLiteral("AB")), 65);
    QCOMPARE(SomaCodigosCaracteres(QStringLiteral("ABC")), 131);
  }

  void alfabetosDaInstalacao()
  {
    // A mode 1 alphabet in plain order: the shift is visible.
    GravarInstalacao("[Cifra]\r\nModo1=" + QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").toHex() + "\r\n");
    // With key 1 the shifts are 1, 2 and 3, so AAA becomes BCD. Z is the last of the 36
    // characters, so a shift of 1 wraps to 0.
    QCOMPARE(Criptografar(QStringLiteral("AAA"), 1, 1), QStringLiteral("BCD"));
    QCOMPARE(Criptografar(QStringLiteral("Z"), 1, 1), QStringLiteral("0"));
    QCOMPARE(Descriptografar(QStringLiteral("BCD"), 1, 1), QStringLiteral("AAA"));

    // A wrong alphabet stops every use of the scrambler, without telling the alphabet.
    GravarInstalacao("[cifra]\nmodo2=414243\n");
    try {
      // The bad alphabet belongs to mode 2, yet a call in mode 1 must fail too. Section and key
      // are in lower case here and are still read.
      Criptografar(QStringLiteral("A"), 1, 1);
      QFAIL("no error");
    } catch (const EFileError &e) {
      QVERIFY(e.Message().contains(QStringLiteral("Modo2")));
    }
    // The length of 36 is right, but A stands twice and Z is absent, so the alphabet is refused.
    GravarInstalacao("[Cifra]\nModo1=" + QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYA").toHex() + "\n");
    QVERIFY_THROWS_EXCEPTION(EFileError, Criptografar(QStringLiteral("A"), 1, 1));

    QVERIFY(QFile::remove(ArquivoInstalacao()));
    RecarregarAlfabetosCifra();
    QCOMPARE(Criptografar(QStringLiteral("AAA"), 1, 1).size(), 3);
    // Without the file the built-in alphabet is back, in which AAA does not come out as BCD.
    QVERIFY(Criptografar(QStringLiteral("AAA"), 1, 1) != QStringLiteral("BCD"));
  }

  void senhaSuporte()
  {
    QSet<QString> codigos;
    // Goes through each day of 2026: the code has three or four characters, and asking again for
    // the same day gives the same one.
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
      const QString c = GerarSenhaSuporte(d);
      QVERIFY2(c.size() == 3 || c.size() == 4, qPrintable(c));
      QCOMPARE(GerarSenhaSuporte(d), c);
      codigos.insert(c);
    }
    // Different days may share a code; more than 200 distinct ones are asked of the 365 days.
    QVERIFY(codigos.size() > 200);
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 17), QTime(8, 0)));
    // Without a date the code is that of the clock's current day, fixed here to make the two calls
    // comparable.
    QCOMPARE(GerarSenhaSuporte(), GerarSenhaSuporte(QDate(2026, 12, 17)));
    vz::ClearFixedNow();
  }

  // The support staff's tool must reach the same number: with a mode 4 alphabet in a known order
  // the code follows by hand from the date text, the day as key and the sum without the last code.
  void senhaSuporteConhecida_data()
  {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("2026-12-17") << QDate(2026, 12, 17) << QStringLiteral("831");
    QTest::newRow("2025-01-01") << QDate(2025, 1, 1) << QStringLiteral("707");
  }
  void senhaSuporteConhecida()
  {
    QFETCH(QDate, data);
    QFETCH(QString, codigo);
    // Digits come first, then the other characters from 0x21 to 0xD3 without 0x7F to 0xA0 and
    // 0xAD: 10 + 134 = 144, the length mode 4 needs.
    QByteArray modo4 = "0123456789";
    for (int c = 0x21; c < 0xD4; ++c)
      if ((c < 0x30 || c > 0x39) && (c < 0x7F || c > 0xA0) && c != 0xAD)
        modo4.append(char(c));
    QCOMPARE(modo4.size(), 144);
    GravarInstalacao("[Cifra]\nModo4=" + modo4.toHex() + "\n");
    QCOMPARE(GerarSenhaSuporte(data), codigo);
  }

  void solicitarSenhaSuporte_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("today's code") << GerarSenhaSuporte(QDate(2026, 12, 17)) << true;
    // The rows pass their dates outright because they are built before the body fixes the clock at
    // 17 December.
    QTest::newRow("yesterday's code") << GerarSenhaSuporte(QDate(2026, 12, 16)) << false;
    QTest::newRow("cancelled") << QString() << false;
  }
  void solicitarSenhaSuporte()
  {
    QFETCH(QString, resposta);
    QFETCH(bool, aceita);
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 17), QTime(8, 0)));
    // Logs left by an earlier row would break the check for an empty log and could hide a missing
    // entry.
    QDir(fHome.path() + QStringLiteral("/Log")).removeRecursively();
    DialogosRoteiro::Guarda op;
    op->Responder(resposta);

    QCOMPARE(SolicitarSenhaSuporte(), aceita);
    // Must come before first(), which needs a list that is not empty.
    QVERIFY(!op->Chamadas().isEmpty());
    const DialogosRoteiro::Chamada senha = op->Chamadas().first();
    QCOMPARE(senha.rotina, QStringLiteral("InputSenha"));
    QCOMPARE(senha.titulo, QStringLiteral("Configurações"));
    QCOMPARE(senha.texto, QStringLiteral("Por favor digite a senha."));
    // There is a single prompt: a wrong code ends the attempt and is not asked for again.
    QCOMPARE(op->Chamadas("InputSenha").size(), 1);
    const QString log = LerTudo(fHome.path() + QStringLiteral("/Log"));
    if (aceita) {
      QCOMPARE(op->Chamadas("Mensagem").size(), 0);
      QVERIFY(log.isEmpty());
    } else {
      // Cancelling is treated like a wrong code, with the same message and the same log entry.
      QCOMPARE(op->Ultima().rotina, QStringLiteral("Mensagem"));
      QCOMPARE(op->Ultima().titulo, QStringLiteral("Acesso restrito"));
      QCOMPARE(op->Ultima().texto, QStringLiteral("Somente o suporte técnico tem acesso."));
      QCOMPARE(op->Ultima().estilo, 16);
      QVERIFY(log.contains(QStringLiteral("senha de suporte incorreta")));
      // Neither the typed text nor the day's code reaches the log.
      QVERIFY(resposta.isEmpty() || !log.contains(resposta));
      // The code is computed from the clock, so this has to run before ClearFixedNow.
      QVERIFY(!log.contains(GerarSenhaSuporte()));
    }
    vz::ClearFixedNow();
  }
};

VZ_TEST(TestCifra)
#include "tst_Cifra.moc"

/*
 * Checks an INI reader and writer down to the byte: what it finds in a file, what it leaves alone
 * when one value changes, and what it refuses to write. Typically a test puts exact bytes into a
 * file of the shared temporary folder, opens it through TIniFile, calls ReadString, or WriteString
 * followed by Gravar, and compares the result with the expected text or bytes. The slots ending in
 * _data fill the table for the slot of the same name, which then runs once per row and starts from
 * a freshly written file.
 */
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "support/VzTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
  Q_OBJECT

  QTemporaryDir fDir;

  // Each test uses a file name of its own, so none depends on what another left behind. The folder
  // is removed together with the test object.
  QString Caminho(const QString &nome) const { return fDir.filePath(nome); }

  static void Gravar(const QString &arquivo, const QByteArray &bytes)
  {
    // The file is opened without the Text flag, so CR and LF reach the disk as given on each
    // platform. Closing happens when f goes out of scope, before the caller opens the file through
    // TIniFile.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Owner, group and others only (Qt adds the bits of the current user).
  static QFile::Permissions Modo(const QString &arquivo)
  {
    return QFile::permissions(arquivo) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  }

  static QByteArray Ler(const QString &arquivo)
  {
    // A file that cannot be opened gives an empty array, which differs from each expected content
    // compared here, so a missing file shows up as a failed comparison.
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A file as a station might hold it: CRLF ends, comments, unknown sections, blanks around '=',
  // blank lines, and no line end after the last line.
  static QByteArray Fixture()
  {
    // The expected results of gravacaoPreservaOResto_data are made by replacing pieces of this
    // text. Changing "idCaixa = 3", "iguais" or the last line means changing those rows too,
    // because a replace that finds nothing leaves the text as it was.
    return "; configuracao da estacao\r\n"
           "[InfoGeral]\r\n"
           "idCaixa = 3\r\n"
           "OutraChave=valor=com=iguais\r\n"
           "\r\n"
           "[Desconhecida]\r\n"
           "x=1\r\n"
           "\r\n"
           "[MiniImpressora]\r\n"
           "porta=COM3\r\n"
           "mensagem=Volte Sempre!!!";
  }

private slots:
  void leituraSemDiferencaDeCaixa_data()
  {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");
    // The line is "idCaixa = 3", so an answer of "3" also shows that the blanks around the equals
    // sign belong to neither key nor value.
    QTest::newRow("as written") << QStringLiteral("InfoGeral") << QStringLiteral("idCaixa") << QStringLiteral("3");
    QTest::newRow("section other case") << QStringLiteral("infoGeral") << QStringLiteral("idCaixa") << QStringLiteral("3");
    QTest::newRow("key other case") << QStringLiteral("INFOGERAL") << QStringLiteral("IDCAIXA") << QStringLiteral("3");
    // Only the first equals sign separates: "OutraChave=valor=com=iguais" gives the key OutraChave
    // and the value "valor=com=iguais".
    QTest::newRow("equals inside value") << QStringLiteral("InfoGeral") << QStringLiteral("OutraChave")
                                         << QStringLiteral("valor=com=iguais");
    QTest::newRow("last line without end") << QStringLiteral("MiniImpressora") << QStringLiteral("mensagem")
                                           << QStringLiteral("Volte Sempre!!!");
    // The key porta exists, but under [MiniImpressora]; a search that ran past the end of
    // [InfoGeral] would return COM3 instead of the default.
    QTest::newRow("key of another section") << QStringLiteral("InfoGeral") << QStringLiteral("porta")
                                            << QStringLiteral("padrao");
    QTest::newRow("comment is no key") << QStringLiteral("InfoGeral") << QStringLiteral("; configuracao da estacao")
                                       << QStringLiteral("padrao");
    QTest::newRow("missing section") << QStringLiteral("Nada") << QStringLiteral("x") << QStringLiteral("padrao");
  }
  void leituraSemDiferencaDeCaixa()
  {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    const QString arquivo = Caminho(QStringLiteral("leitura.cfg"));
    Gravar(arquivo, Fixture());
    TIniFile ini(arquivo);
    QVERIFY(ini.Existe());
    // The default "padrao" appears nowhere in the fixture, so getting it back means the key was
    // not found.
    QCOMPARE(ini.ReadString(secao, chave, QStringLiteral("padrao")), esperado);
  }

  void gravacaoPreservaOResto_data()
  {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("esperado");
    // QByteArray::replace changes the array it is called on, so the rows below work on copies and
    // f stays whole for the next one.
    QByteArray f = Fixture();
    // The line keeps the spelling of the file, idCaixa, although IDCAIXA was passed, and loses the
    // blanks around the equals sign.
    QTest::newRow("existing key, section in other case")
        << QStringLiteral("infogeral") << QStringLiteral("IDCAIXA") << QStringLiteral("7")
        << QByteArray(f).replace("idCaixa = 3", "idCaixa=7");
    // The new line goes directly after the last key and before the blank line that separates
    // [Desconhecida]. It takes the CRLF ends of the file.
    QTest::newRow("new key after the section's last key")
        << QStringLiteral("infoGeral") << QStringLiteral("TelaInicial") << QStringLiteral("2")
        << QByteArray(f).replace("iguais\r\n", "iguais\r\nTelaInicial=2\r\n");
    // The last line first gets the CRLF it lacked; otherwise the new key would be glued to the
    // value as "Volte Sempre!!!baudrate=9600".
    QTest::newRow("new key in the last section, which had no line end")
        << QStringLiteral("MiniImpressora") << QStringLiteral("baudrate") << QStringLiteral("9600")
        << f + "\r\nbaudrate=9600\r\n";
    QTest::newRow("new section at the end")
        << QStringLiteral("TEF") << QStringLiteral("PDV") << QStringLiteral("2") << f + "\r\n[TEF]\r\nPDV=2\r\n";
    // Replacing the last line does not add a line end after it: the file still ends with the
    // value, now with ê as the two bytes C3 AA.
    QTest::newRow("accented value in UTF-8")
        << QStringLiteral("MiniImpressora") << QStringLiteral("mensagem") << QStringLiteral("Obrigado pela preferência")
        << QByteArray(f).replace("Volte Sempre!!!", "Obrigado pela prefer\xC3\xAAncia");
  }
  void gravacaoPreservaOResto()
  {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, esperado);
    const QString arquivo = Caminho(QStringLiteral("gravacao.cfg"));
    Gravar(arquivo, Fixture());
    TIniFile ini(arquivo);
    ini.WriteString(secao, chave, valor);
    ini.Gravar();
    QCOMPARE(Ler(arquivo), esperado);
    // A second object reads the file again, so the value comes from the disk and not from the
    // memory of ini.
    QCOMPARE(TIniFile(arquivo).ReadString(secao, chave, QString()), valor);
    // Rows that pass "infogeral" or "infoGeral" must land in the existing [InfoGeral]; a section
    // search that minded case would add a second one and give a count of 2.
    QCOMPARE(TIniFile(arquivo).Sections().filter(QRegularExpression(QStringLiteral("^infogeral$"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
  }

  void arquivoNovo()
  {
    const QString arquivo = Caminho(QStringLiteral("novo.cfg"));
    TIniFile ini(arquivo);
    QVERIFY(!ini.Existe());
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
    // Opening and reading a file that does not exist must not create it.
    QVERIFY(!QFile::exists(arquivo));
    ini.WriteString(QStringLiteral("Servidor"), QStringLiteral("Database"), QStringLiteral("x"));
    ini.Gravar();
    // With no existing lines to follow, the ends are plain LF.
    QCOMPARE(Ler(arquivo), QByteArray("[Servidor]\nDatabase=x\n"));
    // A file created by Gravar can be read and written by its owner alone, with no bits for group
    // or others.
    QCOMPARE(Modo(arquivo), QFile::ReadOwner | QFile::WriteOwner);
  }

  void permissoesExistentesFicam()
  {
    const QString arquivo = Caminho(QStringLiteral("compartilhado.cfg"));
    Gravar(arquivo, "[A]\nb=1\n");
    // Group read is the bit that matters here: a new file would get owner access only, as
    // arquivoNovo shows, so a save that recreated the file without copying its mode would lose it.
    const auto perm = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(arquivo, perm));
    TIniFile ini(arquivo);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("2"));
    ini.Gravar();
    QCOMPARE(Modo(arquivo), perm);
  }

  // How the bytes of a file are read: UTF-8, else Windows-1252 (files of older installations), a
  // byte-order mark dropped in both cases; a write keeps the other lines and the mark, in UTF-8.
  void decodificacao_data()
  {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("secoes");
    QTest::addColumn<QString>("mensagem"); // [InfoGeral] mensagem as read
    QTest::addColumn<QByteArray>("depois"); // the file after idCaixa=2 is written
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString pref = QStringLiteral("preferência");
    const QStringList uma{QStringLiteral("InfoGeral")};
    const QStringList duas{QStringLiteral("InfoGeral"), QStringLiteral("MiniImpressora")};
    QTest::newRow("UTF-8") << QByteArray("[InfoGeral]\nidCaixa=1\nmensagem=prefer\xC3\xAAncia\n") << uma << pref
                           << QByteArray("[InfoGeral]\nidCaixa=2\nmensagem=prefer\xC3\xAAncia\n");
    QTest::newRow("UTF-8 with mark") << bom + "[InfoGeral]\nidCaixa=1\nmensagem=prefer\xC3\xAAncia\n" << uma << pref
                                     << bom + "[InfoGeral]\nidCaixa=2\nmensagem=prefer\xC3\xAAncia\n";
    // EA followed by "n" is not valid UTF-8, so the bytes are read as Windows-1252, where EA is ê
    // and 80 is the euro sign. After the write they are C3 AA and E2 82 AC, and the CRLF ends
    // stay.
    QTest::newRow("Windows-1252") << QByteArray("[InfoGeral]\r\nidCaixa=1\r\nmensagem=prefer\xEAncia \x80 1,00\r\n") << uma
                                  << QStringLiteral("preferência € 1,00")
                                  << QByteArray("[InfoGeral]\r\nidCaixa=2\r\nmensagem=prefer\xC3\xAAncia \xE2\x82\xAC 1,00\r\n");
    // The mark does not force UTF-8: one invalid byte is enough for the Windows-1252 reading, and
    // the mark must still not hide the first section header.
    QTest::newRow("mark and one Windows-1252 byte")
        << bom + "[InfoGeral]\r\nidCaixa=1\r\nmensagem=prefer\xEAncia\r\n[MiniImpressora]\r\nporta=COM1\r\n" << duas << pref
        << bom + "[InfoGeral]\r\nidCaixa=2\r\nmensagem=prefer\xC3\xAAncia\r\n[MiniImpressora]\r\nporta=COM1\r\n";
    // The odd byte E0 lies outside the section being written, yet it must come out as C3 A0, or
    // the saved file would mix two encodings. [InfoGeral] has no mensagem, hence the empty
    // expected value.
    QTest::newRow("mark and a Windows-1252 byte in a later section")
        << bom + "[InfoGeral]\nidCaixa=1\n[MiniImpressora]\nmensagem=Volte \xE0 loja\n" << duas << QString()
        << bom + "[InfoGeral]\nidCaixa=2\n[MiniImpressora]\nmensagem=Volte \xC3\xA0 loja\n";
    QTest::newRow("mark only") << bom << QStringList() << QString() << bom + "[InfoGeral]\nidCaixa=2\n";
  }
  void decodificacao()
  {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, secoes);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, depois);
    const QString caminho = Caminho(QStringLiteral("decodificacao.cfg"));
    Gravar(caminho, arquivo);
    TIniFile ini(caminho);
    QCOMPARE(ini.Sections(), secoes);
    QCOMPARE(ini.ReadString(QStringLiteral("InfoGeral"), QStringLiteral("mensagem"), QString()), mensagem);
    // The row holding only the mark has no section and so no idCaixa to read.
    if (!secoes.isEmpty())
      QCOMPARE(ini.ReadString(QStringLiteral("infogeral"), QStringLiteral("IdCaixa"), QString()), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("InfoGeral"), QStringLiteral("idCaixa"), QStringLiteral("2"));
    ini.Gravar();
    QCOMPARE(Ler(caminho), depois);
  }

  void valoresRecusados_data()
  {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    // Written as it is, this value would become two lines, the second opening a section [X].
    QTest::newRow("line feed in value") << QStringLiteral("A") << QStringLiteral("b") << QStringLiteral("1\n[X]");
    QTest::newRow("carriage return in value") << QStringLiteral("A") << QStringLiteral("b") << QStringLiteral("1\r2");
    // The line would be "b=c=1", which reads back as key b with value "c=1".
    QTest::newRow("equals in key") << QStringLiteral("A") << QStringLiteral("b=c") << QStringLiteral("1");
    QTest::newRow("empty key") << QStringLiteral("A") << QString() << QStringLiteral("1");
    QTest::newRow("bracket in section") << QStringLiteral("A]") << QStringLiteral("b") << QStringLiteral("1");
  }
  void valoresRecusados()
  {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    const QString arquivo = Caminho(QStringLiteral("recusa.cfg"));
    Gravar(arquivo, "[A]\nb=0\n");
    TIniFile ini(arquivo);
    QVERIFY_THROWS_EXCEPTION(EParamError, ini.WriteString(secao, chave, valor));
    // Saving after the refusal shows that WriteString threw before changing anything in memory:
    // the file still holds b=0.
    ini.Gravar();
    QCOMPARE(Ler(arquivo), QByteArray("[A]\nb=0\n"));
  }

  void pastaInexistente()
  {
    // The missing folders are not created. WriteString succeeds because it does not need the file
    // yet, and the error comes from Gravar.
    TIniFile ini(Caminho(QStringLiteral("nao/existe/x.cfg")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(EFileError, ini.Gravar());
  }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VZ_TEST(TestIniFile)
#include "tst_IniFile.moc"

#include "foundation/Exceptions.h"
#include "foundation/IniFile.h"
#include "support/VzTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
  Q_OBJECT

  QTemporaryDir fDir;

  QString Caminho(const QString &nome) const { return fDir.filePath(nome); }

  static void Gravar(const QString &arquivo, const QByteArray &bytes)
  {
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
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A file as a station might hold it: CRLF ends, comments, unknown sections, blanks around '=',
  // blank lines, and no line end after the last line.
  static QByteArray Fixture()
  {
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
    QTest::newRow("as written") << QStringLiteral("InfoGeral") << QStringLiteral("idCaixa") << QStringLiteral("3");
    QTest::newRow("section other case") << QStringLiteral("infoGeral") << QStringLiteral("idCaixa") << QStringLiteral("3");
    QTest::newRow("key other case") << QStringLiteral("INFOGERAL") << QStringLiteral("IDCAIXA") << QStringLiteral("3");
    QTest::newRow("equals inside value") << QStringLiteral("InfoGeral") << QStringLiteral("OutraChave")
                                         << QStringLiteral("valor=com=iguais");
    QTest::newRow("last line without end") << QStringLiteral("MiniImpressora") << QStringLiteral("mensagem")
                                           << QStringLiteral("Volte Sempre!!!");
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
    QCOMPARE(ini.ReadString(secao, chave, QStringLiteral("padrao")), esperado);
  }

  void gravacaoPreservaOResto_data()
  {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("esperado");
    QByteArray f = Fixture();
    QTest::newRow("existing key, section in other case")
        << QStringLiteral("infogeral") << QStringLiteral("IDCAIXA") << QStringLiteral("7")
        << QByteArray(f).replace("idCaixa = 3", "idCaixa=7");
    QTest::newRow("new key after the section's last key")
        << QStringLiteral("infoGeral") << QStringLiteral("TelaInicial") << QStringLiteral("2")
        << QByteArray(f).replace("iguais\r\n", "iguais\r\nTelaInicial=2\r\n");
    QTest::newRow("new key in the last section, which had no line end")
        << QStringLiteral("MiniImpressora") << QStringLiteral("baudrate") << QStringLiteral("9600")
        << f + "\r\nbaudrate=9600\r\n";
    QTest::newRow("new section at the end")
        << QStringLiteral("TEF") << QStringLiteral("PDV") << QStringLiteral("2") << f + "\r\n[TEF]\r\nPDV=2\r\n";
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
    QCOMPARE(TIniFile(arquivo).ReadString(secao, chave, QString()), valor);
    QCOMPARE(TIniFile(arquivo).Sections().filter(QRegularExpression(QStringLiteral("^infogeral$"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
  }

  void arquivoNovo()
  {
    const QString arquivo = Caminho(QStringLiteral("novo.cfg"));
    TIniFile ini(arquivo);
    QVERIFY(!ini.Existe());
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!QFile::exists(arquivo));
    ini.WriteString(QStringLiteral("Servidor"), QStringLiteral("Database"), QStringLiteral("x"));
    ini.Gravar();
    QCOMPARE(Ler(arquivo), QByteArray("[Servidor]\nDatabase=x\n"));
    QCOMPARE(Modo(arquivo), QFile::ReadOwner | QFile::WriteOwner);
  }

  void permissoesExistentesFicam()
  {
    const QString arquivo = Caminho(QStringLiteral("compartilhado.cfg"));
    Gravar(arquivo, "[A]\nb=1\n");
    const auto perm = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(arquivo, perm));
    TIniFile ini(arquivo);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("2"));
    ini.Gravar();
    QCOMPARE(Modo(arquivo), perm);
  }

  void windows1252()
  {
    const QString arquivo = Caminho(QStringLiteral("antigo.cfg"));
    Gravar(arquivo, "[MiniImpressora]\r\nmensagem=Obrigado pela prefer\xEAncia \x80 1,00\r\nporta=COM1\r\n");
    const QString esperado = QStringLiteral("Obrigado pela preferência € 1,00");
    TIniFile ini(arquivo);
    QCOMPARE(ini.ReadString(QStringLiteral("MiniImpressora"), QStringLiteral("mensagem"), QString()), esperado);
    // A write turns the file into UTF-8 and keeps the accents.
    ini.WriteString(QStringLiteral("MiniImpressora"), QStringLiteral("porta"), QStringLiteral("COM2"));
    ini.Gravar();
    QCOMPARE(Ler(arquivo), ("[MiniImpressora]\r\nmensagem=" + esperado + "\r\nporta=COM2\r\n").toUtf8());
  }

  void marcaDeOrdemUtf8()
  {
    const QString arquivo = Caminho(QStringLiteral("bom.cfg"));
    Gravar(arquivo, "\xEF\xBB\xBF[InfoGeral]\nidCaixa=1\n");
    TIniFile ini(arquivo);
    QCOMPARE(ini.ReadString(QStringLiteral("InfoGeral"), QStringLiteral("idCaixa"), QString()), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("InfoGeral"), QStringLiteral("idCaixa"), QStringLiteral("2"));
    ini.Gravar();
    QCOMPARE(Ler(arquivo), QByteArray("\xEF\xBB\xBF[InfoGeral]\nidCaixa=2\n"));
  }

  void valoresRecusados_data()
  {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("line feed in value") << QStringLiteral("A") << QStringLiteral("b") << QStringLiteral("1\n[X]");
    QTest::newRow("carriage return in value") << QStringLiteral("A") << QStringLiteral("b") << QStringLiteral("1\r2");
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
    ini.Gravar();
    QCOMPARE(Ler(arquivo), QByteArray("[A]\nb=0\n"));
  }

  void pastaInexistente()
  {
    TIniFile ini(Caminho(QStringLiteral("nao/existe/x.cfg")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(EFileError, ini.Gravar());
  }
};

VZ_TEST(TestIniFile)
#include "tst_IniFile.moc"

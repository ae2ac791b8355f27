/*
 * Checks the program's single TConfigIni instance against a real file in a temporary home. The
 * instance loads its values when GetInstance first creates it, and each setter writes its value
 * through to the file, so a test writes raw bytes before the first GetInstance, or sets values and
 * then recreates the instance to see what was stored. VZ_HOME, the cipher alphabets and key, the
 * file path and the instance itself are shared by the whole process. initTestCase prepares the
 * first ones, init puts path, file and instance back before each test, and cleanupTestCase undoes
 * them at the end.
 */
#include "core/Cifra.h"
#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "core/Instalacao.h"
#include "core/Pastas.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestConfigIni : public QObject
{
  Q_OBJECT

  QTemporaryDir fHome;
  // VZ_HOME as it stood before the tests, put back by cleanupTestCase.
  QByteArray fHomeAntigo;
  // Path of the configuration file under test, set by init and used by Gravar and Ler. Its name
  // has a space in it and differs from the default name, so a test that creates the default file
  // by accident does not touch it.
  QString fArquivo;

  // Replaces the whole file with these exact bytes. It is not opened in text mode, so line ends
  // and encoding reach the loader as the test wrote them, and leaving the scope closes the file
  // before anything reads it. A failed QVERIFY marks the test as failed but returns only from this
  // helper.
  void Gravar(const QByteArray &bytes)
  {
    QFile f(fArquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Raw bytes of the file, for checks on line ends and layout. A file that cannot be opened gives
  // an empty array, the same as an empty file, so tests that care about existence ask
  // QFile::exists.
  QByteArray Ler() const
  {
    QFile f(fArquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Text as the connection entries hold it in the file. It uses the key in force at the time of
  // the call, so it works only after initTestCase has set that key. Mode 2 is the default here;
  // leituraDoArquivo also passes 3 for HostName, which shows that the reader copes with both.
  static QByteArray Cifrado(const QString &texto, int modo = 2)
  {
    return Criptografar(texto, ChaveCifra(), modo).toUtf8();
  }

  // Drops the instance and makes a new one, so the values checked next come from the file and not
  // from memory. Use the returned pointer from then on, in place of the one held before.
  static TConfigIni *Recarregar()
  {
    TConfigIni::DeleteInstance();
    return TConfigIni::GetInstance();
  }

private slots:
  // The order matters: VZ_HOME is switched first, then the alphabets are reloaded, then the key is
  // computed and set. cleanupTestCase reloads the alphabets again once the old home is back.
  void initTestCase()
  {
    fHomeAntigo = qgetenv("VZ_HOME");
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    RecarregarAlfabetosCifra();
    SetChaveCifra(CalcularChaveCifra(QStringLiteral("VRZM")));
  }
  // Runs before each test and leaves no file, the path of this test class and no instance. Without
  // the last step a test would get values loaded by the one before it. It also takes back the path
  // changes made by nomePadraoDoArquivo and setterQueFalhaMantemValor.
  void init()
  {
    fArquivo = PastaPrograma() + QStringLiteral("VRZM teste.cfg");
    QFile::remove(fArquivo);
    SetArquivoConfiguracao(fArquivo);
    TConfigIni::DeleteInstance();
  }
  // An empty path selects the default file again, as nomePadraoDoArquivo shows. The instance goes
  // first, so nothing loaded from the temporary home outlives it.
  void cleanupTestCase()
  {
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
    qputenv("VZ_HOME", fHomeAntigo);
    RecarregarAlfabetosCifra();
  }

  // Building the object outside GetInstance must throw. The message is compared letter for letter,
  // so a change to its spelling has to be made here too.
  void construcaoDireta()
  {
    try {
      TConfigIni c;
      QFAIL("constructed");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), QStringLiteral("Para obter um TConfigIni invoque o método GetIntance"));
    }
  }

  // With no file each getter gives its default, and neither loading nor reading creates the file.
  // That is checked twice, right after loading and again once the getters have run.
  // settersGravamERelem depends on these defaults being different from the values it stores.
  void semArquivoTodosOsPadroes()
  {
    TConfigIni *c = TConfigIni::GetInstance();
    QCOMPARE(TConfigIni::GetInstance(), c);
    QVERIFY(c->NewConfig());
    QVERIFY(!QFile::exists(fArquivo));

    QCOMPARE(c->ConectorServidor()->Tipo(), tcServidor);
    // The connector takes the process key, the same one Cifrado uses, so values enciphered by this
    // test can be read by it.
    QCOMPARE(c->ConectorServidor()->Key(), ChaveCifra());
    QCOMPARE(c->ConectorServidor()->Database(), QString());
    QCOMPARE(c->ConectorServidor()->HostName(), QString());
    QCOMPARE(c->ConectorServidor()->Password(), QString());
    QCOMPARE(c->ConectorServidor()->User(), QString());
    QCOMPARE(c->ConectorServidor()->Port(), 3306);
    QCOMPARE(c->Sincronizar(), false);
    // A date that was not stored reads as the null QDate.
    QCOMPARE(c->UltChecAtualizacao(), QDate());
    QCOMPARE(c->IdCaixa(), 0);
    QCOMPARE(c->BackupAutomatico(), true);
    QCOMPARE(c->TelaInicial(), 0);
    QCOMPARE(c->TipoBalanca(), 0);
    QCOMPARE(c->BaixaAutomatica(), true);
    QCOMPARE(c->ImpComprovante(), true);
    QCOMPARE(c->PreVisualizarCFeNFCe(), false);
    QCOMPARE(c->BloquearFinalizacao(), false);

    const TMiniImpressora *m = c->MiniImpressora();
    QCOMPARE(m->Fabricante(), 3);
    QCOMPARE(m->Impressora(), QString());
    QCOMPARE(m->Porta(), QStringLiteral("COM0"));
    QCOMPARE(m->KeyCode1(), -1);
    QCOMPARE(m->KeyCode2(), -1);
    QCOMPARE(m->BaudRate(), 9600);
    QCOMPARE(m->LogoLateral(), false);
    QCOMPARE(m->QRCodeLateral(), true);
    QCOMPARE(m->Mensagem(), QStringLiteral("Volte Sempre!!!"));

    QCOMPARE(c->ImpressoraMatricial()->Tipo(), 0);
    QCOMPARE(c->ImpressoraMatricial()->Porta(), QString());
    QCOMPARE(c->ECF()->Porta(), 0);
    QCOMPARE(c->ECF()->Impressora(), -1);
    QCOMPARE(c->Terminal()->Modelo(), terNenhum);
    QCOMPARE(c->Terminal()->Porta(), QString());
    QCOMPARE(c->Terminal()->Comutadora(), false);

    const TTEF *t = c->TEF();
    QCOMPARE(t->AtivarTEF(), false);
    QCOMPARE(t->Tipo(), 0);
    QCOMPARE(t->CaminhoCupom(), QString());
    QCOMPARE(t->PDV(), 1);
    QCOMPARE(t->EnderecoIP(), QStringLiteral("127.0.0.1"));
    QCOMPARE(t->NumeroTerminal(), QStringLiteral("SE000001"));
    QCOMPARE(t->PortaPinPad(), 0);

    // The stored number stays 0 while GetNumeroSessao gives 1 in its place. A stored 41 comes back
    // unchanged from both, as leituraDoArquivo checks. The last check of this test shows that
    // asking for the number does not write the file.
    QCOMPARE(c->SAT()->NumeroSessao(), 0);
    QCOMPARE(c->SAT()->GetNumeroSessao(), 1);

    const TBalanca *b = c->Balanca();
    QCOMPARE(b->Modelo(), balNenhum);
    QCOMPARE(b->Porta(), QStringLiteral("COM1"));
    QCOMPARE(b->Baud(), 9600);
    QCOMPARE(b->Data(), 8);
    QCOMPARE(b->Parity(), pNone);
    QCOMPARE(b->Stop(), s1);
    QCOMPARE(b->HandShake(), hsNenhum);
    QCOMPARE(c->NFE()->UsarUniDANFE(), false);
    QCOMPARE(c->NFE()->CaminhoUniDANFE(), QString());
    QVERIFY(!QFile::exists(fArquivo));
  }

  // With an empty path the file is VRZM.cfg in the program folder. The name is asked for after
  // GetInstance has run.
  void nomePadraoDoArquivo()
  {
    SetArquivoConfiguracao(QString());
    TConfigIni::GetInstance();
    QCOMPARE(ArquivoConfiguracao(), PastaPrograma() + QStringLiteral("VRZM.cfg"));
  }

  // Loads a file with CRLF line ends, enciphered connection values and plain values for the rest,
  // with section and key names in mixed case.
  void leituraDoArquivo()
  {
    // The date is stored as a count of days from 30 December 1899: 46000 falls on 9 December 2025.
    // BaixaAutomatica belongs to the MiniImpressora section, although its getter is on TConfigIni
    // itself.
    Gravar("[Servidor]\r\nDatabase=" + Cifrado(QStringLiteral("vorda_zelm")) +
           "\r\nHostName=" + Cifrado(QStringLiteral("db-01.loja.local"), 3) +
           "\r\nPassword=" + Cifrado(QStringLiteral("Segredo_42")) +
           "\r\nPort=" + Cifrado(QStringLiteral("3307")) +
           "\r\nUser=" + Cifrado(QStringLiteral("caixa")) +
           "\r\n[Connection]\r\nsincronizar=" + Cifrado(QStringLiteral("S")) +
           "\r\n[infoGeral]\r\nultimaChecagemAtualizacao=46000\r\nidCaixa=4\r\nTelaInicial=2\r\n"
           "[MiniImpressora]\r\nfabricante=abc\r\nlogoLateral=TRUE\r\nqrCodeLateral=0\r\nBaixaAutomatica=false\r\n"
           "[TEF]\r\nTipo=2\r\n[BALANCA]\r\nModelo=32\r\nParity=2\r\n[SAT]\r\nNumeroSessao=41\r\n");
    TConfigIni *c = TConfigIni::GetInstance();
    QVERIFY(!c->NewConfig());
    QCOMPARE(c->ConectorServidor()->Database(), QStringLiteral("vorda_zelm"));
    QCOMPARE(c->ConectorServidor()->HostName(), QStringLiteral("db-01.loja.local"));
    QCOMPARE(c->ConectorServidor()->Password(), QStringLiteral("Segredo_42"));
    QCOMPARE(c->ConectorServidor()->Port(), 3307);
    QCOMPARE(c->ConectorServidor()->User(), QStringLiteral("caixa"));
    QCOMPARE(c->Sincronizar(), true);
    // "infoGeral" and "InfoGeral" are one section.
    QCOMPARE(c->UltChecAtualizacao(), QDate(2025, 12, 9));
    QCOMPARE(c->IdCaixa(), 4);
    QCOMPARE(c->TelaInicial(), 2);
    // Text that is not a number gives 0 here, not the default 3 used when the entry is missing.
    // keyCode1 is stricter: falhaAoCarregar_data shows the same text stopping the load.
    QCOMPARE(c->MiniImpressora()->Fabricante(), 0);
    // TRUE, 0 and false are all accepted spellings of a Boolean, whatever their case.
    QCOMPARE(c->MiniImpressora()->LogoLateral(), true);
    QCOMPARE(c->MiniImpressora()->QRCodeLateral(), false);
    QCOMPARE(c->BaixaAutomatica(), false);
    // Tipo=2 in the file reads as 0. valoresTolerados shows -1 doing the same and 1 being kept.
    QCOMPARE(c->TEF()->Tipo(), 0);
    // Enumerations are stored as numbers: 32 reads as balMarte and, below, 2 as pEven.
    QCOMPARE(c->Balanca()->Modelo(), balMarte);
    QCOMPARE(c->Balanca()->Parity(), pEven);
    QCOMPARE(c->SAT()->NumeroSessao(), 41);
    QCOMPARE(c->SAT()->GetNumeroSessao(), 41);
  }

  // Odd values that must not stop the load. Port deciphers correctly to x33, which is not a
  // number, so the default 3306 stands. Only a capital S turns sincronizar on. None of these
  // contents ends in a line break, so the last line must be read without one.
  void valoresTolerados_data()
  {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("porta");
    QTest::addColumn<bool>("sincronizar");
    QTest::addColumn<int>("tipoTEF");
    QTest::newRow("port not a number") << "[Servidor]\nPort=" + Cifrado(QStringLiteral("x33")) << 3306 << false << 0;
    QTest::newRow("sincronizar lower-case s") << "[Connection]\nsincronizar=" + Cifrado(QStringLiteral("s")) << 3306
                                              << false << 0;
    QTest::newRow("sincronizar N") << "[Connection]\nsincronizar=" + Cifrado(QStringLiteral("N")) << 3306 << false
                                   << 0;
    QTest::newRow("TEF kind -1") << QByteArray("[TEF]\nTipo=-1") << 3306 << false << 0;
    QTest::newRow("TEF kind 1") << QByteArray("[tef]\ntipo=1") << 3306 << false << 1;
  }
  // The columns a row is not about hold the defaults, so an odd value in one entry is also shown
  // not to disturb the others.
  void valoresTolerados()
  {
    QFETCH(QByteArray, conteudo);
    QFETCH(int, porta);
    QFETCH(bool, sincronizar);
    QFETCH(int, tipoTEF);
    Gravar(conteudo);
    TConfigIni *c = TConfigIni::GetInstance();
    QCOMPARE(c->ConectorServidor()->Port(), porta);
    QCOMPARE(c->Sincronizar(), sincronizar);
    QCOMPARE(c->TEF()->Tipo(), tipoTEF);
  }

  // Values that do stop the load, with the full message, which starts with the name of the method
  // that failed. The User entry is written without Cifrado on purpose: its blank is a character
  // the decipherer refuses.
  void falhaAoCarregar_data()
  {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("strict integer") << QByteArray("[MiniImpressora]\nkeyCode1=abc\n")
                                    << QStringLiteral("TConfigIni.GetInstance: 'abc' is not a valid integer value");
    QTest::newRow("Boolean") << QByteArray("[NFE]\nUsarUniDANFE=sim\n")
                             << QStringLiteral("TConfigIni.GetInstance: 'sim' is not a valid boolean value");
    QTest::newRow("character outside the alphabet")
        << QByteArray("[Servidor]\nUser=a b\n")
        << QStringLiteral("TConfigIni.GetInstance: Password Contem o caractere inválido ( )");
  }
  // QFAIL returns from the test, so it is reached only if the load wrongly succeeds. The second
  // Gravar replaces the whole file, which removes the offending line before the next GetInstance.
  void falhaAoCarregar()
  {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    Gravar(conteudo);
    try {
      TConfigIni::GetInstance();
      QFAIL("loaded");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), mensagem);
    }
    // No instance was kept: once the file is mended the next call loads it.
    Gravar("[InfoGeral]\nidCaixa=9\n");
    QCOMPARE(TConfigIni::GetInstance()->IdCaixa(), 9);
  }

  // Stores a value through each setter, checks the bytes on disk, then reloads and compares. Each
  // value differs from the default checked in semArquivoTodosOsPadroes, so a setter that did not
  // write, or a getter reading another key, shows up as a mismatch. Keep that so when adding a
  // setting.
  void settersGravamERelem()
  {
    TConfigIni *c = TConfigIni::GetInstance();
    QVERIFY(c->NewConfig());
    TConectorZeos *s = c->ConectorServidor();
    s->SetDatabase(QStringLiteral("vorda_zelm"));
    QVERIFY(QFile::exists(fArquivo));
    // Qt reports the rights of the current user in bits separate from those of the owner, so they
    // are masked out first. What remains must be read and write for the owner alone; a right given
    // to group or others fails the check.
    QCOMPARE(QFile::permissions(fArquivo) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    s->SetHostName(QStringLiteral("192.168.0.10"));
    s->SetPassword(QStringLiteral("Segredo_42"));
    s->SetUser(QStringLiteral("caixa"));
    s->SetPort(3310);
    c->SetSincronizar(true);
    c->SetUltChecAtualizacao(QDate(2026, 12, 17));
    c->SetIdCaixa(5);
    c->SetBaixaAutomatica(false);
    c->SetImpComprovante(false);
    c->SetBackupAutomatico(false);
    c->SetTelaInicial(1);
    c->SetTipoBalanca(3);
    c->SetPreVisualizarCFeNFCe(true);
    c->SetBloquearFinalizacao(true);
    c->MiniImpressora()->SetFabricante(7);
    c->MiniImpressora()->SetMensagem(QStringLiteral("Obrigado pela preferência"));
    c->MiniImpressora()->SetPorta(QStringLiteral("/dev/ttyUSB0"));
    c->MiniImpressora()->SetImpressora(QStringLiteral("MP-4200"));
    c->MiniImpressora()->SetBaudRate(115200);
    c->MiniImpressora()->SetKeyCode1(32);
    c->MiniImpressora()->SetKeyCode2(33);
    c->MiniImpressora()->SetLogoLateral(true);
    c->MiniImpressora()->SetQRCodeLateral(false);
    c->ImpressoraMatricial()->SetPorta(QStringLiteral("LPT1"));
    c->ImpressoraMatricial()->SetTipo(2);
    c->ECF()->SetPorta(4);
    c->ECF()->SetImpressora(1);
    c->Terminal()->SetModelo(terWilbor);
    c->Terminal()->SetPorta(QStringLiteral("COM5"));
    c->Terminal()->SetComutadora(true);
    c->TEF()->SetAtivarTEF(true);
    c->TEF()->SetTipo(1);
    c->TEF()->SetCaminhoCupom(QStringLiteral("/var/tef"));
    c->TEF()->SetPDV(3);
    c->TEF()->SetEnderecoIP(QStringLiteral("10.0.0.2"));
    c->TEF()->SetNumeroTerminal(QStringLiteral("SE000009"));
    c->TEF()->SetPortaPinPad(2);
    c->SAT()->SetNumeroSessao(77);
    c->Balanca()->SetModelo(balToledo);
    c->Balanca()->SetPorta(QStringLiteral("COM2"));
    c->Balanca()->SetBaud(4800);
    c->Balanca()->SetData(7);
    c->Balanca()->SetParity(pOdd);
    c->Balanca()->SetStop(s2);
    c->Balanca()->SetHandShake(hsRTS_CTS);
    c->NFE()->SetUsarUniDANFE(true);
    c->NFE()->SetCaminhoUniDANFE(QStringLiteral("/opt/unidanfe"));

    // Connection values never stand in the clear.
    const QByteArray bytes = Ler();
    // The search is case-sensitive, so the word caixa does not match the key idCaixa. The second
    // argument of QVERIFY2 names the value that was found.
    for (const char *claro : {"vorda_zelm", "192.168.0.10", "Segredo_42", "caixa", "3310"})
      QVERIFY2(!bytes.contains(claro), claro);
    // The connection entries go under Servidor, the section leituraDoArquivo reads them from.
    QVERIFY(bytes.contains("[Servidor]"));
    QVERIFY(!bytes.contains("[Connection]\nDatabase"));

    // From here on the values come from the file, as the old instance is gone.
    c = Recarregar();
    QVERIFY(!c->NewConfig());
    QCOMPARE(c->ConectorServidor()->Database(), QStringLiteral("vorda_zelm"));
    QCOMPARE(c->ConectorServidor()->HostName(), QStringLiteral("192.168.0.10"));
    QCOMPARE(c->ConectorServidor()->Password(), QStringLiteral("Segredo_42"));
    QCOMPARE(c->ConectorServidor()->User(), QStringLiteral("caixa"));
    QCOMPARE(c->ConectorServidor()->Port(), 3310);
    QCOMPARE(c->Sincronizar(), true);
    QCOMPARE(c->UltChecAtualizacao(), QDate(2026, 12, 17));
    QCOMPARE(c->IdCaixa(), 5);
    QCOMPARE(c->BaixaAutomatica(), false);
    QCOMPARE(c->ImpComprovante(), false);
    QCOMPARE(c->BackupAutomatico(), false);
    QCOMPARE(c->TelaInicial(), 1);
    QCOMPARE(c->TipoBalanca(), 3);
    QCOMPARE(c->PreVisualizarCFeNFCe(), true);
    QCOMPARE(c->BloquearFinalizacao(), true);
    QCOMPARE(c->MiniImpressora()->Fabricante(), 7);
    QCOMPARE(c->MiniImpressora()->Mensagem(), QStringLiteral("Obrigado pela preferência"));
    QCOMPARE(c->MiniImpressora()->Porta(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(c->MiniImpressora()->Impressora(), QStringLiteral("MP-4200"));
    QCOMPARE(c->MiniImpressora()->BaudRate(), 115200);
    QCOMPARE(c->MiniImpressora()->KeyCode1(), 32);
    QCOMPARE(c->MiniImpressora()->KeyCode2(), 33);
    QCOMPARE(c->MiniImpressora()->LogoLateral(), true);
    QCOMPARE(c->MiniImpressora()->QRCodeLateral(), false);
    QCOMPARE(c->ImpressoraMatricial()->Porta(), QStringLiteral("LPT1"));
    QCOMPARE(c->ImpressoraMatricial()->Tipo(), 2);
    QCOMPARE(c->ECF()->Porta(), 4);
    QCOMPARE(c->ECF()->Impressora(), 1);
    QCOMPARE(c->Terminal()->Modelo(), terWilbor);
    QCOMPARE(c->Terminal()->Porta(), QStringLiteral("COM5"));
    QCOMPARE(c->Terminal()->Comutadora(), true);
    QCOMPARE(c->TEF()->AtivarTEF(), true);
    QCOMPARE(c->TEF()->Tipo(), 1);
    QCOMPARE(c->TEF()->CaminhoCupom(), QStringLiteral("/var/tef"));
    QCOMPARE(c->TEF()->PDV(), 3);
    QCOMPARE(c->TEF()->EnderecoIP(), QStringLiteral("10.0.0.2"));
    QCOMPARE(c->TEF()->NumeroTerminal(), QStringLiteral("SE000009"));
    QCOMPARE(c->TEF()->PortaPinPad(), 2);
    QCOMPARE(c->SAT()->NumeroSessao(), 77);
    QCOMPARE(c->Balanca()->Modelo(), balToledo);
    QCOMPARE(c->Balanca()->Porta(), QStringLiteral("COM2"));
    QCOMPARE(c->Balanca()->Baud(), 4800);
    QCOMPARE(c->Balanca()->Data(), 7);
    QCOMPARE(c->Balanca()->Parity(), pOdd);
    QCOMPARE(c->Balanca()->Stop(), s2);
    QCOMPARE(c->Balanca()->HandShake(), hsRTS_CTS);
    QCOMPARE(c->NFE()->UsarUniDANFE(), true);
    QCOMPARE(c->NFE()->CaminhoUniDANFE(), QStringLiteral("/opt/unidanfe"));

    // An empty connection value is stored empty.
    c->ConectorServidor()->SetPassword(QString());
    // The line break right after the equals sign proves that no enciphered form of the empty text
    // is written. It also shows that a file made by the setters uses bare LF.
    QVERIFY(Ler().contains("Password=\n"));
    QCOMPARE(Recarregar()->ConectorServidor()->Password(), QString());
  }

  // A setter changes only its own line. The comment, the blank line, the unknown key, the spelling
  // of the section names and the CRLF line ends must all come through byte for byte.
  void setterPreservaORestoDoArquivo()
  {
    const QByteArray antes = "; estacao 2\r\n[infoGeral]\r\nultimaChecagemAtualizacao=46000\r\nidCaixa=1\r\n\r\n"
                             "[sat]\r\nChaveAtivacao=123456\r\n[MiniImpressora]\r\nporta=COM3\r\n";
    Gravar(antes);
    TConfigIni *c = TConfigIni::GetInstance();
    c->SetIdCaixa(2);
    QByteArray esperado = antes;
    esperado.replace("idCaixa=1", "idCaixa=2");
    QCOMPARE(Ler(), esperado);
    // TelaInicial is not in the file yet. It goes after the last key of its section and before the
    // blank line, with the CRLF of its neighbours, and under the existing infoGeral instead of a
    // second section spelled InfoGeral.
    c->SetTelaInicial(1);
    esperado.replace("idCaixa=2\r\n", "idCaixa=2\r\nTelaInicial=1\r\n");
    QCOMPARE(Ler(), esperado);
  }

  // The folder does not exist, so loading gives the defaults and each write fails. The value in
  // memory must then stay as it was, or it would differ from the file. This is checked on the
  // instance itself, on an enciphered connection value and on a plain value of a part.
  void setterQueFalhaMantemValor()
  {
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("nao-existe/VRZM.cfg"));
    TConfigIni *c = TConfigIni::GetInstance();
    QVERIFY_THROWS_EXCEPTION(EFileError, c->SetIdCaixa(8));
    QCOMPARE(c->IdCaixa(), 0);
    QVERIFY_THROWS_EXCEPTION(EFileError, c->ConectorServidor()->SetPassword(QStringLiteral("nova")));
    QCOMPARE(c->ConectorServidor()->Password(), QString());
    QVERIFY_THROWS_EXCEPTION(EFileError, c->MiniImpressora()->SetMensagem(QStringLiteral("x")));
    QCOMPARE(c->MiniImpressora()->Mensagem(), QStringLiteral("Volte Sempre!!!"));
    // A value the file cannot hold is refused the same way.
    SetArquivoConfiguracao(fArquivo);
    // The path is valid again, so the refusal comes from the value: an entry takes one line, and a
    // line break would split it.
    QVERIFY_THROWS_EXCEPTION(EParamError, c->MiniImpressora()->SetMensagem(QStringLiteral("linha 1\nlinha 2")));
    QCOMPARE(c->MiniImpressora()->Mensagem(), QStringLiteral("Volte Sempre!!!"));
  }

  // The bytes E7 and E3 are ç and ã in Windows-1252 and do not form valid UTF-8 here. In these
  // literals a hexadecimal escape runs on while hexadecimal digits follow, so text beginning with
  // a to f right after one would become part of it.
  void arquivoWindows1252()
  {
    Gravar("[MiniImpressora]\r\nmensagem=Obrigado e volte sempre! Promo\xE7\xE3o de ver\xE3o\r\n"
           "impressora=Impressora da Recep\xE7\xE3o\r\n");
    TConfigIni *c = TConfigIni::GetInstance();
    QCOMPARE(c->MiniImpressora()->Mensagem(), QStringLiteral("Obrigado e volte sempre! Promoção de verão"));
    QCOMPARE(c->MiniImpressora()->Impressora(), QStringLiteral("Impressora da Recepção"));
  }

  // TBaseConfig can be built directly and takes the file on each call. A missing entry gives the
  // default as text, 12 as "12", and a Boolean is stored as True. Names are matched without regard
  // to case, and the shared configuration file is not created.
  void baseConfigDeOutrosModulos()
  {
    TBaseConfig sat;
    const QString outro = PastaPrograma() + QStringLiteral("outro.cfg");
    QFile::remove(outro);
    QCOMPARE(sat.LerValor(QStringLiteral("sat"), QStringLiteral("CodigoAtivacao"), 12, outro), QStringLiteral("12"));
    QVERIFY(sat.NewConfig());
    sat.GravarValor(QStringLiteral("sat"), QStringLiteral("Ativo"), true, outro);
    QCOMPARE(sat.LerValor(QStringLiteral("SAT"), QStringLiteral("ativo"), false, outro), QStringLiteral("True"));
    QVERIFY(!QFile::exists(fArquivo));
  }

  // Each field falls back on its own: the second file gives no Database, and vorda_zelm still
  // stands while User, Password and Port come from the file. Port has no value, instead of a
  // number, when it is not given. These values are read as written, not deciphered.
  void conexaoPadrao()
  {
    QFile::remove(ArquivoInstalacao());
    TConexaoPadrao p = ConexaoPadrao();
    QCOMPARE(p.Database, QStringLiteral("vorda_zelm"));
    QCOMPARE(p.HostName, QStringLiteral("localhost"));
    QCOMPARE(p.User, QString());
    QCOMPARE(p.Password, QString());
    QVERIFY(!p.Port.has_value());

    QFile f(ArquivoInstalacao());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[ConexaoPadrao]\nUser=zelm\nPassword=s3nh@\nPort=3316\n");
    // Closed before reading, as f is still in scope and its bytes could otherwise remain in the
    // buffer.
    f.close();
    p = ConexaoPadrao();
    QCOMPARE(p.Database, QStringLiteral("vorda_zelm"));
    QCOMPARE(p.User, QStringLiteral("zelm"));
    QCOMPARE(p.Password, QStringLiteral("s3nh@"));
    QCOMPARE(p.Port, std::optional<int>(3316));
    // init removes only the configuration file, so this test clears the installation file itself,
    // before and after.
    QFile::remove(ArquivoInstalacao());
  }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included here, after the
// class.
VZ_TEST(TestConfigIni)
#include "tst_ConfigIni.moc"

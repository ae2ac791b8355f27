// PIX codes: the static payload and its check value, the QR image read back, the dynamic code
// asked of a local stand-in of the web API, and the payment window.
#include "books/ServidorHttpTeste.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "payments/pix/Pix.h"
#include "payments/pix/screens/UfrmPix.h"
#include "data/DtoFormaPgto.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/ApoioTextos.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include "ApoioPix.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QTimer>

using namespace pix;
using namespace apoiopix;

namespace {

QImage ImagemPix(const QByteArray &bmp)
{
  QImage img;
  img.loadFromData(bmp, "BMP");
  return img;
}

} // namespace

// The static payload field by field and its check value.
class TestPixEstatico : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
  }
  void cleanupTestCase() { fDb.Apagar(); }

  void crc_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("crc");
    QTest::newRow("verificação do catálogo") << "123456789" << "29B1";
    QTest::newRow("exemplo estático do banco central")
        << "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de "
           "Tal6008BRASILIA62070503***6304"
        << "1D3D";
    QTest::newRow("texto vazio") << "" << "FFFF";
  }
  void crc()
  {
    QFETCH(QString, texto);
    QFETCH(QString, crc);
    QCOMPARE(QStringLiteral("%1").arg(TPix::CRC16CCITT(texto), 4, 16, QLatin1Char('0')).toUpper(), crc);
  }

  void payloadCampoACampo()
  {
    GravarEmpresaPix(fDb.Conexao(), QStringLiteral("LOJA"), QStringLiteral("RECIFE"));
    TPix p(fDb.Conexao());
    p.Chave = QStringLiteral("12345678909");
    p.Valor = Currency::Parse(QStringLiteral("15.5"));
    const QString payload = p.PayLoadEstatico(QStringLiteral("***"));
    const QString corpo = QStringLiteral("000201"
                                         "2633" "0014BR.GOV.BCB.PIX" "011112345678909"
                                         "52040000"
                                         "5303986"
                                         "540515.50"
                                         "5802BR"
                                         "5904LOJA"
                                         "6006RECIFE"
                                         "62070503***"
                                         "6304");
    QCOMPARE(payload.left(corpo.size()), corpo);
    QCOMPARE(payload.size(), corpo.size() + 4);
    QCOMPARE(payload.right(4), QStringLiteral("3BA8"));
  }

  void valorEEmpresa_data()
  {
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("valor zero") << "LOJA" << "NATAL" << "0" << "54040.00";
    QTest::newRow("valor com quatro casas") << "LOJA" << "NATAL" << "1234.5678" << "54071234.57";
    QTest::newRow("nome de 30 cortado em 25") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234" << "NATAL" << "1"
                                              << "5925ABCDEFGHIJKLMNOPQRSTUVWXY6005NATAL";
    QTest::newRow("cidade acentuada sem acento") << "LOJA" << "SÃO PAULO" << "1" << "6009SAO PAULO62";
    QTest::newRow("cidade de 20 cortada em 15") << "LOJA" << "SANTA RITA DO SAPUC" << "1" << "6015SANTA RITA DO S62";
    QTest::newRow("nome acentuado") << "Pão de Açúcar Ltda" << "NATAL" << "1" << "5918Pao de Acucar Ltda";
    QTest::newRow("nome com &") << "BAR & GRILL" << "NATAL" << "1" << "5911BAR & GRILL6005NATAL";
    QTest::newRow("ASCII imprimível mantido") << "A+B (C/D) #1 @ 50%" << "NATAL" << "1"
                                              << "5918A+B (C/D) #1 @ 50%6005NATAL";
    QTest::newRow("empresa sem nome nem cidade") << "" << "" << "1" << "5802BR59006000";
  }
  void valorEEmpresa()
  {
    QFETCH(QString, razao);
    QFETCH(QString, cidade);
    QFETCH(QString, valor);
    QFETCH(QString, trecho);
    GravarEmpresaPix(fDb.Conexao(), razao, cidade);
    TPix p(fDb.Conexao());
    p.Chave = QStringLiteral("chave@exemplo.com");
    p.Valor = Currency::Parse(valor);
    const QString payload = p.PayLoadEstatico(QStringLiteral("***"));
    QVERIFY2(payload.contains(trecho), qPrintable(payload));
    // One byte per character: lengths, bytes and check value agree.
    QCOMPARE(payload.toUtf8().size(), payload.size());
  }

  void tipoDaLinha_data()
  {
    QTest::addColumn<QString>("tipoPix");
    QTest::addColumn<int>("tipo");
    QTest::newRow("E estático") << "E" << int(TTipoPIX::tpEstatico);
    QTest::newRow("D dinâmico") << "D" << int(TTipoPIX::tpDinamico);
    QTest::newRow("vazio dinâmico") << "" << int(TTipoPIX::tpDinamico);
    QTest::newRow("e minúsculo dinâmico") << "e" << int(TTipoPIX::tpDinamico);
  }
  void tipoDaLinha()
  {
    QFETCH(QString, tipoPix);
    QFETCH(int, tipo);
    GravarEmpresaPix(fDb.Conexao(), QStringLiteral("LOJA"), QStringLiteral("NATAL"));
    vendas::TFormaPgtoDto linha;
    linha.SetTipoPix(tipoPix);
    linha.SetChavePix(QStringLiteral("+5584999990000"));
    linha.SetValor(Currency::Parse(QStringLiteral("42.1")));
    const TPix p(linha, fDb.Conexao());
    QCOMPARE(int(p.Tipo), tipo);
    QCOMPARE(p.Chave, QStringLiteral("+5584999990000"));
    QCOMPARE(p.Valor, Currency::Parse(QStringLiteral("42.1")));
  }

  void qrCodeLidoDeVolta()
  {
    GravarEmpresaPix(fDb.Conexao(), QStringLiteral("Açaí do Zé"), QStringLiteral("SÃO PAULO"));
    TPix p(fDb.Conexao());
    p.Chave = QStringLiteral("chave@exemplo.com");
    p.Valor = Currency::Parse(QStringLiteral("15.5"));
    const QImage img = ImagemPix(p.GerarQrCode());
    QCOMPARE(img.size(), QSize(400, 400));
    // No smoothing: only black and white pixels.
    for (int y = 0; y < img.height(); y += 7)
      for (int x = 0; x < img.width(); x += 7)
      {
        const QRgb c = img.pixel(x, y);
        QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
      }
    const QList<QByteArray> lidos = LerQrPix(img);
    QCOMPARE(lidos.size(), 1);
    QCOMPARE(lidos.first(), p.PayLoadEstatico(QStringLiteral("***")).toUtf8());
    QVERIFY(!lidos.first().startsWith("\xEF\xBB\xBF"));
    QVERIFY(lidos.first().contains("5910Acai do Ze6009SAO PAULO"));
    QVERIFY(img.save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("pix-qrcode-estatico.png"))));
  }

  // Letters outside the accent table: the code read back from the image holds printable ASCII only,
  // every length counts the bytes that follow, and the check value is that of the bytes read.
  void qrCodeForaDaTabelaDeAcentos_data()
  {
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QByteArray>("municipio");
    QTest::newRow("eñe") << "PEÑA BAR" << "SÃO PAULO" << QByteArray("PENA BAR") << QByteArray("SAO PAULO");
    QTest::newRow("ampersand kept") << "AÇAÍ & CIA" << "SÃO PAULO" << QByteArray("ACAI & CIA")
                                             << QByteArray("SAO PAULO");
    QTest::newRow("umlaut and others") << "Änne Ølstue ß Jürgen" << "Ñuñoa" << QByteArray("Anne  lstue   Jurgen")
                                       << QByteArray("Nunoa");
  }
  void qrCodeForaDaTabelaDeAcentos()
  {
    QFETCH(QString, razao);
    QFETCH(QString, cidade);
    QFETCH(QByteArray, nome);
    QFETCH(QByteArray, municipio);
    GravarEmpresaPix(fDb.Conexao(), razao, cidade);
    TPix p(fDb.Conexao());
    p.Chave = QStringLiteral("chave@exemplo.com");
    p.Valor = Currency::Parse(QStringLiteral("9.9"));
    const QList<QByteArray> lidos = LerQrPix(ImagemPix(p.GerarQrCode()));
    QCOMPARE(lidos.size(), 1);
    const QByteArray b = lidos.first();
    for (const char c : b)
      QVERIFY2(c >= 0x20 && c <= 0x7E, b.constData());
    QMap<QByteArray, QByteArray> campos;
    qsizetype i = 0;
    while (i + 4 <= b.size()) {
      const QByteArray id = b.mid(i, 2);
      bool ok = false;
      const int n = b.mid(i + 2, 2).toInt(&ok);
      QVERIFY2(ok && i + 4 + n <= b.size(), b.constData());
      campos.insert(id, b.mid(i + 4, n));
      i += 4 + n;
    }
    QCOMPARE(i, b.size());
    QCOMPARE(campos.value("59"), nome);
    QCOMPARE(campos.value("60"), municipio);
    quint16 crc = 0xFFFF;
    for (const char c : b.left(b.size() - 4)) {
      crc ^= quint16(quint8(c) << 8);
      for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    QCOMPARE(campos.value("63"), QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper().toLatin1());
  }
};
VZ_TEST(TestPixEstatico)

// The dynamic code: the request to the web API, its signature and the errors that give no code.
class TestPixDinamico : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QTemporaryDir fPasta;
  std::unique_ptr<ServidorHttpTeste> fServidor;

  TPix Novo()
  {
    TPix p(fDb.Conexao());
    p.Tipo = TTipoPIX::tpDinamico;
    p.Valor = Currency::Parse(QStringLiteral("87.9"));
    p.Mensagem = QStringLiteral("Mesa 12");
    return p;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    GravarEmpresaPix(fDb.Conexao(), QStringLiteral("LOJA"), QStringLiteral("NATAL"));
    ChaveInstalacaoPix(fPasta);
  }
  void cleanupTestCase()
  {
    fDb.Apagar();
    qunsetenv("VZ_HOME");
  }
  void init()
  {
    fServidor = std::make_unique<ServidorHttpTeste>();
    QVERIFY(fServidor->Iniciar());
    TConfigPix c;
    c.Endereco = fServidor->Endereco();
    c.User = QStringLiteral("12345678000195");
    c.Password = QStringLiteral("abc") + QString(51, QLatin1Char('P'));
    c.SecretKey = QStringLiteral("xyz") + QString(51, QLatin1Char('S'));
    c.Gravar(fDb.Conexao(), false);
  }
  void cleanup() { fServidor.reset(); }

  void hmacRfc4231_data()
  {
    QTest::addColumn<QByteArray>("chave");
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<QByteArray>("mac");
    QTest::newRow("caso 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                            << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    QTest::newRow("caso 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                            << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    QTest::newRow("caso 6, chave maior que o bloco")
        << QByteArray(131, '\xaa') << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
        << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  }
  void hmacRfc4231()
  {
    QFETCH(QByteArray, chave);
    QFETCH(QByteArray, dados);
    QFETCH(QByteArray, mac);
    QCOMPARE(TPix::HmacSha256Hex(chave, dados), mac);
  }

  void configuracaoSelada()
  {
    const TConfigPix c = TConfigPix::Ler(fDb.Conexao());
    QCOMPARE(c.Password, QStringLiteral("abc") + QString(51, QLatin1Char('P')));
    QCOMPARE(c.SecretKey, QStringLiteral("xyz") + QString(51, QLatin1Char('S')));
    const QString gravado = Linhas(fDb.Conexao(), QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'PIX'"));
    QVERIFY(!gravado.contains(QStringLiteral("PPPPPPPP")));
    QVERIFY(!gravado.contains(QStringLiteral("SSSSSSSS")));
  }

  void pedidoAssinado()
  {
    fServidor->Enfileirar(200, R"({"data":{"qrcode":"00020101021226890014br.gov.bcb.pix2567exemplo6304ABCD"}})");
    const TPix p = Novo();
    const QImage img = ImagemPix(p.GerarQrCode());
    QCOMPARE(fServidor->Requisicoes.size(), 1);
    const ServidorHttpTeste::Requisicao &r = fServidor->Requisicoes.first();
    QCOMPARE(r.metodo, QByteArray("POST"));
    QCOMPARE(r.caminho, QByteArray("/api/v1/qrdinamico"));
    QCOMPARE(r.cabecalhos.value("authorization"),
             "Basic " + (QStringLiteral("12345678000195:abc") + QString(51, QLatin1Char('P'))).toUtf8().toBase64());
    QCOMPARE(r.cabecalhos.value("json-hash"),
             TPix::HmacSha256Hex((QStringLiteral("xyz") + QString(51, QLatin1Char('S'))).toUtf8(), r.corpo));
    QCOMPARE(r.cabecalhos.value("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8"));
    QVERIFY(r.cabecalhos.value("content-type").startsWith("application/json"));
    const QJsonObject corpo = QJsonDocument::fromJson(r.corpo).object();
    QCOMPARE(corpo.value(QStringLiteral("valor")).toString(), QStringLiteral("87.90"));
    QCOMPARE(corpo.value(QStringLiteral("minutos")).toString(), QStringLiteral("5"));
    QCOMPARE(corpo.value(QStringLiteral("mensagem")).toString(), QStringLiteral("Mesa 12"));
    QCOMPARE(LerQrPix(img), QList<QByteArray>{"00020101021226890014br.gov.bcb.pix2567exemplo6304ABCD"});
  }

  void semCodigo_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("status 500") << 500 << QByteArray(R"({"data":{"qrcode":"X"}})") << "status 500";
    QTest::newRow("status 401") << 401 << QByteArray() << "status 401";
    QTest::newRow("200 que não é JSON") << 200 << QByteArray("<html>ok</html>") << "data.qrcode";
    QTest::newRow("200 sem data.qrcode") << 200 << QByteArray(R"({"data":{}})") << "data.qrcode";
  }
  void semCodigo()
  {
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, mensagem);
    fServidor->Enfileirar(status, corpo);
    const TPix p = Novo();
    const QString erro = Erro([&] { p.GerarQrCode(); });
    QVERIFY2(erro.startsWith(QStringLiteral("TPix.GerarDinamico\r")), qPrintable(erro));
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
  }

  void servidorFora()
  {
    TPix p = Novo();
    p.Endereco = QStringLiteral("http://127.0.0.1:1");
    const QString erro = Erro([&] { p.GerarDinamico(); });
    QVERIFY2(erro.contains(QStringLiteral("Falha na comunicação")), qPrintable(erro));
  }
};
VZ_TEST(TestPixDinamico)

// The payment window: Enter confirms, Esc gives up, static and dynamic alike.
class TestTelaPix : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QTemporaryDir fPasta;
  std::unique_ptr<ServidorHttpTeste> fServidor;

  // Presses tecla in the modal window once it is up.
  static void Teclar(Qt::Key tecla, bool *visto = nullptr)
  {
    QTimer::singleShot(50, [tecla, visto] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w)
        return;
      if (visto)
        *visto = w->findChild<QWidget *>(QStringLiteral("pnlAtalhos"))->isVisible();
      QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, tecla);
    });
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    GravarEmpresaPix(fDb.Conexao(), QStringLiteral("Restaurante Sabor"), QStringLiteral("Natal"));
    ChaveInstalacaoPix(fPasta);
    fServidor = std::make_unique<ServidorHttpTeste>();
    QVERIFY(fServidor->Iniciar());
    TConfigPix c;
    c.Endereco = fServidor->Endereco();
    c.User = QStringLiteral("12345678000195");
    c.Password = QStringLiteral("segredo");
    c.SecretKey = QStringLiteral("assinatura");
    c.Gravar(fDb.Conexao(), false);
  }
  void cleanupTestCase()
  {
    fDb.Apagar();
    qunsetenv("VZ_HOME");
  }

  void teclas_data()
  {
    QTest::addColumn<QString>("tipoPix");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("pago");
    QTest::newRow("estático Enter") << "E" << int(Qt::Key_Return) << true;
    QTest::newRow("estático Enter do teclado numérico") << "E" << int(Qt::Key_Enter) << true;
    QTest::newRow("estático Esc") << "E" << int(Qt::Key_Escape) << false;
    QTest::newRow("dinâmico Enter") << "D" << int(Qt::Key_Return) << true;
    QTest::newRow("dinâmico Esc") << "D" << int(Qt::Key_Escape) << false;
  }
  void teclas()
  {
    QFETCH(QString, tipoPix);
    QFETCH(int, tecla);
    QFETCH(bool, pago);
    if (tipoPix != QLatin1String("E"))
      fServidor->Enfileirar(200, R"({"data":{"qrcode":"codigo-dinamico"}})");
    vendas::TFormaPgtoDto linha;
    linha.SetTipoPix(tipoPix);
    linha.SetChavePix(QStringLiteral("chave@exemplo.com"));
    linha.SetValor(Currency::Parse(QStringLiteral("25")));
    bool atalhos = false;
    Teclar(Qt::Key(tecla), &atalhos);
    QCOMPARE(TfrmPix::Execute(linha, fDb.Conexao()), pago);
    QVERIFY(atalhos);
  }

  void semRespostaNaoAbre()
  {
    fServidor->Enfileirar(500, QByteArray());
    vendas::TFormaPgtoDto linha;
    linha.SetTipoPix(QStringLiteral("D"));
    bool aberta = false;
    QTimer::singleShot(50, [&] {
      if (QWidget *w = QApplication::activeModalWidget())
      {
        aberta = true;
        w->close();
      }
    });
    const QString erro = Erro([&] { TfrmPix::Execute(linha, fDb.Conexao()); });
    QVERIFY2(erro.contains(QStringLiteral("status 500")), qPrintable(erro));
    QTest::qWait(100);
    QVERIFY(!aberta);
  }

  void imagem()
  {
    vendas::TFormaPgtoDto linha;
    linha.SetTipoPix(QStringLiteral("E"));
    linha.SetChavePix(QStringLiteral("chave@exemplo.com"));
    linha.SetValor(Currency::Parse(QStringLiteral("25")));
    TfrmPix f;
    f.Preparar(linha, fDb.Conexao());
    f.show();
    QCOMPARE(f.lblAviso->text(), QStringLiteral("Aguardando confirmação do operador..."));
    // As wide as designed, whole texts, and within a 1366x768 screen.
    QCOMPARE(f.width(), 584);
    QVERIFY(f.height() >= 533 && f.height() <= 768);
    QCOMPARE(vztest::TextosCortados(&f), QStringList());
    QVERIFY(f.grab().save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("pix-tela.png"))));
    const QList<QByteArray> lidos = LerQrPix(f.qrCode->pixmap().toImage());
    QCOMPARE(lidos.size(), 1);
    QVERIFY(lidos.first().startsWith("000201"));
    f.close();
  }
};
VZ_TEST(TestTelaPix)

#include "tst_Pix.moc"

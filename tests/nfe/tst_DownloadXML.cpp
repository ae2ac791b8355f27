// The XML download by access key through the outside web service, played by a local HTTPS server:
// the key check, the captcha flow, the service's error replies, a window that expires, and replies
// that are not the signed note of the key asked for.
#include "ApoioEmissor.h"
#include "books/ServidorHttpTeste.h"
#include "core/Instalacao.h"
#include "fiscal/nfe/screens/UfrmDownloadXML.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/ui/RegistroTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace apoionfe;
using namespace Qt::StringLiterals;

class TestDownloadXML : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  ServidorHttpTeste fWeb;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  QString fChave, fXml;

  static QByteArray Captcha()
  {
    QImage img(60, 20, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png.toBase64();
  }
  // The directory's answer and then the service's, for one call.
  void Chamada(const QByteArray &resposta)
  {
    fWeb.Enfileirar(200, fWeb.Endereco(u"/servico"_s).toUtf8());
    fWeb.Enfileirar(200, resposta);
  }
  std::unique_ptr<TfrmDownloadXML> Form(bool semCertificado = true)
  {
    auto f = std::make_unique<TfrmDownloadXML>();
    f->fConexao = fAmb.db.Conexao();
    f->rbSemCertificado->setChecked(semCertificado);
    f->rbComCertificado->setChecked(!semCertificado);
    f->show();
    return f;
  }
  static void Chave(TfrmDownloadXML &f, const QString &chave)
  {
    f.meChaveAcesso->setFocus();
    f.meChaveAcesso->setText(chave);
    QTest::keyClick(f.meChaveAcesso, Qt::Key_Return);
  }
  QString Ultima() const
  {
    const auto m = (*fOp)->Chamadas(u"Mensagem"_s);
    return m.isEmpty() ? QString() : m.last().texto;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fAmb.Criar());
    QFile cert(fAmb.cert.CertPem()), chave(fAmb.cert.ChavePem());
    QVERIFY(cert.open(QIODevice::ReadOnly) && chave.open(QIODevice::ReadOnly));
    QVERIFY(fWeb.IniciarTls(cert.readAll(), chave.readAll()));
    QFile ini(ArquivoInstalacao());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DownloadXML]\nCertificadoCA=" + fAmb.cert.CertPem().toUtf8() + "\n");
    ini.close();
    const nfe::TNFe n = NotaNFe();
    fChave = n.Chave();
    fXml = nfe::AssinarXML(nfe::EscreverNFe(n), u"infNFe"_s, fAmb.cert.PfxBytes(), kSenhaPfx);
  }
  void init()
  {
    fAmb.Padrao();
    fAmb.Config("NFe", "DiretorioDownloadXML", fWeb.Endereco(u"/diretorio"_s));
    fWeb.Requisicoes.clear();
    TfrmDownloadXML::JanelaCaptchaMs() = 110000;
    fOp.reset();
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
  }

  void chaveConferida_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("43 dígitos") << "4321" << "";
    QTest::newRow("dígito errado") << "wrong" << "Chave invalida.";
  }
  void chaveConferida()
  {
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    QString c = chave == u"4321" ? fChave.left(43) : fChave.left(43) + QString::number((fChave.right(1).toInt() + 1) % 10);
    auto f = Form();
    Chave(*f, c);
    QCOMPARE(Ultima(), mensagem);
    QVERIFY(fWeb.Requisicoes.isEmpty());
    QVERIFY(!f->panelCaptcha->isVisible());
  }

  // Captcha, then the note wrapped in quotes: saved with its attributes' quotes, closed with OK.
  void captchaBaixaONota()
  {
    QVERIFY(TelasModaisRegistradas().contains(u"TfrmDownloadXML"_s));
    auto f = Form();
    Chamada(Captcha());
    Chave(*f, fChave);
    QVERIFY(f->panelCaptcha->isVisible());
    QCOMPARE(f->mmMsg->toPlainText(), u"Digite o código da imagem e clique em baixar"_s);
    f->edtCaptcha->setFocus();
    QTest::keyClicks(f->edtCaptcha, u"ab 12c"_s);
    f->grab().save(QDir(vztest::ArtifactDir()).filePath(u"download_xml_captcha.png"_s));
    Chamada('"' + fXml.toUtf8() + '"');
    QTest::keyClick(f->edtCaptcha, Qt::Key_Return);
    QCOMPARE(Ultima(), u"Download concluído!"_s);
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QCOMPARE(f->fArquivo, fChave + u".xml"_s);
    QCOMPARE(TfrmDownloadXML::ArquivoBaixado(), f->fPasta + fChave + u".xml"_s);
    QFile salvo(f->fPasta + f->fArquivo);
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(salvo.readAll()), fXml);
    QCOMPARE(fWeb.Requisicoes.size(), 4);
    QCOMPARE(fWeb.Requisicoes.at(0).partes.value(u"serv"_s).conteudo, QByteArray("nfe"));
    QCOMPARE(fWeb.Requisicoes.at(0).cabecalhos.value("user-agent"),
             QByteArray("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0"));
    const QByteArray corpo = fWeb.Requisicoes.at(3).corpo;
    QVERIFY2(corpo.startsWith("id=") && corpo.contains(QByteArray(QByteArray("&captcha=AB12C&chave=") + fChave.toUtf8())), corpo.constData());
  }

  // What the service answers instead of the note.
  void respostaRecusada_data()
  {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("erro do serviço") << "[ERRO_CAPTCHA] Codigo incorreto" << "[ERRO_CAPTCHA] Codigo incorreto";
    QTest::newRow("outra chave") << "outra" << "Erro ao baixar XML\rArquivo inválido";
    QTest::newRow("assinatura quebrada") << "quebrada" << "Erro ao baixar XML\rArquivo inválido";
    QTest::newRow("não é XML") << "<html>NFe</html>" << "Erro ao baixar XML\rArquivo inválido";
  }
  void respostaRecusada()
  {
    QFETCH(QString, resposta);
    QFETCH(QString, mensagem);
    QString corpo = resposta;
    if (resposta == u"outra") {
      nfe::TNFe n = NotaNFe();
      n.Id = u"NFe"_s + fChave.left(43) + QString::number((fChave.right(1).toInt() + 1) % 10);
      corpo = nfe::AssinarXML(nfe::EscreverNFe(n), u"infNFe"_s, fAmb.cert.PfxBytes(), kSenhaPfx);
    } else if (resposta == u"quebrada") {
      corpo = QString(fXml).replace(u"<xProd>"_s, u"<xProd>X"_s);
      QVERIFY(corpo != fXml);
    }
    auto f = Form();
    QFile::remove(f->fPasta + fChave + u".xml"_s);
    Chamada(Captcha());
    Chave(*f, fChave);
    f->edtCaptcha->setText(u"AB12C"_s);
    Chamada(corpo.toUtf8());
    f->btnBaixarClick();
    QCOMPARE(Ultima(), mensagem);
    QVERIFY(!f->panelCaptcha->isVisible());
    QCOMPARE(f->mmMsg->toPlainText(), u"Digite a Chave de acesso"_s);
    QVERIFY(f->fArquivo.isEmpty());
    QVERIFY(!QFile::exists(f->fPasta + fChave + u".xml"_s));
    f->BtnCancelClick();
    QCOMPARE(f->result(), int(QDialog::Rejected));
  }

  // No captcha typed within the window: the form starts over.
  void janelaExpira()
  {
    TfrmDownloadXML::JanelaCaptchaMs() = 1;
    auto f = Form();
    Chamada(Captcha());
    Chave(*f, fChave);
    QVERIFY(f->panelCaptcha->isVisible());
    QTRY_VERIFY(!f->panelCaptcha->isVisible());
    QCOMPARE(f->mmMsg->toPlainText(), u"Digite a Chave de acesso"_s);
  }

  // A service out of reach: three tries each shown, nothing saved; a plain-HTTP address is refused
  // before anything leaves.
  void servicoForaDoAr_data()
  {
    QTest::addColumn<bool>("http");
    QTest::addColumn<int>("pedidos");
    QTest::newRow("conexão cortada") << false << 3;
    QTest::newRow("endereço sem TLS") << true << 0;
  }
  void servicoForaDoAr()
  {
    QFETCH(bool, http);
    QFETCH(int, pedidos);
    if (http)
      fAmb.Config("NFe", "DiretorioDownloadXML", fWeb.Endereco(u"/diretorio"_s).replace(u"https:"_s, u"http:"_s));
    for (int i = 0; i < 3; ++i)
      fWeb.EnfileirarModo(ServidorHttpTeste::Modo::Fechar);
    auto f = Form();
    Chave(*f, fChave);
    QCOMPARE(fWeb.Requisicoes.size(), pedidos);
    QCOMPARE((*fOp)->Chamadas(u"Mensagem"_s).size(), http ? 1 : 3);
    QVERIFY(!f->panelCaptcha->isVisible());
    QVERIFY(f->fArquivo.isEmpty());
  }
};

VZ_TEST(TestDownloadXML)
#include "tst_DownloadXML.moc"

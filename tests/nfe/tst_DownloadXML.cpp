// The XML download by access key through the outside web service, played by a local HTTPS server:
// the key check, the captcha flow, the service's error replies, a window that expires, and replies
// that are not the signed note of the key asked for.
#include "ApoioEmissor.h"
#include "ApoioGzip.h"
#include "books/ServidorHttpTeste.h"
#include "core/Clock.h"
#include "core/Instalacao.h"
#include "fiscal/nfe/screens/UfrmDownloadXML.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/ui/RegistroTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/VzTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSslCertificate>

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
  // With the certificate: the service status, the recipient's acknowledgement, then the note from
  // SEFAZ's distribution, saved only when it is the signed note of the key.
  void comCertificado_data()
  {
    QTest::addColumn<bool>("quebrada");
    QTest::newRow("nota assinada") << false;
    QTest::newRow("assinatura quebrada") << true;
  }
  void comCertificado()
  {
    QFETCH(bool, quebrada);
    VZ_SKIP_SEM_SCHEMAS();
    EmuladorSefaz sefaz;
    QVERIFY(sefaz.Iniciar(fAmb.cert.CertPem(), fAmb.cert.ChavePem(), PastaSchemas()));
    nfe::SubstituirBaseSefaz(sefaz.Base());
    vz::SetWaitScale(0);
    emissaonfe::TEmissorNFe *e = fAmb.Emissor(emissaonfe::TTipoVendaXML::toNFe, emissaonfe::TTipoOperacao::toDownload);
    QVERIFY(e);
    e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fAmb.cert.CertPem());
    const QString nota = quebrada ? QString(fXml).replace(u"<xProd>"_s, u"<xProd>X"_s) : fXml;
    sefaz.Responder([&](const EmuladorSefaz::Requisicao &q) -> QString {
      nfe::TRetorno ret;
      ret.tpAmb = 2;
      ret.verAplic = u"EMU"_s;
      ret.cUF = 35;
      if (q.servico == u"NFeRecepcaoEvento4"_s) {
        ret.cStat = 128;
        ret.xMotivo = u"Lote de evento processado"_s;
        nfe::TEvento ev = nfe::LerEvento(nfe::ElementosXML(q.mensagem, u"evento"_s).value(0));
        ev.retEvento.tpAmb = 2;
        ev.retEvento.cStat = 135;
        ev.retEvento.xMotivo = u"Evento registrado"_s;
        ev.retEvento.chNFe = ev.chNFe;
        ret.retEvento.append(ev);
        return nfe::EscreverRetorno(u"retEnvEvento"_s, ret);
      }
      if (q.servico == u"NFeDistribuicaoDFe"_s)
        return u"<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
               "<verAplic>EMU</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
               "<dhResp>2021-12-03T14:31:00-03:00</dhResp><ultNSU>000000000000007</ultNSU><maxNSU>000000000000007</maxNSU>"
               "<loteDistDFeInt><docZip NSU=\"000000000000007\" schema=\"procNFe_v4.00.xsd\">"_s +
               Gzip64(nota) + u"</docZip></loteDistDFeInt></retDistDFeInt>"_s;
      ret.cStat = 107;
      ret.xMotivo = u"Servico em Operacao"_s;
      return nfe::EscreverRetorno(u"retConsStatServ"_s, ret);
    });
    auto f = Form(false);
    QFile::remove(f->fPasta + fChave + u".xml"_s);
    Chave(*f, fChave);
    nfe::SubstituirBaseSefaz(QString());
    QStringList servicos;
    for (const auto &q : sefaz.Requisicoes)
      servicos << q.servico;
    QCOMPARE(servicos, (QStringList{u"NFeStatusServico4"_s, u"NFeRecepcaoEvento4"_s, u"NFeDistribuicaoDFe"_s}));
    QCOMPARE(nfe::ValorXML(sefaz.Requisicoes.at(1).mensagem, u"tpEvento"_s), u"210210"_s);
    QVERIFY(fWeb.Requisicoes.isEmpty());
    if (quebrada) {
      QCOMPARE(Ultima(), u"Erro ao baixar XML\rArquivo inválido"_s);
      QVERIFY(f->fArquivo.isEmpty());
      QVERIFY(!QFile::exists(f->fPasta + fChave + u".xml"_s));
      return;
    }
    QCOMPARE(Ultima(), u"Download concluído!"_s);
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QFile salvo(f->fPasta + fChave + u".xml"_s);
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(salvo.readAll()), fXml);
  }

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

#include "fiscal/nfe/screens/UfrmDownloadXML.h"

#include <QMetaObject>

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "core/Instalacao.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "fiscal/nfe/RaizXML.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/SerialMaquina.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTituloDownload = QStringLiteral("Download XML");
const QString kDigite = QStringLiteral("Digite a Chave de acesso");
constexpr int kConexaoMs = 30000;
constexpr int kTentativas = 3;

QString &UltimoArquivo()
{
  static QString caminho;
  return caminho;
}

} // namespace

int &TfrmDownloadXML::JanelaCaptchaMs()
{
  static int ms = 110000;
  return ms;
}

QString TfrmDownloadXML::ArquivoBaixado() { return UltimoArquivo(); }

TfrmDownloadXML::TfrmDownloadXML(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(kTituloDownload);
  setObjectName(QStringLiteral("frmDownloadXML"));
  UltimoArquivo().clear();
  if (TDM1 *dm = TDM1::Instancia())
    fConexao = dm->FDConnection();
  fPasta = emissaonfe::TRaizXML::PastaTemporaria();
  if (!fPasta.endsWith(u'/'))
    fPasta += u'/';
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Chave de Acesso"), this));
  meChaveAcesso = new QLineEdit(this);
  meChaveAcesso->setObjectName(QStringLiteral("meChaveAcesso"));
  meChaveAcesso->setMaxLength(44);
  meChaveAcesso->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}[0-9A-Za-z]{0,14}[0-9]{0,24}")), meChaveAcesso));
  meChaveAcesso->installEventFilter(this);
  layout->addWidget(meChaveAcesso);
  auto *tipo = new QGroupBox(QStringLiteral("Tipo Download"), this);
  auto *tl = new QHBoxLayout(tipo);
  rbComCertificado = new QRadioButton(QStringLiteral("Com Certificado"), tipo);
  rbSemCertificado = new QRadioButton(QStringLiteral("Sem Certificado"), tipo);
  rbComCertificado->setChecked(true);
  tl->addWidget(rbComCertificado);
  tl->addWidget(rbSemCertificado);
  layout->addWidget(tipo);
  panelCaptcha = new QWidget(this);
  panelCaptcha->setObjectName(QStringLiteral("panelCaptcha"));
  auto *cl = new QHBoxLayout(panelCaptcha);
  Image1 = new QLabel(panelCaptcha);
  Image1->setObjectName(QStringLiteral("Image1"));
  cl->addWidget(Image1);
  cl->addWidget(new QLabel(QStringLiteral("Código da imagem"), panelCaptcha));
  edtCaptcha = new QLineEdit(panelCaptcha);
  edtCaptcha->setObjectName(QStringLiteral("edtCaptcha"));
  edtCaptcha->setMaxLength(6);
  edtCaptcha->installEventFilter(this);
  connect(edtCaptcha, &QLineEdit::textEdited, this, [this](const QString &t) {
    if (t != t.toUpper())
      edtCaptcha->setText(t.toUpper());
  });
  cl->addWidget(edtCaptcha);
  btnBaixar = new QPushButton(QStringLiteral("Baixar"), panelCaptcha);
  btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
  btnBaixar->setAutoDefault(false);
  cl->addWidget(btnBaixar);
  panelCaptcha->hide();
  layout->addWidget(panelCaptcha);
  mmMsg = new QPlainTextEdit(this);
  mmMsg->setObjectName(QStringLiteral("mmMsg"));
  mmMsg->setReadOnly(true);
  mmMsg->setPlainText(kDigite);
  layout->addWidget(mmMsg);
  BtnCancel = new QPushButton(QStringLiteral("Sair"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setAutoDefault(false);
  layout->addWidget(BtnCancel);
  TimerLimite = new QTimer(this);
  TimerLimite->setSingleShot(true);
  connect(TimerLimite, &QTimer::timeout, this, [this] {
    TimerLimite->stop();
    ReiniciarDownload();
  });
  connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

bool TfrmDownloadXML::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    const auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (objeto == meChaveAcesso) {
      if (!bCapturarTeclas)
        return true;
      if (enter) {
        ConfirmarChave();
        return true;
      }
    } else if (objeto == edtCaptcha && enter) {
      btnBaixarClick();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmDownloadXML::ConfirmarChave()
{
  fChaveNFe = meChaveAcesso->text().toUpper();
  if (fChaveNFe.size() != 44)
    return;
  if (TValidaChaveNFe::DigitoVerificador(fChaveNFe.left(43)) != fChaveNFe.right(1)) {
    bCapturarTeclas = false;
    Mensagem(QStringLiteral("Chave invalida."), QString(), MB_OK);
    bCapturarTeclas = true;
    return;
  }
  if (rbComCertificado->isChecked()) {
    BaixarComCertificado();
    return;
  }
  SolicitarCaptcha();
}

QString TfrmDownloadXML::Postar(const QUrl &endereco, const QByteArray &corpo, const QByteArray &tipo, QHttpMultiPart *multi)
{
  QNetworkRequest req(endereco);
  req.setRawHeader("Accept", "text/html, */*");
  req.setHeader(QNetworkRequest::UserAgentHeader,
                QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0"));
  // Redirections are followed, never from HTTPS down to plain HTTP.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  req.setTransferTimeout(kConexaoMs);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const QString ca =
      TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("DownloadXML"), QStringLiteral("CertificadoCA"), QString()).trimmed();
  if (!ca.isEmpty())
    ssl.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
  req.setSslConfiguration(ssl);
  QNetworkReply *r = nullptr;
  if (multi) {
    r = fRede.post(req, multi);
    multi->setParent(r);
  } else {
    req.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
    r = fRede.post(req, corpo);
  }
  if (!r->isFinished()) {
    QEventLoop loop;
    connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  r->deleteLater();
  if (r->error() != QNetworkReply::NoError)
    throw Exception(r->errorString());
  return QString::fromUtf8(r->readAll());
}

QString TfrmDownloadXML::ChamarServico(const QUrlQuery &campos)
{
  const QString diretorio =
      GetConfig(QStringLiteral("NFe"), QStringLiteral("DiretorioDownloadXML"), QString(), fConexao)
          .toString()
          .trimmed();
  const QUrl enderecoDiretorio(diretorio);
  if (enderecoDiretorio.scheme() != QLatin1String("https")) {
    Mensagem(QStringLiteral("Informe o endereço HTTPS do serviço de download de XML."), kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
    return QString();
  }
  const auto tentar = [this](const std::function<QString()> &pedido) {
    QString r;
    for (int i = 0; i < kTentativas && r.isEmpty(); ++i) {
      try {
        r = pedido().trimmed();
      } catch (const std::exception &e) {
        Mensagem(ExceptionMessage(e), QString(), MB_ICONINFORMATION);
      }
    }
    return r;
  };
  const QString servico = tentar([&] {
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"serv\""));
    parte.setBody("nfe");
    multi->append(parte);
    return Postar(enderecoDiretorio, {}, {}, multi);
  });
  if (servico.isEmpty())
    return QString();
  const QUrl endereco(servico);
  // The service proper is reached the way the directory is, never in the clear.
  if (endereco.scheme() != QLatin1String("https")) {
    Mensagem(QStringLiteral("Endereço do serviço de download inválido."), kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
    return QString();
  }
  const QString resposta = tentar([&] {
    return Postar(endereco, campos.toString(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded", nullptr);
  });
  if (resposta.contains(QLatin1String("[ERRO_"))) {
    Mensagem(resposta, kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
    return QString();
  }
  return resposta;
}

void TfrmDownloadXML::SolicitarCaptcha()
{
  mmMsg->setPlainText(QStringLiteral("Obtendo imagem de código..."));
  repaint();
  try {
    QUrlQuery campos;
    campos.addQueryItem(QStringLiteral("id"), GetSerialMaquina().remove(u' '));
    const QString r = ChamarServico(campos);
    if (r.isEmpty())
      return;
    QImage imagem;
    if (!imagem.loadFromData(QByteArray::fromBase64(r.toLatin1()), "PNG"))
      throw Exception(QStringLiteral("Imagem inválida"));
    Image1->setPixmap(QPixmap::fromImage(imagem));
    edtCaptcha->clear();
    panelCaptcha->show();
    edtCaptcha->setFocus();
    mmMsg->setPlainText(QStringLiteral("Digite o código da imagem e clique em baixar"));
    // The window is the operator's time to type the code, counted once it is on screen.
    TimerLimite->start(JanelaCaptchaMs());
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao obter imagem de código") + QChar(13) + ExceptionMessage(e), kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
  }
}

void TfrmDownloadXML::ConferirXML(const QString &xml) const
{
  if (!xml.contains(QLatin1String("<NFe")))
    throw Exception(QStringLiteral("Arquivo inválido"));
  try {
    const nfe::TNFeLida lida = nfe::LerNFe(xml);
    if (lida.nfe.Chave() != fChaveNFe || !nfe::VerificarAssinaturas(xml))
      throw Exception(QString());
  } catch (const std::exception &) {
    throw Exception(QStringLiteral("Arquivo inválido"));
  }
}

void TfrmDownloadXML::Salvar(const QString &xml, bool semCertificado)
{
  const QString arquivo = fChaveNFe + QStringLiteral(".xml");
  QSaveFile f(fPasta + arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
    throw Exception(QStringLiteral("Não foi possível gravar ") + fPasta + arquivo);
  fArquivo = arquivo;
  UltimoArquivo() = fPasta + arquivo;
  mmMsg->setPlainText(QStringLiteral("Download concluído!"));
  fSemCertificado = semCertificado;
  Mensagem(QStringLiteral("Download concluído!"), kTituloDownload, MB_ICONINFORMATION);
  accept();
}

void TfrmDownloadXML::btnBaixarClick()
{
  mmMsg->setPlainText(QStringLiteral("Baixando XML. Por favor aguarde."));
  repaint();
  try {
    QUrlQuery campos;
    campos.addQueryItem(QStringLiteral("id"), GetSerialMaquina().remove(u' '));
    campos.addQueryItem(QStringLiteral("captcha"), edtCaptcha->text().remove(u' '));
    campos.addQueryItem(QStringLiteral("chave"), fChaveNFe);
    QString r = ChamarServico(campos);
    // Only quotes wrapping the whole reply are the service's; those of the attributes stay.
    if (r.size() >= 2 && r.startsWith(u'"') && r.endsWith(u'"'))
      r = r.mid(1, r.size() - 2);
    if (!r.isEmpty()) {
      ConferirXML(r);
      TimerLimite->stop();
      Salvar(r, true);
    }
  } catch (const std::exception &e) {
    Mensagem(QStringLiteral("Erro ao baixar XML") + QChar(13) + ExceptionMessage(e), kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
  }
  TimerLimite->stop();
}

void TfrmDownloadXML::BaixarComCertificado()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  mmMsg->setPlainText(QStringLiteral("Baixando XML. Por favor aguarde."));
  try {
    using namespace emissaonfe;
    TEmissorNFe *e = TEmissorNFeFactory::GetEmissorNFe(
        TTipoVendaXML::toNFe, fConexao, TTipoOperacao::toDownload);
    if (e) {
      bool seguir = true;
      try {
        const TReturnBoolean s = e->ConsultaServico();
        if (s.HasError) {
          Mensagem(QStringLiteral("Erro ao verificar comunicação com o servidor da Sefaz.") + QChar(13) + s.Mensage,
                   kTituloDownload, MB_ICONERROR);
          seguir = false;
        }
      } catch (const std::exception &) {
        // The status check is advisory: the download says whether SEFAZ answers.
      }
      if (seguir) {
        e->ManifestacaoDestinario(TTipoManifestacao::teManifDestCiencia, fChaveNFe);
        vz::Wait(10000);
        repaint();
        const TReturnString d = e->DownloadNFe(fChaveNFe);
        if (d.HasError) {
          mmMsg->setPlainText(d.Mensage);
        } else if (!d.Value.isEmpty()) {
          ConferirXML(d.Value);
          Salvar(d.Value, false);
        }
      }
    }
  } catch (const std::exception &ex) {
    Mensagem(QStringLiteral("Erro ao baixar XML") + QChar(13) + ExceptionMessage(ex), kTituloDownload, MB_ICONERROR);
    ReiniciarDownload();
  }
  QApplication::restoreOverrideCursor();
  TimerLimite->stop();
}

void TfrmDownloadXML::ReiniciarDownload()
{
  fChaveNFe.clear();
  fArquivo.clear();
  edtCaptcha->clear();
  panelCaptcha->hide();
  mmMsg->setPlainText(kDigite);
  meChaveAcesso->setFocus();
}

void TfrmDownloadXML::BtnCancelClick()
{
  if (fArquivo.isEmpty())
    reject();
  else
    accept();
}

namespace {

[[maybe_unused]] const bool TelaDownloadXMLRegistrada = [] {
  // The caller that offers SetXML (the supplier XML import) receives the saved file.
  RegistrarTelaModal(QStringLiteral("TfrmDownloadXML"), [](QWidget *pai) {
    TfrmDownloadXML f(pai);
    if (f.exec() != QDialog::Accepted || !pai || pai->metaObject()->indexOfMethod("SetXML(QString)") < 0)
      return;
    QMetaObject::invokeMethod(pai, "SetXML", Q_ARG(QString, TfrmDownloadXML::ArquivoBaixado()));
  });
  return true;
}();

} // namespace

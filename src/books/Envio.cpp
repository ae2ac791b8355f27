#include "books/Envio.h"

#include "foundation/Exceptions.h"
#include "foundation/IniFile.h"
#include "foundation/Instalacao.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr int kTempoLimiteEnvioPadrao = 30000;

int &TempoLimiteEnvio()
{
  static int ms = kTempoLimiteEnvioPadrao;
  return ms;
}

struct TRespostaEnvio
{
  int status = 0;
  QByteArray corpo;
};

struct TParteEnvio
{
  QByteArray nome;
  QByteArray conteudo;
  QByteArray nomeArquivo; // empty for a plain field
  QByteArray tipo;        // content type of a file part
};

using TCabecalhosEnvio = QList<std::pair<QByteArray, QByteArray>>;

QString ConfigEnvio(const QString &chave, const QString &padrao)
{
  const TIniFile ini(ArquivoInstalacao());
  const QString valor = ini.ReadString(QStringLiteral("Envio"), chave, QString()).trimmed();
  return valor.isEmpty() ? padrao : valor;
}

// Only web addresses: a setting must never make the upload read or write a local resource.
QUrl EnderecoWebEnvio(const QString &texto)
{
  const QUrl url(texto.trimmed(), QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
    throw EParamError(QStringLiteral("Endereço de envio inválido: \"") + texto + QStringLiteral("\"."));
  return url;
}

QByteArray LerArquivoEnvio(const QString &arquivo)
{
  QFile f(arquivo);
  if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral("."));
  return f.readAll();
}

// The file name as a form part carries it: quotes and line breaks would end the header.
QByteArray NomeArquivoFormulario(const QString &arquivo)
{
  QByteArray nome = QFileInfo(arquivo).fileName().toUtf8();
  for (char &c : nome)
    if (c == '"' || c == '\\' || c == '\r' || c == '\n')
      c = '_';
  return nome;
}

// Posts a multipart form and waits for the reply while the event loop turns. A reply with any
// HTTP status is returned (from 400 up it raises when statusComoErro); a network failure or the
// time-out raises Exception.
TRespostaEnvio PostarFormularioEnvio(const QUrl &url, const QList<TParteEnvio> &partes,
                                     const TCabecalhosEnvio &cabecalhos, bool statusComoErro)
{
  auto *formulario = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const TParteEnvio &p : partes) {
    QHttpPart parte;
    QByteArray disposicao = "form-data; name=\"" + p.nome + '"';
    if (!p.nomeArquivo.isEmpty()) {
      disposicao += "; filename=\"" + p.nomeArquivo + '"';
      parte.setHeader(QNetworkRequest::ContentTypeHeader, p.tipo);
    }
    parte.setRawHeader("Content-Disposition", disposicao);
    parte.setBody(p.conteudo);
    formulario->append(parte);
  }
  QNetworkRequest pedido(url);
  for (const auto &[nome, valor] : cabecalhos)
    pedido.setRawHeader(nome, valor);
  // Redirects are followed, never from HTTPS down to HTTP.
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  pedido.setTransferTimeout(TempoLimiteEnvio());

  QNetworkAccessManager rede;
  QNetworkReply *resposta = rede.post(pedido, formulario);
  formulario->setParent(resposta);
  if (!resposta->isFinished()) {
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
  }
  const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const auto erro = resposta->error();
  const QString textoErro = resposta->errorString();
  const QString motivo = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  TRespostaEnvio r;
  if (resposta->isOpen())
    r.corpo = resposta->readAll();
  delete resposta;
  // Errors of the network, a proxy or the protocol (a reply cut short included) raise; the others
  // stand for an HTTP status, which the caller reads.
  const bool falhaRede = (erro > QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied)
                         || (erro >= QNetworkReply::ProtocolUnknownError && erro < QNetworkReply::InternalServerError);
  if (falhaRede || !status.isValid()) {
    if (erro == QNetworkReply::OperationCanceledError || erro == QNetworkReply::TimeoutError)
      throw Exception(QStringLiteral("Tempo de espera esgotado na comunicação com ") + url.host() + QStringLiteral("."));
    throw Exception(QStringLiteral("Falha na comunicação com ") + url.host() + QStringLiteral(": ") + textoErro);
  }
  r.status = status.toInt();
  if (statusComoErro && r.status >= 400)
    throw Exception(QStringLiteral("HTTP/1.1 ") + QString::number(r.status) + u' ' + motivo);
  return r;
}

} // namespace

QString EnderecoServidorArquivos()
{
  return ConfigEnvio(QStringLiteral("ServidorArquivos"), QStringLiteral("https://arquivos.vordazelm.com.br/"));
}

void DefinirTempoLimiteEnvio(int milissegundos)
{
  TempoLimiteEnvio() = milissegundos > 0 ? milissegundos : kTempoLimiteEnvioPadrao;
}

TReturnString SendFile(const QString &arquivo)
{
  TReturnString r;
  r.Clear();
  const QUrl url = EnderecoWebEnvio(EnderecoServidorArquivos());
  const QList<TParteEnvio> partes{
      {"file", LerArquivoEnvio(arquivo), NomeArquivoFormulario(arquivo), "application/octet-stream"}};
  const TCabecalhosEnvio cabecalhos{{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8"},
                                    {"Accept-Charset", "UTF-8, *;q=0.8"}};
  const TRespostaEnvio resposta = PostarFormularioEnvio(url, partes, cabecalhos, false);
  const QString corpo = QString::fromUtf8(resposta.corpo);
  if (resposta.status < 200 || resposta.status > 299) {
    // An empty failure body would leave the caller nothing to show.
    r.Mensage = corpo.isEmpty() ? QStringLiteral("O servidor de arquivos respondeu com o código ")
                                      + QString::number(resposta.status) + u'.'
                                : corpo;
    return r;
  }
  QString endereco = QJsonDocument::fromJson(resposta.corpo).object().value(QStringLiteral("url")).toString();
  const qsizetype barra = endereco.indexOf(u'\\');
  if (barra >= 0)
    endereco.remove(barra, 1);
  // A success without the link is no success: the caller would hand out an empty address.
  if (endereco.trimmed().isEmpty()) {
    r.Mensage = QStringLiteral("O servidor de arquivos não informou o endereço do arquivo: ") + corpo;
    return r;
  }
  r.Value = endereco;
  r.HasError = false;
  return r;
}

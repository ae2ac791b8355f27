/*
 * Sends files over multipart HTTP posts in two ways: one post to the file server that yields a
 * public link, and a two-step exchange with the export service, whose first reply names the
 * address that takes the archive. Both hand their form parts to one posting routine, which waits
 * in a local event loop and turns network trouble into exceptions. Addresses and the cipher
 * selection come from the installation file at each call, while the time-out is one value shared
 * by the whole process. The plain upload lets exceptions out; the two-step one turns them into the
 * message of its result.
 */
#include "books/Envio.h"

#include "data/EmpresaAtual.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"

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
#include <functional>

namespace {

constexpr int kTempoLimiteEnvioPadrao = 30000;
// Counts for each of the two steps of SendSpedFile separately, so one delivery makes at most six
// posts.
constexpr int kTentativasEnvioSped = 3;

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

// A missing key and one that holds only blanks are treated alike: both give padrao.
QString ConfigEnvio(const QString &chave, const QString &padrao)
{
  const TIniFile ini(ArquivoInstalacao());
  const QString valor = ini.ReadString(QStringLiteral("Envio"), chave, QString()).trimmed();
  return valor.isEmpty() ? padrao : valor;
}

// Only web addresses: a setting must never make the upload read or write a local resource.
QUrl EnderecoWebEnvio(const QString &texto)
{
  // Strict parsing refuses malformed text instead of repairing it. A setting written without its
  // scheme, such as "servidor/envio", parses as a relative path with no host and is refused below.
  const QUrl url(texto.trimmed(), QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
    throw EParamError(QStringLiteral("Endereço de envio inválido: \"") + texto + QStringLiteral("\"."));
  return url;
}

QByteArray LerArquivoEnvio(const QString &arquivo)
{
  QFile f(arquivo);
  // Folders and missing paths are refused before the open. The whole content is then held in
  // memory, because the form part needs it as one byte array.
  if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral("."));
  return f.readAll();
}

// The file name as a form part carries it: quotes and line breaks would end the header.
QByteArray NomeArquivoFormulario(const QString &arquivo)
{
  QByteArray nome = QFileInfo(arquivo).fileName().toUtf8();
  // Replacing single bytes cannot damage accented names: these four characters are ASCII and never
  // occur inside a multi-byte UTF-8 sequence. The name a"b.zip goes out as a_b.zip.
  for (char &c : nome)
    if (c == '"' || c == '\\' || c == '\r' || c == '\n')
      c = '_';
  return nome;
}

// Posts a multipart form and waits for the reply while the event loop turns. A reply with any
// HTTP status is returned (from 400 up it raises when statusComoErro); a network failure or the
// time-out raises Exception.
TRespostaEnvio PostarFormularioEnvio(const QUrl &url, const QList<TParteEnvio> &partes,
                                     const TCabecalhosEnvio &cabecalhos, bool statusComoErro,
                                     QNetworkRequest::RedirectPolicy redirecionar = QNetworkRequest::NoLessSafeRedirectPolicy)
{
  auto *formulario = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const TParteEnvio &p : partes) {
    QHttpPart parte;
    QByteArray disposicao = "form-data; name=\"" + p.nome + '"';
    // nomeArquivo decides the kind of part: when it is empty, tipo is ignored and the part goes
    // out as a plain field.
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
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirecionar);
  pedido.setTransferTimeout(TempoLimiteEnvio());

  QNetworkAccessManager rede;
  QNetworkReply *resposta = rede.post(pedido, formulario);
  // The request reads the parts while it sends, so the form must live as long as the reply. As its
  // child it is freed by the delete below.
  formulario->setParent(resposta);
  // A reply that is already finished will not emit finished again, and the loop would then never
  // quit. While exec() runs, timers and user input are handled too, so other slots may run before
  // this call returns.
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
  // An aborted reply may already be closed; corpo then stays empty. Everything needed from the
  // reply is copied out before it is deleted.
  if (resposta->isOpen())
    r.corpo = resposta->readAll();
  delete resposta;
  // Errors of the network, a proxy or the protocol (a reply cut short included) raise; the others
  // stand for an HTTP status, which the caller reads.
  const bool falhaRede = (erro > QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied)
                         || (erro >= QNetworkReply::ProtocolUnknownError && erro < QNetworkReply::InternalServerError);
  // A 404 arrives as ContentNotFoundError, between the two ranges, and a 500 as
  // InternalServerError, just past the second, so both go on with their status. With no status at
  // all there was no HTTP answer, and that raises whatever the error code is.
  if (falhaRede || !status.isValid()) {
    if (erro == QNetworkReply::OperationCanceledError || erro == QNetworkReply::TimeoutError)
      throw Exception(QStringLiteral("Tempo de espera esgotado na comunicação com ") + url.host() + QStringLiteral("."));
    throw Exception(QStringLiteral("Falha na comunicação com ") + url.host() + QStringLiteral(": ") + textoErro);
  }
  r.status = status.toInt();
  // Raising here drops the body and keeps just the code and the reason phrase. SendFile passes
  // false because it shows the server's own text.
  if (statusComoErro && r.status >= 400)
    throw Exception(QStringLiteral("HTTP/1.1 ") + QString::number(r.status) + u' ' + motivo);
  return r;
}

struct TChaveEnvio
{
  int chave = 0;
  int modo = 0;
};

TChaveEnvio ChaveCifraEnvio()
{
  bool okChave = false;
  bool okModo = false;
  TChaveEnvio k;
  k.chave = ConfigEnvio(QStringLiteral("ChaveCifra"), QString()).toInt(&okChave);
  k.modo = ConfigEnvio(QStringLiteral("ModoCifra"), QString()).toInt(&okModo);
  // An unset key reads as empty text, fails toInt and is reported like a malformed one. The "1 a
  // 11" in the message is fixed text and must be changed together with QtdeAlfabetosCifra.
  if (!okChave || !okModo || k.modo < 1 || k.modo > QtdeAlfabetosCifra - 1)
    throw EParamError(QStringLiteral("A cifra do envio não está configurada: informe ChaveCifra e ModoCifra (1 a 11) "
                                     "na seção [Envio] de ") + ArquivoInstalacao() + QStringLiteral("."));
  return k;
}

// Up to three posts until one answers with a non-empty body; the failure of a try is shown and the
// next one follows. Empty text when none answered.
QString TentarEnvioSped(const std::function<TRespostaEnvio()> &postar)
{
  // An exception or an empty body leads to the next try, with no pause of its own. Any other text
  // ends the loop, even one that reports an error, since judging it is left to the caller.
  for (int tentativa = 0; tentativa < kTentativasEnvioSped; ++tentativa) {
    try {
      const QString texto = QString::fromUtf8(postar().corpo);
      if (!texto.isEmpty())
        return texto;
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), QStringLiteral("Envio de arquivo"), MB_OK | MB_ICONINFORMATION);
    }
  }
  return QString();
}

// The archive holds customers' documents: it goes only over HTTPS to the service's own host or a
// subdomain of it, whatever address the service's first reply names.
QUrl EnderecoArquivoSped(const QString &texto, const QUrl &servico)
{
  const QUrl url(texto.trimmed(), QUrl::StrictMode);
  const QString host = url.host().toLower();
  const QString permitido = servico.host().toLower();
  // The dot put before permitido makes the match end at a label border: with permitido "b.c", the
  // host "a.b.c" passes and "ab.c" does not.
  if (!url.isValid() || url.scheme().toLower() != u"https" || host.isEmpty()
      || !(host == permitido || host.endsWith(u'.' + permitido)))
    throw EParamError(QStringLiteral("O serviço de envio indicou um endereço não permitido para o arquivo: \"") + texto.trimmed()
                      + QStringLiteral("\". O arquivo só é enviado por HTTPS a ") + permitido + QStringLiteral("."));
  return url;
}

} // namespace

QString EnderecoServicoExportacao()
{
  return ConfigEnvio(QStringLiteral("ServicoExportacao"), QStringLiteral("https://envio.vordazelm.com.br/services.php"));
}

QString EnderecoServidorArquivos()
{
  return ConfigEnvio(QStringLiteral("ServidorArquivos"), QStringLiteral("https://arquivos.vordazelm.com.br/"));
}

QString EnderecoSiteEnvio() { return ConfigEnvio(QStringLiteral("Site"), QStringLiteral("https://www.vordazelm.com.br")); }

void DefinirTempoLimiteEnvio(int milissegundos)
{
  TempoLimiteEnvio() = milissegundos > 0 ? milissegundos : kTempoLimiteEnvioPadrao;
}

TReturnString SendFile(const QString &arquivo)
{
  TReturnString r;
  // The failure returns below fill only Mensage and leave HasError as Clear() set it; the success
  // path alone sets it to false.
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
  // A body that is not a JSON object, or has no text under "url", gives an empty string here and
  // ends in the missing-link message below.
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

TReturnBoolean SendSpedFile(const QString &arquivo, const QString &competencia, const QSqlDatabase &conexao)
{
  TReturnBoolean r;
  r.Clear();
  try {
    QString servico = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("url"), QString(), conexao).toString().trimmed();
    if (servico.isEmpty())
      servico = EnderecoServicoExportacao();
    const QUrl urlServico = EnderecoWebEnvio(servico);
    // The address, the cipher settings and the file are all checked before the first post, so a
    // wrong setting or an unreadable file causes no network traffic.
    const TChaveEnvio k = ChaveCifraEnvio();
    const QByteArray cnpj = Criptografar(Empresa().CNPJ, k.chave, k.modo).toUtf8();
    const QByteArray mes = Criptografar(competencia, k.chave, k.modo).toUtf8();
    const QByteArray conteudo = LerArquivoEnvio(arquivo);
    const TCabecalhosEnvio cabecalhos{
        {"Accept", "text/html, */*"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0"}};

    // The first step sends no company data. The whole body of its reply is taken as the address
    // for the file.
    const QString endereco = TentarEnvioSped([&] {
      return PostarFormularioEnvio(urlServico, {{"serv", "enviosped", {}, {}}}, cabecalhos, true);
    });
    if (endereco.isEmpty()) {
      r.Mensage = QStringLiteral("Não foi possível obter a URL para envio do arquivo.");
      return r;
    }
    QUrl urlArquivo;
    // Caught here so that the refusal reaches the user as it is, without the prefix the outer
    // handler adds.
    try {
      urlArquivo = EnderecoArquivoSped(endereco, urlServico);
    } catch (const EParamError &e) {
      r.Mensage = e.Message();
      return r;
    }
    const QString resposta = TentarEnvioSped([&] {
      const QList<TParteEnvio> partes{{"p1", cnpj, {}, {}},
                                      {"p2", mes, {}, {}},
                                      {"p3", conteudo, NomeArquivoFormulario(arquivo), "text/plain"}};
      // Redirects are held to the same scheme, host and port, because another destination would
      // not have gone through EnderecoArquivoSped.
      return PostarFormularioEnvio(urlArquivo, partes, cabecalhos, true, QNetworkRequest::SameOriginRedirectPolicy);
    });
    // Empty means that no try got an answer. The service can also refuse in the text of a normal
    // reply: "ERRO" in capitals, anywhere in it, makes the delivery a failure, and other text
    // counts as acceptance.
    if (resposta.isEmpty())
      r.Mensage = QStringLiteral("Não foi possível enviar o arquivo, servidor não responde.");
    else if (resposta.contains(QStringLiteral("ERRO")))
      r.Mensage = resposta;
    else {
      r.Value = true;
      r.HasError = false;
    }
  } catch (const std::exception &e) {
    r.Mensage = QStringLiteral("Error SendSpedFile: ") + ExceptionMessage(e);
  }
  return r;
}

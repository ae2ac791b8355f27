#include "platform/mail/Smtp.h"

#include "core/IniFile.h"
#include "core/Instalacao.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace mail {

namespace {

void IniciarCurlSmtp()
{
  static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!iniciado)
    throw EConexaoSmtp(QStringLiteral("A biblioteca de e-mail não pôde ser iniciada."));
}

struct TEstadoSmtp
{
  QByteArray mensagem;
  qsizetype enviado = 0;
  bool logado = false;       // the message's envelope began: connection and log-in went through
  QByteArray ultimaRecusa;   // the server's last 4xx or 5xx reply
};

size_t LerMensagemSmtp(char *destino, size_t tamanho, size_t quantidade, void *dados)
{
  auto *e = static_cast<TEstadoSmtp *>(dados);
  const qsizetype n = std::min<qsizetype>(qsizetype(tamanho * quantidade), e->mensagem.size() - e->enviado);
  std::memcpy(destino, e->mensagem.constData() + e->enviado, size_t(n));
  e->enviado += n;
  return size_t(n);
}

// Follows the dialogue only to tell the phases apart and keep the server's refusal; credentials
// pass through here too and are never kept.
int AcompanharSmtp(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *estado)
{
  auto *e = static_cast<TEstadoSmtp *>(estado);
  const QByteArray linha = QByteArray(dados, qsizetype(tamanho)).trimmed();
  if (tipo == CURLINFO_HEADER_OUT && linha.startsWith("MAIL FROM:"))
    e->logado = true;
  else if (tipo == CURLINFO_HEADER_IN && (linha.startsWith('4') || linha.startsWith('5')))
    e->ultimaRecusa = linha;
  return 0;
}

// CURL and CURLM are both void to the library's users: one deleter each.
struct TLiberarCurlEasy
{
  void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct TLiberarCurlMulti
{
  void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
struct TLiberarCurlLista
{
  void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

QByteArray EnvelopeSmtp(const QString &endereco)
{
  QString e = endereco.trimmed();
  // The envelope address goes into a command line: no line breaks or brackets may break out of it.
  if (e.contains(u'\r') || e.contains(u'\n') || e.contains(u'<') || e.contains(u'>'))
    throw EEnvioSmtp(QStringLiteral("Endereço de e-mail inválido: ") + e.simplified());
  return '<' + e.toUtf8() + '>';
}

// The system's authorities followed by those of the installation's file. The library takes a
// file in place of its bundle, not beside it, so both go in one block of memory.
QByteArray AutoridadesSmtp(CURL *c, const QString &arquivo)
{
  const QString falha = QStringLiteral("O certificado de autoridade do e-mail não pôde ser lido: ") + arquivo;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EConexaoSmtp(falha);
  const QByteArray extra = f.readAll();
  if (!extra.contains("-----BEGIN CERTIFICATE-----"))
    throw EConexaoSmtp(falha);
  QByteArray todas;
  char *padrao = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CAINFO, &padrao) == CURLE_OK && padrao) {
    QFile sistema(QString::fromLocal8Bit(padrao));
    if (sistema.open(QIODevice::ReadOnly))
      todas = sistema.readAll() + '\n';
  }
  return todas + extra;
}

} // namespace

QString CertificadoCASmtp()
{
  const TIniFile ini(ArquivoInstalacao());
  return ini.ReadString(QStringLiteral("Email"), QStringLiteral("CertificadoCA"), QString()).trimmed();
}

void EnviarSmtp(const TContaSmtp &conta, const QString &remetente, const QStringList &destinatarios,
                const QByteArray &mensagem)
{
  IniciarCurlSmtp();
  QUrl url;
  url.setScheme(conta.seguranca == TSegurancaSmtp::TlsImplicito ? QStringLiteral("smtps") : QStringLiteral("smtp"));
  url.setHost(conta.servidor.trimmed(), QUrl::StrictMode);
  url.setPort(conta.porta);
  if (conta.servidor.trimmed().isEmpty() || !url.isValid() || conta.porta <= 0 || conta.porta > 65535)
    throw EConexaoSmtp(QStringLiteral("Servidor de e-mail inválido: ") + conta.servidor.simplified() + u':'
                       + QString::number(conta.porta));

  TEstadoSmtp estado;
  estado.mensagem = mensagem;
  std::unique_ptr<CURL, TLiberarCurlEasy> curl(curl_easy_init());
  if (!curl)
    throw EConexaoSmtp(QStringLiteral("A biblioteca de e-mail não pôde ser iniciada."));
  CURL *c = curl.get();
  char erro[CURL_ERROR_SIZE] = {};
  const QByteArray endereco = url.toEncoded();
  const QByteArray usuario = conta.usuario.toUtf8();
  QByteArray senha = conta.senha.toUtf8();
  const QByteArray de = EnvelopeSmtp(remetente);
  std::unique_ptr<curl_slist, TLiberarCurlLista> para;
  QList<QByteArray> enderecosPara;
  for (const QString &d : destinatarios)
    if (!d.trimmed().isEmpty())
      enderecosPara << EnvelopeSmtp(d);
  for (const QByteArray &d : enderecosPara) {
    curl_slist *l = curl_slist_append(para.get(), d.constData());
    if (!l)
      throw EEnvioSmtp(QStringLiteral("Memória insuficiente."));
    (void)para.release();
    para.reset(l);
  }
  const long segundos = std::max(1L, long((conta.tempoLimiteMs + 999) / 1000));
  curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(conta.tempoLimiteMs));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, segundos);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, segundos);
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   long(conta.seguranca == TSegurancaSmtp::SemTls ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const QString arquivoCA = CertificadoCASmtp();
  if (!arquivoCA.isEmpty() && conta.seguranca != TSegurancaSmtp::SemTls) {
    QByteArray autoridades = AutoridadesSmtp(c, arquivoCA);
    curl_blob blob{autoridades.data(), size_t(autoridades.size()), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (!usuario.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
  }
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, AcompanharSmtp);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &estado);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds AcompanharSmtp only; nothing is printed
  if (enderecosPara.isEmpty()) {
    // The library will not send a message without a recipient: connect and log in alone.
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, para.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, LerMensagemSmtp);
    curl_easy_setopt(c, CURLOPT_READDATA, &estado);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensagem.size()));
  }

  // The multi interface lets the event loop turn while connecting and through the dialogue; the
  // library itself waits, with the loop stopped, for the reply to the message's end and to QUIT.
  std::unique_ptr<CURLM, TLiberarCurlMulti> multi(curl_multi_init());
  if (!multi)
    throw EConexaoSmtp(QStringLiteral("A biblioteca de e-mail não pôde ser iniciada."));
  curl_multi_add_handle(multi.get(), c);
  CURLcode resultado = CURLE_OK;
  for (;;) {
    int ativos = 0;
    const CURLMcode m = curl_multi_perform(multi.get(), &ativos);
    if (m != CURLM_OK) {
      resultado = CURLE_SEND_ERROR;
      break;
    }
    int restantes = 0;
    bool concluido = false;
    while (CURLMsg *msg = curl_multi_info_read(multi.get(), &restantes))
      if (msg->msg == CURLMSG_DONE) {
        resultado = msg->data.result;
        concluido = true;
      }
    if (concluido || ativos == 0)
      break;
    curl_multi_poll(multi.get(), nullptr, 0, 10, nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  curl_multi_remove_handle(multi.get(), c);
  senha.fill('\0');

  QString motivo = QString::fromUtf8(erro).trimmed();
  if (motivo.isEmpty())
    motivo = QString::fromUtf8(curl_easy_strerror(resultado));
  if (!estado.ultimaRecusa.isEmpty())
    motivo += QStringLiteral(" (") + QString::fromUtf8(estado.ultimaRecusa) + u')';
  if (resultado == CURLE_PEER_FAILED_VERIFICATION)
    motivo = QStringLiteral("O certificado do servidor de e-mail não é confiável ou não é deste servidor. ") + motivo;
  if (resultado != CURLE_OK && !estado.logado)
    throw EConexaoSmtp(motivo);
  if (enderecosPara.isEmpty())
    throw EEnvioSmtp(QStringLiteral("Nenhum destinatário informado."));
  if (resultado != CURLE_OK)
    throw EEnvioSmtp(motivo);
}

} // namespace mail

/*
 * Builds one HTTP request for each channel operation and turns its reply into a result record. The
 * operations shared by the platforms sit in the base class and differ only through small virtual
 * hooks, while state reports and authorization are written per platform. Control runs from an
 * Async method through Enviar to the reply's finished signal, where a lambda judges the status and
 * body and hands a record to the caller's continuation. The synchronous methods wrap the same path
 * in Esperar, which turns a nested event loop until that continuation has run. The channel holds
 * the Authorization value between requests, so it must be set before the first call that needs it.
 */
#include "qmc/web/DeliveryWeb.h"

#include "core/Clock.h"
#include "core/Exceptions.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

namespace {

// One count for the whole process, shared by the channels of both kinds. It is a plain int without
// locking, so the waits it counts must run on one thread.
int &ContadorEsperasDelivery()
{
  static int n = 0;
  return n;
}

// Runs f; an exception becomes the result's message (HasError stays true).
template <typename R>
void ProtegerDelivery(R &r, const std::function<void()> &f)
{
  try {
    f();
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Mensage = ExceptionMessage(e);
  } catch (...) {
    // Nothing may escape from here: the callers run inside a slot of the reply, and Qt does not
    // support exceptions thrown through its event loop.
    r.HasError = true;
    r.Mensage = QStringLiteral("Erro desconhecido.");
  }
}

// The starting point of every answer. Failure branches write only Mensage and rely on Clear()
// leaving the record marked as failed, so a success branch must set HasError to false itself.
template <typename R>
R NovoRetornoDelivery()
{
  R r;
  r.Clear();
  return r;
}

} // namespace

ADeliveryWeb::ADeliveryWeb(int tipo, int tempoLimite, QObject *parent)
    : QObject(parent), fTipoDelivery(tipo), fTempoLimite(tempoLimite), fRede(new QNetworkAccessManager(this))
{
  // Within the same origin only: the bearer token and the store key never leave for another host.
  fRede->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ADeliveryWeb::~ADeliveryWeb() = default;

int ADeliveryWeb::EsperasEmCurso() { return ContadorEsperasDelivery(); }

bool ADeliveryWeb::TemJson(const TRespostaDelivery &r)
{
  // A blank body is told apart first; the parse after it only checks the syntax, and its document
  // is dropped because the readers in deliveryjson take the text.
  if (r.corpo.trimmed().isEmpty())
    return false;
  QJsonParseError erro;
  QJsonDocument::fromJson(r.corpo, &erro);
  return erro.error == QJsonParseError::NoError;
}

QString ADeliveryWeb::TextoFalha(const TRespostaDelivery &r)
{
  if (r.status == 0)
    return r.erro;
  // A reply may come without a reason phrase, as HTTP/2 has none; a 404 then reads "404" instead
  // of "Not Found".
  return r.textoStatus.isEmpty() ? QString::number(r.status) : r.textoStatus;
}

// Escapes the slash too, so an ID such as "a/b" becomes "a%2Fb" and stays one path segment. The
// encoded result is plain ASCII, so the Latin-1 conversion loses nothing.
QString ADeliveryWeb::Segmento(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

// Starts the request and returns at once. The continuation runs later from the finished signal,
// with an HTTP reply or with status 0. The connection is bound to this channel, so if the channel
// is destroyed first the continuation does not run.
void ADeliveryWeb::Enviar(const QByteArray &metodo, const QString &base, const QString &caminho,
                          const QByteArray &corpo, const QByteArray &tipoConteudo,
                          std::function<void(const TRespostaDelivery &)> depois)
{
  // The slash is added here, which is why the channels strip trailing slashes from their base
  // address.
  QNetworkRequest req(QUrl(base + u'/' + caminho));
  req.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8");
  req.setRawHeader("Accept-Charset", "UTF-8, *;q=0.8");
  req.setRawHeader("Cache-Control", "no-cache");
  req.setRawHeader("Pragma", "no-cache");
  if (!fAutorizacao.isEmpty())
    req.setRawHeader("Authorization", fAutorizacao.toUtf8());
  if (!tipoConteudo.isEmpty())
    req.setHeader(QNetworkRequest::ContentTypeHeader, tipoConteudo);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  // In milliseconds. Qt aborts a transfer that makes no progress for this long, and the abort also
  // ends in the finished signal.
  req.setTransferTimeout(fTempoLimite);
  QNetworkReply *reply = nullptr;
  // GET sends no body, so corpo is ignored there; verbs other than GET and POST, such as PATCH, go
  // out as custom requests.
  if (metodo == "GET")
    reply = fRede->get(req);
  else if (metodo == "POST")
    reply = fRede->post(req, corpo);
  else
    reply = fRede->sendCustomRequest(req, metodo, corpo);
  connect(reply, &QNetworkReply::finished, this, [reply, depois = std::move(depois)] {
    // The reply is still emitting its signal, so it may only be freed once control is back in the
    // event loop; it stays readable below.
    reply->deleteLater();
    TRespostaDelivery r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is invalid when no HTTP status line arrived; 0 is what TextoFalha takes as a
    // transport failure.
    r.status = status.isValid() ? status.toInt() : 0;
    r.textoStatus = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (reply->isOpen())
      r.corpo = reply->readAll();
    if (reply->error() == QNetworkReply::InsecureRedirectError || reply->error() == QNetworkReply::TooManyRedirectsError) {
      // A redirect that leaves the origin is not followed and counts as no reply.
      r.status = 0;
      // TextoFalha returns this text only for status 0, so the redirect's own status had to be
      // cleared first.
      r.erro = QStringLiteral("Redirecionamento recusado: ") + reply->errorString();
    } else if (r.status == 0) {
      // An HTTP error such as 404 or 500 keeps its status and leaves erro empty, because the
      // callers give some of these codes a meaning of their own.
      r.erro = reply->errorString();
    }
    depois(r);
  });
}

template <typename R>
R ADeliveryWeb::Esperar(const std::function<void(TContinuacao<R>)> &iniciar)
{
  // Shared between this call and the continuation, since the answer may arrive after the guard has
  // ended the wait and this function has returned.
  struct Estado
  {
    std::optional<R> r;
    // Becomes null when the loop is destroyed, so a late answer does not touch a dead loop.
    QPointer<QEventLoop> loop;
  };
  auto estado = std::make_shared<Estado>();
  iniciar([estado](const R &r) {
    estado->r = r;
    if (estado->loop)
      estado->loop->quit();
  });
  // Some operations answer before iniciar returns, for instance the 2Me authorization. Entering
  // the loop then would wait for the guard, as the quit would already have been missed.
  if (!estado->r) {
    QEventLoop loop;
    estado->loop = &loop;
    // The request's own timeout ends the wait; this guard only covers a reply that never finishes.
    QTimer guarda;
    guarda.setSingleShot(true);
    connect(&guarda, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Longer than the transfer timeout, so the request normally ends first: with a limit of 10000
    // ms the guard fires at 21000 ms.
    guarda.start(fTempoLimite * 2 + 1000);
    // Raised only while the loop turns, and by one for each nested wait. It must be lowered again
    // after the loop, or EsperasEmCurso would report a wait for good.
    ++ContadorEsperasDelivery();
    // Timers, network and painting go on; the operator's clicks wait, so no second action starts
    // inside the one that is waiting for the platform.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --ContadorEsperasDelivery();
  }
  // The stored answer decides, not what ended the loop; without one the result is the timeout
  // message.
  if (estado->r)
    return *estado->r;
  R r = NovoRetornoDelivery<R>();
  r.Mensage = QStringLiteral("Tempo esgotado aguardando a plataforma.");
  return r;
}

void ADeliveryWeb::GetEventsAsync(TContinuacao<TRetornoEventos> depois)
{
  Enviar("GET", BaseEventos(), QStringLiteral("events:polling"), {}, {},
         [this, depois = std::move(depois)](const TRespostaDelivery &resp) {
           auto r = NovoRetornoDelivery<TRetornoEventos>();
           ProtegerDelivery(r, [&] {
             // Must come before the general status test, which would report this 404 as a failure.
             // The answer is an empty list, not a null pointer.
             if (resp.status == 404 && SemEventosEm404()) {
               r.Value = std::make_shared<TListEvents>();
               r.HasError = false;
             } else if (!Sucesso(resp)) {
               r.Mensage = TextoFalha(resp);
             } else if (!TemJson(resp)) {
               // A success status with a body that is not JSON is still a failure, and the body is
               // its message. An empty body gives an empty message, so callers must test HasError,
               // not the text.
               r.Mensage = QString::fromUtf8(resp.corpo);
             } else {
               r.Value = std::make_shared<TListEvents>(deliveryjson::LerEventos(QString::fromUtf8(resp.corpo)));
               r.HasError = false;
             }
           });
           // Called outside the protected block, so an exception from the continuation is not
           // recorded as a failure to read the events.
           depois(r);
         });
}

void ADeliveryWeb::GetOrderAsync(const QString &ID, TContinuacao<TRetornoPedido> depois)
{
  Enviar("GET", BaseEventos(), u"orders/" + Segmento(ID), {}, {}, [depois = std::move(depois)](const TRespostaDelivery &resp) {
    auto r = NovoRetornoDelivery<TRetornoPedido>();
    ProtegerDelivery(r, [&] {
      if (!Sucesso(resp)) {
        r.Mensage = TextoFalha(resp);
      } else if (!TemJson(resp)) {
        r.Mensage = QString::fromUtf8(resp.corpo);
      } else {
        auto pedido = std::make_shared<TOrder>(deliveryjson::LerPedido(QString::fromUtf8(resp.corpo)));
        // An order without a usable creation date takes the current time, so a successful result
        // carries a valid one.
        if (pedido->fCreatedAt == DataHoraZero() || !pedido->fCreatedAt.isValid())
          pedido->fCreatedAt = vz::Now();
        r.Value = pedido;
        r.HasError = false;
      }
    });
    depois(r);
  });
}

void ADeliveryWeb::SetAcknowEventsAsync(const QString &Ids, TContinuacao<TReturnBoolean> depois)
{
  // Ids is sent as it stands under a JSON content type, so the caller must pass finished JSON
  // text.
  Enviar("POST", BaseConfirmacao(), QStringLiteral("events/acknowledgment"), Ids.toUtf8(),
         "application/json;charset=utf-8", [this, depois = std::move(depois)](const TRespostaDelivery &resp) {
           auto r = NovoRetornoDelivery<TReturnBoolean>();
           if (!Sucesso(resp)) {
             // With iFood any 2xx status is enough, even with an empty body; 2Me must also return
             // valid JSON.
             r.Mensage = TextoFalha(resp);
           } else if (ConfirmacaoPedeJson() && !TemJson(resp)) {
             r.Mensage = QString::fromUtf8(resp.corpo);
           } else {
             r.Value = true;
             r.HasError = false;
           }
           depois(r);
         });
}

TRetornoEventos ADeliveryWeb::GetEvents()
{
  return Esperar<TRetornoEventos>([this](TContinuacao<TRetornoEventos> f) { GetEventsAsync(std::move(f)); });
}

TRetornoPedido ADeliveryWeb::GetOrder(const QString &ID)
{
  return Esperar<TRetornoPedido>([this, ID](TContinuacao<TRetornoPedido> f) { GetOrderAsync(ID, std::move(f)); });
}

TReturnBoolean ADeliveryWeb::SetAcknowEvents(const QString &Ids)
{
  return Esperar<TReturnBoolean>([this, Ids](TContinuacao<TReturnBoolean> f) { SetAcknowEventsAsync(Ids, std::move(f)); });
}

// The virtual call selects the platform's request. States that a platform does not take by request
// (soIntegrated on 2Me, soCancelled on iFood) are answered without one, so this returns without
// waiting.
TReturnBoolean ADeliveryWeb::SetStatusOrder(const QString &ID, TStatusOrder StatusOrder)
{
  return Esperar<TReturnBoolean>(
      [this, ID, StatusOrder](TContinuacao<TReturnBoolean> f) { SetStatusOrderAsync(ID, StatusOrder, std::move(f)); });
}

TReturnBoolean ADeliveryWeb::RefreshAuthorization()
{
  return Esperar<TReturnBoolean>([this](TContinuacao<TReturnBoolean> f) { RefreshAuthorizationAsync(std::move(f)); });
}

// --- 2Me ---

TDelivery2Me::TDelivery2Me(const QString &base, int tempoLimite, QObject *parent)
    : ADeliveryWeb(0, tempoLimite, parent), fBase(base)
{
  // A base ending in "/pdv//" becomes "/pdv"; otherwise the paths built by Enviar would hold
  // doubled slashes.
  while (fBase.endsWith(u'/'))
    fBase.chop(1);
}

QString TDelivery2Me::GetCodigoStatus(TStatusOrder StatusOrder)
{
  switch (StatusOrder) {
  case soApproved: return QStringLiteral("APPROVED");
  case soDispatch: return QStringLiteral("OUT_FOR_DELIVERY");
  case soDelivered: return QStringLiteral("DELIVERED");
  case soRefused: return QStringLiteral("REFUSED");
  case soCancelled: return QStringLiteral("CANCELLED");
  // Has no code and falls to the empty result; SetStatusOrderAsync turns this state away before
  // asking for one.
  case soIntegrated: break;
  }
  return {};
}

void TDelivery2Me::SetStatusOrderAsync(const QString &ID, TStatusOrder StatusOrder, TContinuacao<TReturnBoolean> depois)
{
  auto r = NovoRetornoDelivery<TReturnBoolean>();
  if (StatusOrder == soIntegrated) {
    r.Mensage = QStringLiteral("Delivery Supermenu não suporta status de Integrado.");
    depois(r);
    return;
  }
  // The state travels in the path and the body is empty: order 12 with soDispatch gives
  // "orders/12/statuses/OUT_FOR_DELIVERY".
  Enviar("PATCH", fBase, u"orders/" + Segmento(ID) + u"/statuses/" + Segmento(GetCodigoStatus(StatusOrder)), {}, {},
         [depois = std::move(depois)](const TRespostaDelivery &resp) {
           auto r = NovoRetornoDelivery<TReturnBoolean>();
           // Tested ahead of the general failure so that the operator reads a likely cause instead
           // of the bare status text.
           if (resp.status == 500)
             r.Mensage = QStringLiteral(
                 "Não foi possível alterar a situação do pedido web. (pedido já pode estar na situação informada)");
           else if (!Sucesso(resp))
             r.Mensage = TextoFalha(resp);
           else if (!TemJson(resp))
             r.Mensage = QString::fromUtf8(resp.corpo);
           else {
             r.Value = true;
             r.HasError = false;
           }
           depois(r);
         });
}

void TDelivery2Me::RefreshAuthorizationAsync(TContinuacao<TReturnBoolean> depois)
{
  auto r = NovoRetornoDelivery<TReturnBoolean>();
  r.Value = true;
  r.HasError = false;
  // Runs the continuation before returning, so callers must be ready to go on from inside this
  // call.
  depois(r);
}

// --- iFood ---

TDeliveryIfood::TDeliveryIfood(const QString &base, int tempoLimite, QObject *parent)
    : ADeliveryWeb(1, tempoLimite, parent), fBase(base)
{
  while (fBase.endsWith(u'/'))
    fBase.chop(1);
}

void TDeliveryIfood::GuardarCredenciais(const QString &aClient_id, const QString &aClient_secret,
                                        const QString &aUsername, const QString &aPassword)
{
  fClienteID = aClient_id;
  fClienteSecret = aClient_secret;
  fUsername = aUsername;
  fPassword = aPassword;
}

void TDeliveryIfood::AplicarToken(const TAccessToken &token)
{
  if (!token.faccess_token.isEmpty())
    SetCabecalhoAutorizacao(QStringLiteral("Bearer ") + token.faccess_token);
}

void TDeliveryIfood::SetCredentialsAsync(const QString &aClient_id, const QString &aClient_secret,
                                         const QString &aUsername, const QString &aPassword,
                                         TContinuacao<TReturnBoolean> depois)
{
  QUrlQuery form;
  form.addQueryItem(QStringLiteral("client_id"), aClient_id);
  form.addQueryItem(QStringLiteral("client_secret"), aClient_secret);
  form.addQueryItem(QStringLiteral("username"), aUsername);
  form.addQueryItem(QStringLiteral("password"), aPassword);
  form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("password"));
  // Form values may hold "+" or "&": each is percent-encoded.
  QByteArray corpo;
  for (const auto &[nome, valor] : form.queryItems(QUrl::FullyDecoded)) {
    if (!corpo.isEmpty())
      corpo += '&';
    // Without the encoding, "+" would be read as a space and "&" would end the pair: "a+b&c" goes
    // out as "a%2Bb%26c".
    corpo += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
  }
  Enviar("POST", fBase, QStringLiteral("oauth/token"), corpo, "application/x-www-form-urlencoded",
         [this, aClient_id, aClient_secret, aUsername, aPassword, depois = std::move(depois)](const TRespostaDelivery &resp) {
           auto r = NovoRetornoDelivery<TReturnBoolean>();
           ProtegerDelivery(r, [&] {
             if (!Sucesso(resp)) {
               r.Mensage = TextoFalha(resp);
             } else if (!TemJson(resp)) {
               r.Mensage = QString::fromUtf8(resp.corpo);
             } else {
               // Read before anything is stored: if it throws, the earlier credentials and
               // Authorization value stay as they were.
               const TAccessToken token = deliveryjson::LerToken(QString::fromUtf8(resp.corpo));
               fClienteID = aClient_id;
               fClienteSecret = aClient_secret;
               fUsername = aUsername;
               fPassword = aPassword;
               AplicarToken(token);
               r.Value = true;
               r.HasError = false;
             }
           });
           depois(r);
         });
}

TReturnBoolean TDeliveryIfood::SetCredentials(const QString &aClient_id, const QString &aClient_secret,
                                              const QString &aUsername, const QString &aPassword)
{
  // Capturing by reference is enough, because Esperar calls this lambda before it returns and
  // SetCredentialsAsync copies the strings for its reply.
  return Esperar<TReturnBoolean>([&](TContinuacao<TReturnBoolean> f) {
    SetCredentialsAsync(aClient_id, aClient_secret, aUsername, aPassword, std::move(f));
  });
}

void TDeliveryIfood::RefreshAuthorizationAsync(TContinuacao<TReturnBoolean> depois)
{
  // The fields are passed by reference but copied into the reply's lambda, so writing them back on
  // success is harmless.
  SetCredentialsAsync(fClienteID, fClienteSecret, fUsername, fPassword, std::move(depois));
}

void TDeliveryIfood::SetStatusOrderAsync(const QString &ID, TStatusOrder StatusOrder, TContinuacao<TReturnBoolean> depois)
{
  QString sufixo;
  // The default version for state reports; the refusal below replaces it and is the one state sent
  // with a body.
  QString versao = QStringLiteral("v1.0");
  QByteArray corpo;
  QByteArray tipo;
  switch (StatusOrder) {
  case soIntegrated: sufixo = QStringLiteral("integration"); break;
  case soApproved: sufixo = QStringLiteral("confirmation"); break;
  case soDispatch: sufixo = QStringLiteral("dispatch"); break;
  case soDelivered: sufixo = QStringLiteral("delivery"); break;
  case soRefused:
    sufixo = QStringLiteral("cancellationRequested");
    versao = QStringLiteral("v3.0");
    corpo = R"({"cancellationCode": "509", "details": "Operador decidiu rejeitar o pedido"})";
    tipo = "application/json;charset=utf-8";
    break;
  // Answered here without a request, as the operator has to cancel on the platform's portal. The
  // return is needed because no suffix is set for this state.
  case soCancelled: {
    auto r = NovoRetornoDelivery<TReturnBoolean>();
    r.Mensage = QStringLiteral("Cancele o pedido no portal.");
    depois(r);
    return;
  }
  }
  // Order 77 with soApproved posts to "v1.0/orders/77/statuses/confirmation". The suffixes are
  // fixed letters and need no encoding.
  Enviar("POST", Versao(versao), u"orders/" + Segmento(ID) + u"/statuses/" + sufixo, corpo, tipo,
         [depois = std::move(depois)](const TRespostaDelivery &resp) {
           auto r = NovoRetornoDelivery<TReturnBoolean>();
           // The status alone decides; unlike 2Me, the body is not checked.
           if (Sucesso(resp)) {
             r.Value = true;
             r.HasError = false;
           } else {
             r.Mensage = TextoFalha(resp);
           }
           depois(r);
         });
}

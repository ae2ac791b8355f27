#pragma once
// The channels to the food-ordering platforms: small REST clients over QNetworkAccessManager that
// poll the event feed, read one order, acknowledge events and report order states. Every
// operation answers a result record and never raises.
//
// Each operation comes in two forms. The asynchronous one starts the request and calls its
// continuation from the reply's signal: the manager's polling cycle goes on that way, so the
// window never waits on the network. The synchronous one (the names of the record interface) runs
// the asynchronous one and waits for its answer with the event loop turning; every request carries
// a transfer timeout, so the wait is bounded.
//
// Requests follow a redirect only within the same origin (a token or store key never goes to
// another host), and TLS certificates are verified (no error is ever ignored).
#include "core/Retornos.h"
#include "qmc/web/DeliveryDeserializer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// Order states reported to a platform (ordinals as stored and passed around).
enum TStatusOrder { soIntegrated, soApproved, soDispatch, soDelivered, soRefused, soCancelled };

using TRetornoEventos = TReturnCustom<std::shared_ptr<TListEvents>>;
using TRetornoPedido = TReturnCustom<std::shared_ptr<TOrder>>;

// One HTTP reply as the channels judge it.
struct TRespostaDelivery
{
  int status = 0;      // 0: no HTTP reply (refused, timed out, redirect refused)
  QString textoStatus; // reason phrase of the status line
  QByteArray corpo;
  QString erro;        // the transport's error text when status is 0
};

class ADeliveryWeb : public QObject
{
  Q_OBJECT
public:
  template <typename R>
  using TContinuacao = std::function<void(const R &)>;

  // tipo: the channel kind (0 2Me, 1 iFood); tempoLimite: the transfer timeout of every request.
  ADeliveryWeb(int tipo, int tempoLimite, QObject *parent = nullptr);
  ~ADeliveryWeb() override;

  int TipoDelivery() const { return fTipoDelivery; }

  void GetEventsAsync(TContinuacao<TRetornoEventos> depois);
  void GetOrderAsync(const QString &ID, TContinuacao<TRetornoPedido> depois);
  void SetAcknowEventsAsync(const QString &Ids, TContinuacao<TReturnBoolean> depois);
  virtual void SetStatusOrderAsync(const QString &ID, TStatusOrder StatusOrder, TContinuacao<TReturnBoolean> depois) = 0;
  virtual void RefreshAuthorizationAsync(TContinuacao<TReturnBoolean> depois) = 0;

  TRetornoEventos GetEvents();
  TRetornoPedido GetOrder(const QString &ID);
  TReturnBoolean SetAcknowEvents(const QString &Ids);
  TReturnBoolean SetStatusOrder(const QString &ID, TStatusOrder StatusOrder);
  TReturnBoolean RefreshAuthorization();

  // Synchronous waits of any channel in progress (the manager holds its cycle back meanwhile).
  static int EsperasEmCurso();

protected:
  // Base address of the feed and order calls.
  virtual QString BaseEventos() const = 0;
  // Base address of the acknowledgement.
  virtual QString BaseConfirmacao() const = 0;
  // iFood answers 404 when there are no events.
  virtual bool SemEventosEm404() const { return false; }
  // 2Me wants a JSON body in the acknowledgement's reply too.
  virtual bool ConfirmacaoPedeJson() const = 0;

  // Sends method + base "/" caminho (segments already filled) with the fixed headers and the
  // authorization; continues with the reply.
  void Enviar(const QByteArray &metodo, const QString &base, const QString &caminho, const QByteArray &corpo,
              const QByteArray &tipoConteudo, std::function<void(const TRespostaDelivery &)> depois);
  // "Authorization" of every later request; empty sends none.
  void SetCabecalhoAutorizacao(const QString &valor) { fAutorizacao = valor; }

  // Runs an asynchronous operation and waits for its answer.
  template <typename R>
  R Esperar(const std::function<void(TContinuacao<R>)> &iniciar);

  static bool Sucesso(const TRespostaDelivery &r) { return r.status >= 200 && r.status <= 299; }
  static bool TemJson(const TRespostaDelivery &r);
  // The failure text of a reply: the transport's error, or the status text.
  static QString TextoFalha(const TRespostaDelivery &r);
  // A URL segment as sent.
  static QString Segmento(const QString &valor);

private:
  int fTipoDelivery;
  int fTempoLimite;
  QString fAutorizacao;
  QNetworkAccessManager *fRede;
};

class TDelivery2Me : public ADeliveryWeb
{
  Q_OBJECT
public:
  // base: the 2Me API address (its path ends in "/pdv").
  TDelivery2Me(const QString &base, int tempoLimite, QObject *parent = nullptr);

  // The key configured for the store, sent unchanged as "Authorization".
  void SetAuthorization(const QString &Authorization) { SetCabecalhoAutorizacao(Authorization); }
  void SetStatusOrderAsync(const QString &ID, TStatusOrder StatusOrder, TContinuacao<TReturnBoolean> depois) override;
  // Nothing to refresh: success at once.
  void RefreshAuthorizationAsync(TContinuacao<TReturnBoolean> depois) override;
  // The {code} segment of a state; empty for soIntegrated.
  static QString GetCodigoStatus(TStatusOrder StatusOrder);

protected:
  QString BaseEventos() const override { return fBase; }
  QString BaseConfirmacao() const override { return fBase; }
  bool ConfirmacaoPedeJson() const override { return true; }

private:
  QString fBase;
};

class TDeliveryIfood : public ADeliveryWeb
{
  Q_OBJECT
public:
  // base: the iFood API address without a version path.
  TDeliveryIfood(const QString &base, int tempoLimite, QObject *parent = nullptr);

  // The token request (resource-owner password grant); on success the credentials given are held
  // for the next refresh and the token is applied.
  void SetCredentialsAsync(const QString &aClient_id, const QString &aClient_secret, const QString &aUsername,
                           const QString &aPassword, TContinuacao<TReturnBoolean> depois);
  TReturnBoolean SetCredentials(const QString &aClient_id, const QString &aClient_secret, const QString &aUsername,
                                const QString &aPassword);
  void SetStatusOrderAsync(const QString &ID, TStatusOrder StatusOrder, TContinuacao<TReturnBoolean> depois) override;
  // The token request again with the credentials held.
  void RefreshAuthorizationAsync(TContinuacao<TReturnBoolean> depois) override;

  // Holds the configured credentials without a request: the cycle asks for the token, and a
  // channel whose first request failed still has them for the next one.
  void GuardarCredenciais(const QString &aClient_id, const QString &aClient_secret, const QString &aUsername,
                          const QString &aPassword);
  const QString &ClienteID() const { return fClienteID; }
  const QString &Username() const { return fUsername; }

protected:
  QString BaseEventos() const override { return Versao(QStringLiteral("v3.0")); }
  QString BaseConfirmacao() const override { return Versao(QStringLiteral("v1.0")); }
  bool SemEventosEm404() const override { return true; }
  bool ConfirmacaoPedeJson() const override { return false; }

private:
  QString Versao(const QString &v) const { return fBase + u'/' + v; }
  // "Bearer " and the token; an empty token changes nothing.
  void AplicarToken(const TAccessToken &token);

  QString fBase;
  QString fClienteID;
  QString fClienteSecret;
  QString fUsername;
  QString fPassword;
};

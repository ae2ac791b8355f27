#pragma once
// Fakes of the main window's long-lived services and a small HTTP server for the IBPT table.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "foundation/ValoresProcesso.h"
#include "payments/tef/TEF.h"
#include "shell/Servicos.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace inicioteste {

// Counts what the start-up and the watches ask of the services.
struct Contagem
{
  int Sat = 0;
  bool VendaAbertaDurante = false;
  int FinalizaDia = 0;
  int DeliveryIniciado = 0;
  int Radar = 0;
};
inline Contagem &Contar()
{
  static Contagem c;
  return c;
}

// Answer of the SAT fake: true/false, or none to raise.
inline std::optional<bool> &RespostaSat()
{
  static std::optional<bool> r = true;
  return r;
}
inline bool &RadarFalha()
{
  static bool f = false;
  return f;
}

class SatFalso final : public ISat
{
public:
  bool Ativo() override
  {
    ++Contar().Sat;
    Contar().VendaAbertaDurante = VendaAberta;
    if (!RespostaSat())
      throw Exception(QStringLiteral("porta usb fechada"));
    return *RespostaSat();
  }
};

class DeliveryFalso final : public IDeliveryWeb
{
public:
  void Iniciar() override { ++Contar().DeliveryIniciado; }
};

class RadarFalso final : public IRadarNotas
{
public:
  void VerificarNotas() override
  {
    ++Contar().Radar;
    if (RadarFalha())
      throw Exception(QStringLiteral("Falha na consulta das notas destinadas."));
  }
};

class TEFFalsoInicio final : public tef::ATEF
{
public:
  bool InicializaDia() override { return true; }
  bool FinalizaDia() override
  {
    ++Contar().FinalizaDia;
    throw Exception(QStringLiteral("cliente do cartão fora do ar"));
  }
  tef::TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const tef::TTransacao &) override { return true; }
  bool Confirmacao(tef::TTipoTransacao, const QString &) override { return true; }
  bool FinalizaTransacao() override { return true; }
  bool CancelarOperacao() override { return true; }
  Currency GetDesconto() override { return {}; }
  tef::TDadosNFCe GetDadosNFCe() override { return {}; }
  bool CancelamentoPagamento(const QString &) override { return true; }
  bool TransacaoResumoVendas(const QString &) override { return true; }
  bool ConsultaParcelas(const QString &) override { return true; }
  bool ReimpressaoCupom() override { return true; }
  bool IdentificacaoAutomacaoComercial(const QString &, const QString &) override { return true; }
  bool TransacaoResgatePremio(int, const QString &) override { return true; }
  QStringList GetImpressao(const QString &) override { return {}; }
  bool AguardandoPinpad() override { return false; }

protected:
  QString ComprovanteAtual() override { return QString(); }
};

// Lets a timer tick once through the event loop, as it does when its time comes: for that tick its
// interval is shortened by the wait scale (a second at most), and put back afterwards unless the
// tick chose another. False when it did not tick in time.
inline bool TiqueDoTimer(QTimer *t, int prazo = 5000)
{
  if (!t)
    return false;
  const int intervalo = t->interval();
  const int curto = std::clamp(int(intervalo * vz::WaitScale()), 0, 1000);
  int tiques = 0;
  QObject contexto;
  // Connected after the window's own handler, so it runs once the handler is done.
  QObject::connect(t, &QTimer::timeout, &contexto, [&] {
    if (++tiques == 1 && curto != intervalo && t->interval() == curto)
      t->setInterval(intervalo);
  });
  t->start(curto);
  return QTest::qWaitFor([&] { return tiques > 0; }, prazo + curto);
}

// Every entry of the registry answers with a fake.
inline void RegistrarFalsos()
{
  Contar() = Contagem();
  RespostaSat() = true;
  RadarFalha() = false;
  servicos::RegistrarSat([](QSqlDatabase &) { return std::make_unique<SatFalso>(); });
  servicos::RegistrarTEF([](QSqlDatabase &) { return std::make_unique<TEFFalsoInicio>(); });
  servicos::RegistrarDeliveryWeb([](QSqlDatabase &) { return std::make_unique<DeliveryFalso>(); });
  servicos::RegistrarRadar([](QSqlDatabase &) { return std::make_unique<RadarFalso>(); });
}

// Answers every GET with the body and status set; counts the requests.
class ServidorHttp : public QTcpServer
{
public:
  QByteArray Corpo;
  int Status = 200;
  int Pedidos = 0;
  QByteArray UltimoCaminho;

  ServidorHttp()
  {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        auto *buffer = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
          delete buffer;
          s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          buffer->append(s->readAll());
          if (!buffer->contains("\r\n\r\n"))
            return;
          ++Pedidos;
          UltimoCaminho = buffer->split(' ').value(1);
          buffer->clear();
          s->write("HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Type: text/csv\r\nContent-Length: " +
                   QByteArray::number(Corpo.size()) + "\r\nConnection: close\r\n\r\n" + Corpo);
          s->disconnectFromHost();
        });
      }
    });
  }
  QString Endereco(const QString &caminho) const
  {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(caminho);
  }
};

} // namespace inicioteste

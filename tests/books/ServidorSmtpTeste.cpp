#include "books/ServidorSmtpTeste.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <memory>

namespace {

// Switches the connection to TLS with the configured certificate and key; false without them.
bool IniciarTlsSmtpTeste(QSslSocket *socket, const ServidorSmtpTeste::Config &config)
{
  const QList<QSslCertificate> cadeia = QSslCertificate::fromData(config.certificadoPem, QSsl::Pem);
  QSslKey chave(config.chavePem, QSsl::Rsa);
  if (chave.isNull())
    chave = QSslKey(config.chavePem, QSsl::Ec);
  if (cadeia.isEmpty() || chave.isNull())
    return false;
  QSslConfiguration tls = socket->sslConfiguration();
  tls.setLocalCertificateChain(cadeia);
  tls.setPrivateKey(chave);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
  socket->setSslConfiguration(tls);
  socket->write("220 Ready to start TLS\r\n");
  socket->flush();
  socket->startServerEncryption();
  return true;
}

void AtenderSmtpTeste(ServidorSmtpTeste::Compartilhado &d, QSslSocket *socket)
{
  qsizetype indice = 0;
  ServidorSmtpTeste::Config config;
  {
    QMutexLocker l(&d.trava);
    indice = d.sessoes.size();
    d.sessoes.append(ServidorSmtpTeste::Sessao{});
    config = d.config;
  }
  struct Estado
  {
    QByteArray buffer;
    bool dados = false;
    bool authPlain = false;
    bool primeiro = true;
    bool tls = false;
  };
  auto estado = std::make_shared<Estado>();
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->write("220 stub ESMTP pronto\r\n");
  QObject::connect(socket, &QIODevice::readyRead, socket, [&d, socket, estado, indice, config] {
    QMutexLocker l(&d.trava);
    ServidorSmtpTeste::Sessao &s = d.sessoes[indice];
    const QByteArray novo = socket->readAll();
    if (estado->primeiro) {
      s.primeirosBytes = novo.left(8);
      estado->primeiro = false;
    }
    if (!estado->tls)
      s.emClaro += novo;
    estado->buffer += novo;
    for (;;) {
      if (estado->dados) {
        const qsizetype fim = estado->buffer.indexOf("\r\n.\r\n");
        if (fim < 0)
          return;
        QByteArray msg = estado->buffer.left(fim + 2);
        estado->buffer.remove(0, fim + 5);
        estado->dados = false;
        msg.replace("\r\n..", "\r\n.");
        if (msg.startsWith(".."))
          msg.remove(0, 1);
        s.mensagem = msg;
        socket->write(config.recusarMensagem.isEmpty() ? QByteArray("250 2.0.0 Mensagem aceita\r\n")
                                                       : QByteArray("554 5.7.1 " + config.recusarMensagem + "\r\n"));
        continue;
      }
      const qsizetype fim = estado->buffer.indexOf("\r\n");
      if (fim < 0)
        return;
      const QByteArray linha = estado->buffer.left(fim);
      estado->buffer.remove(0, fim + 2);
      if (estado->tls && s.inicioTls < 0)
        s.inicioTls = s.comandos.size();
      s.comandos << linha;
      const QByteArray cmd = linha.toUpper();
      const auto credenciais = [&](const QByteArray &b64) {
        const QList<QByteArray> partes = QByteArray::fromBase64(b64).split('\0');
        s.usuario = QString::fromUtf8(partes.value(1));
        s.senha = QString::fromUtf8(partes.value(2));
        socket->write(s.usuario == config.usuario && s.senha == config.senha
                          ? QByteArray("235 2.7.0 Autenticado\r\n")
                          : QByteArray("535 5.7.8 Credenciais recusadas\r\n"));
      };
      if (estado->authPlain) {
        estado->authPlain = false;
        credenciais(linha);
      } else if (cmd.startsWith("EHLO")) {
        socket->write(QByteArray("250-stub\r\n") + (config.oferecerStartTls && !estado->tls ? "250-STARTTLS\r\n" : "")
                      + "250-AUTH PLAIN\r\n250 8BITMIME\r\n");
      } else if (cmd.startsWith("HELO")) {
        socket->write("250 stub\r\n");
      } else if (cmd.startsWith("AUTH PLAIN")) {
        const QByteArray resto = linha.mid(10).trimmed();
        if (resto.isEmpty()) {
          estado->authPlain = true;
          socket->write("334 \r\n");
        } else
          credenciais(resto);
      } else if (cmd.startsWith("STARTTLS") && !estado->tls && config.oferecerStartTls) {
        // Whatever the client sent after the command in clear is dropped, never read as over TLS.
        estado->buffer.clear();
        estado->tls = IniciarTlsSmtpTeste(socket, config);
        if (!estado->tls)
          socket->write("454 4.7.0 TLS indisponivel\r\n");
        return;
      } else if (cmd.startsWith("STARTTLS")) {
        socket->write("454 4.7.0 TLS indisponivel\r\n");
      } else if (cmd.startsWith("MAIL FROM:")) {
        s.de = linha.mid(10).trimmed();
        socket->write("250 2.1.0 OK\r\n");
      } else if (cmd.startsWith("RCPT TO:")) {
        const QByteArray para = linha.mid(8).trimmed();
        s.para << para;
        const QString endereco = QString::fromUtf8(para).remove(u'<').remove(u'>');
        socket->write(config.recusarDestinatarios.contains(endereco)
                          ? QByteArray("550 5.1.1 Destinatario desconhecido\r\n")
                          : QByteArray("250 2.1.5 OK\r\n"));
      } else if (cmd == "DATA") {
        estado->dados = true;
        socket->write("354 Envie a mensagem\r\n");
      } else if (cmd == "QUIT") {
        socket->write("221 2.0.0 Tchau\r\n");
        socket->disconnectFromHost();
        return;
      } else if (cmd == "RSET" || cmd == "NOOP") {
        socket->write("250 OK\r\n");
      } else {
        socket->write("502 5.5.2 Comando desconhecido\r\n");
      }
    }
  });
}

// Every connection is a TLS-capable socket, plain until STARTTLS.
class TServidorTcpSmtpTeste : public QTcpServer
{
public:
  TServidorTcpSmtpTeste(ServidorSmtpTeste::Compartilhado &dados, QObject *pai)
    : QTcpServer(pai), fDados(dados)
  {
  }

protected:
  void incomingConnection(qintptr descritor) override
  {
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
      delete socket;
      return;
    }
    AtenderSmtpTeste(fDados, socket);
  }

private:
  ServidorSmtpTeste::Compartilhado &fDados;
};

} // namespace

ServidorSmtpTeste::ServidorSmtpTeste()
{
  fTrabalhador = new QObject;
  fTrabalhador->moveToThread(&fThread);
  fThread.start();
}

ServidorSmtpTeste::~ServidorSmtpTeste()
{
  QMetaObject::invokeMethod(fTrabalhador, [this] { delete fTrabalhador; }, Qt::BlockingQueuedConnection);
  fThread.quit();
  fThread.wait();
}

bool ServidorSmtpTeste::Iniciar()
{
  QMetaObject::invokeMethod(
      fTrabalhador,
      [this] {
        auto *servidor = new TServidorTcpSmtpTeste(fDados, fTrabalhador);
        fPorta = servidor->listen(QHostAddress::LocalHost, 0) ? servidor->serverPort() : 0;
      },
      Qt::BlockingQueuedConnection);
  return fPorta != 0;
}

ServidorSmtpTeste::Config ServidorSmtpTeste::Configuracao() const
{
  QMutexLocker l(&fDados.trava);
  return fDados.config;
}

void ServidorSmtpTeste::Configurar(const std::function<void(Config &)> &alterar)
{
  QMutexLocker l(&fDados.trava);
  alterar(fDados.config);
}

QList<ServidorSmtpTeste::Sessao> ServidorSmtpTeste::Sessoes() const
{
  QMutexLocker l(&fDados.trava);
  return fDados.sessoes;
}

#pragma once
// A client that speaks to the local authority byte by byte, as no emitter would: a TLS connection
// that sends a header of its own and then feeds a body as fast as the peer takes it, up to a
// declared size. It notes what came back, how much it managed to send and when the peer closed.
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace apoionfe {

class ClienteBruto : public QObject
{
public:
  QSslSocket socket;
  QByteArray resposta;
  qint64 enviados = 0;
  bool fechado = false;

  // Sends cabecalho once the channel is up, then `total` bytes made of `bloco` repeated, with the
  // client certificate of the PFX when given. Once a whole answer came back it stops and closes,
  // as an HTTP client does.
  void Abrir(quint16 porta, const QByteArray &cabecalho, qint64 total = 0, const QByteArray &bloco = QByteArray(),
             const QByteArray &pfx = QByteArray(), const QString &senha = QString())
  {
    fCabecalho = cabecalho;
    fTotal = total;
    fBloco = bloco;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!pfx.isEmpty()) {
      QBuffer b;
      b.setData(pfx);
      b.open(QIODevice::ReadOnly);
      QSslKey chave;
      QSslCertificate certificado;
      if (QSslCertificate::importPkcs12(&b, &chave, &certificado, nullptr, senha.toUtf8())) {
        ssl.setPrivateKey(chave);
        ssl.setLocalCertificate(certificado);
      }
    }
    socket.setSslConfiguration(ssl);
    connect(&socket, &QSslSocket::encrypted, this, [this] {
      socket.write(fCabecalho);
      fCabecalhoEnviado = true;
      Alimentar();
    });
    connect(&socket, &QSslSocket::encryptedBytesWritten, this, [this] { Alimentar(); });
    connect(&socket, &QIODevice::readyRead, this, [this] {
      resposta += socket.readAll();
      if (RespostaInteira())
        socket.disconnectFromHost();
    });
    connect(&socket, &QAbstractSocket::disconnected, this, [this] { fechado = true; });
    connect(&socket, &QAbstractSocket::errorOccurred, this, [this] {
      if (socket.state() == QAbstractSocket::UnconnectedState)
        fechado = true;
    });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), porta);
  }

private:
  bool RespostaInteira() const
  {
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    if (fim < 0)
      return false;
    qsizetype tamanho = 0;
    for (const QByteArray &l : resposta.left(fim).split('\n'))
      if (l.toLower().startsWith("content-length:"))
        tamanho = l.mid(15).trimmed().toLongLong();
    return resposta.size() >= fim + 4 + tamanho;
  }

  // Keeps about a megabyte waiting in the socket, never the whole body.
  void Alimentar()
  {
    while (fCabecalhoEnviado && !fBloco.isEmpty() && enviados < fTotal && !RespostaInteira() && socket.encryptedBytesToWrite() + socket.bytesToWrite() < (1 << 20) &&
           socket.state() == QAbstractSocket::ConnectedState) {
      const QByteArray parte = fBloco.left(qsizetype(qMin<qint64>(fBloco.size(), fTotal - enviados)));
      socket.write(parte);
      enviados += parte.size();
    }
  }

  QByteArray fCabecalho, fBloco;
  qint64 fTotal = 0;
  bool fCabecalhoEnviado = false;
};

} // namespace apoionfe

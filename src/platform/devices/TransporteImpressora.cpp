#include "platform/devices/TransporteImpressora.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEsperaMs = 5000;
constexpr quint16 kPortaPadraoTcp = 9100;
// A printer may print the whole ticket before it closes the connection.
int gEsperaConfirmacaoMs = 15000;
int EsperaConfirmacao() { return gEsperaConfirmacaoMs; }

QString Recusa(const QString &porta)
{
  return u"Porta de impressora não aceita: \""_s + porta
         + u"\". Use COM1 a COM10, USB, LPT1 a LPT3, um dispositivo de impressora (/dev/ttyS*, /dev/ttyUSB*, "
           "/dev/ttyACM*, /dev/usb/lp*, /dev/lp*) ou um endereço de rede (IP ou nome com pontos) com a porta "
           "opcional."_s;
}

// The devices a port text may name by path: serial ports and USB or parallel printers. The text
// also comes from kitchen queue rows that any station writes, so a path elsewhere under /dev (shared
// memory, disks, terminals) is never opened; the installation file maps other devices to names.
bool EhDispositivoImpressora(const QString &caminho)
{
  static const QRegularExpression permitido(u"^/dev/(ttyS|ttyUSB|ttyACM|usb/lp|lp)[0-9]{1,3}$"_s);
  return permitido.match(caminho).hasMatch();
}

bool EhDispositivo(const QString &caminho)
{
  static const QRegularExpression permitido(u"^/dev/[A-Za-z0-9_./:-]+$"_s);
  return permitido.match(caminho).hasMatch() && QDir::cleanPath(caminho) == caminho;
}

bool EhSerial(const QString &caminho)
{
  const QString nome = caminho.section(u'/', -1);
  return nome.startsWith(u"tty"_s) || caminho.startsWith(u"/dev/pts/"_s) || caminho.startsWith(u"/dev/serial/"_s)
         || nome.startsWith(u"rfcomm"_s);
}

// "COM3" gives 3 for the prefix "COM" within 1..maximo, else 0.
int NumeroPorta(const QString &porta, const QString &prefixo, int maximo)
{
  if (!porta.startsWith(prefixo, Qt::CaseInsensitive))
    return 0;
  bool ok = false;
  const int n = porta.mid(prefixo.size()).toInt(&ok);
  return ok && n >= 1 && n <= maximo && porta.mid(prefixo.size()) == QString::number(n) ? n : 0;
}

class TTransporteSerial final : public ITransporteImpressora
{
public:
  TTransporteSerial(const QString &dispositivo, const TParametrosSerial &p) : fDispositivo(dispositivo), fParametros(p) {}
  ~TTransporteSerial() override { Fechar(); }

  void Enviar(const QByteArray &bytes) override
  {
    if (!fPorta.isOpen()) {
      fPorta.setPortName(fDispositivo);
      if (!fPorta.open(QIODevice::WriteOnly))
        throw Exception(u"Não foi possível abrir a porta serial "_s + fDispositivo + u": "_s + fPorta.errorString());
      fPorta.setBaudRate(fParametros.baud);
      fPorta.setDataBits(QSerialPort::Data8);
      fPorta.setParity(QSerialPort::NoParity);
      fPorta.setStopBits(QSerialPort::OneStop);
      fPorta.setFlowControl(QSerialPort::NoFlowControl);
      // DTR/DSR handshake: the printer sees our DTR raised; a port without modem lines (a
      // pseudo-terminal) refuses it harmlessly.
      if (fParametros.dtrDsr)
        fPorta.setDataTerminalReady(true);
    }
    fIniciado = true;
    qint64 escritos = 0;
    while (escritos < bytes.size()) {
      const qint64 n = fPorta.write(bytes.constData() + escritos, bytes.size() - escritos);
      if (n < 0)
        throw Exception(u"Erro ao escrever na porta serial "_s + fDispositivo + u": "_s + fPorta.errorString());
      escritos += n;
    }
    while (fPorta.bytesToWrite() > 0)
      if (!fPorta.waitForBytesWritten(kEsperaMs))
        throw Exception(u"A impressora na porta serial "_s + fDispositivo + u" não recebeu os dados: "_s
                        + fPorta.errorString());
  }
  void Fechar() override
  {
    if (fPorta.isOpen())
      fPorta.close();
  }
  QString Descricao() const override { return u"serial "_s + fDispositivo; }
  bool TrabalhoIniciado() const override { return fIniciado; }

private:
  QString fDispositivo;
  TParametrosSerial fParametros;
  QSerialPort fPorta;
  bool fIniciado = false;
};

class TTransporteTcp final : public ITransporteImpressora
{
public:
  TTransporteTcp(const QString &host, quint16 porta) : fHost(host), fPorta(porta) {}
  ~TTransporteTcp() override { Fechar(); }

  void Enviar(const QByteArray &bytes) override
  {
    if (fNovoTrabalho) {
      fNovoTrabalho = false;
      fIniciado = false;
    }
    if (fSocket.state() != QAbstractSocket::ConnectedState) {
      // The rest of a confirmed job never goes out on a new connection: the printer would print
      // it without its beginning, and that connection's orderly close would pass for the job's.
      if (fConfirmar && fIniciado)
        Falhar(u"A impressora em "_s + Endereco() + u" fechou a conexão no meio do pedido: "_s + fSocket.errorString());
      fSocket.abort();
      fIniciado = false;
      fSocket.connectToHost(fHost, fPorta);
      if (!fSocket.waitForConnected(kEsperaMs))
        throw Exception(u"Não foi possível conectar à impressora em "_s + Endereco() + u": "_s + fSocket.errorString());
    }
    fIniciado = true;
    if (fSocket.write(bytes) != bytes.size())
      Falhar(u"Erro ao enviar à impressora em "_s + Endereco() + u": "_s + fSocket.errorString());
    while (fSocket.bytesToWrite() > 0)
      if (!fSocket.waitForBytesWritten(kEsperaMs))
        Falhar(u"A impressora em "_s + Endereco() + u" não recebeu os dados: "_s + fSocket.errorString());
  }
  void Concluir() override
  {
    if (!fConfirmar || !fIniciado)
      return;
    ConfirmarRecebimento();
    fSocket.abort();
    fIniciado = false;
  }
  void Fechar() override
  {
    if (fSocket.state() == QAbstractSocket::ConnectedState) {
      fSocket.disconnectFromHost();
      if (fSocket.state() != QAbstractSocket::UnconnectedState)
        fSocket.waitForDisconnected(1000);
    }
    fSocket.abort();
  }
  QString Descricao() const override { return u"TCP "_s + Endereco(); }
  void SetConfirmarRecebimento(bool confirmar) override { fConfirmar = confirmar; }
  bool TrabalhoIniciado() const override { return fIniciado; }

private:
  // The failed job is over: the next bytes start another one.
  [[noreturn]] void Falhar(const QString &mensagem)
  {
    fSocket.abort();
    fNovoTrabalho = true;
    throw Exception(mensagem);
  }

  // The last byte was handed to the kernel, which says nothing of the printer. Ask its status, close
  // our side and wait: its orderly close, once every byte we sent is acknowledged, or a real-time
  // status byte proves it read the whole job; a reset or silence leaves the job unconfirmed.
  void ConfirmarRecebimento()
  {
    static const QByteArray kPedidoStatus("\x10\x04\x01", 3);
    const auto naoConfirmou = [&](const QString &motivo) {
      Falhar(u"A impressora em "_s + Endereco() + u" não confirmou o recebimento do pedido inteiro: "_s + motivo);
    };
    if (fSocket.state() != QAbstractSocket::ConnectedState)
      naoConfirmou(fSocket.errorString());
    fSocket.write(kPedidoStatus);
    while (fSocket.bytesToWrite() > 0)
      if (!fSocket.waitForBytesWritten(kEsperaMs))
        naoConfirmou(fSocket.errorString());
    if (EhRespostaStatus(fSocket.readAll()))
      return;
    // A reset the socket already read is gone from the descriptor: the next read would look like
    // an orderly close and the purged send queue like every byte acknowledged.
    if (fSocket.state() != QAbstractSocket::ConnectedState || fSocket.error() != QAbstractSocket::UnknownSocketError)
      naoConfirmou(fSocket.errorString());
    const int fd = int(fSocket.socketDescriptor());
    if (fd < 0 || ::shutdown(fd, SHUT_WR) != 0)
      naoConfirmou(QString::fromLocal8Bit(std::strerror(errno)));
    QDeadlineTimer prazo(EsperaConfirmacao());
    bool fimDaImpressora = false;
    for (;;) {
      if (fimDaImpressora) {
        int pendentes = 0;
        if (::ioctl(fd, SIOCOUTQ, &pendentes) == 0 && pendentes == 0 && ErroSocket(fd) == 0)
          return;
      }
      pollfd p{fd, short(fimDaImpressora ? 0 : POLLIN), 0};
      const qint64 resta = prazo.remainingTime();
      if (resta == 0)
        naoConfirmou(u"sem resposta"_s);
      // After the printer's close only the acknowledgements are awaited: they need no event.
      const int n = ::poll(&p, 1, fimDaImpressora ? int(qMin<qint64>(resta, 10)) : int(resta));
      if (n < 0 && errno != EINTR)
        naoConfirmou(QString::fromLocal8Bit(std::strerror(errno)));
      if (const int erro = ErroSocket(fd))
        naoConfirmou(QString::fromLocal8Bit(std::strerror(erro)));
      if (n <= 0 || fimDaImpressora)
        continue;
      char resposta[64];
      const ssize_t lidos = ::recv(fd, resposta, sizeof(resposta), MSG_DONTWAIT);
      if (lidos == 0)
        fimDaImpressora = true;
      else if (lidos > 0 && EhRespostaStatus(QByteArray(resposta, lidos)))
        return;
      else if (lidos < 0 && errno != EAGAIN && errno != EINTR)
        naoConfirmou(QString::fromLocal8Bit(std::strerror(errno)));
    }
  }
  static int ErroSocket(int fd)
  {
    int erro = 0;
    socklen_t tamanho = sizeof(erro);
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 ? erro : errno;
  }
  // A real-time status byte: bits 1 and 4 set, bits 0 and 7 clear.
  static bool EhRespostaStatus(const QByteArray &bytes)
  {
    for (const char c : bytes)
      if ((uchar(c) & 0x93) == 0x12)
        return true;
    return false;
  }

  QString Endereco() const { return fHost + u':' + QString::number(fPorta); }
  QString fHost;
  quint16 fPorta;
  QTcpSocket fSocket;
  bool fConfirmar = false;
  bool fIniciado = false;
  bool fNovoTrabalho = false;
};

// A device file written directly (USB and parallel printers), or a capture file appended to.
class TTransporteArquivo final : public ITransporteImpressora
{
public:
  TTransporteArquivo(const QString &arquivo, bool captura) : fArquivo(arquivo), fCaptura(captura) {}
  ~TTransporteArquivo() override { Fechar(); }

  void Enviar(const QByteArray &bytes) override
  {
    if (!fFile.isOpen()) {
      fFile.setFileName(fArquivo);
      const auto modo = fCaptura ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Unbuffered;
      if (!fFile.open(modo))
        throw Exception(u"Não foi possível abrir "_s + fArquivo + u": "_s + fFile.errorString());
    }
    fIniciado = true;
    if (fFile.write(bytes) != bytes.size() || !fFile.flush())
      throw Exception(u"Erro ao escrever em "_s + fArquivo + u": "_s + fFile.errorString());
  }
  void Fechar() override { fFile.close(); }
  QString Descricao() const override { return (fCaptura ? u"arquivo "_s : u"dispositivo "_s) + fArquivo; }
  bool TrabalhoIniciado() const override { return fIniciado; }

private:
  QString fArquivo;
  bool fCaptura;
  QFile fFile;
  bool fIniciado = false;
};

// A raw queue: what a job sends is gathered and handed to CUPS as one document, unfiltered.
class TTransporteCups final : public ITransporteImpressora
{
public:
  explicit TTransporteCups(const QString &fila) : fFila(fila) {}

  void Enviar(const QByteArray &bytes) override { fPendente += bytes; }
  void Concluir() override
  {
    if (fPendente.isEmpty())
      return;
    const QByteArray fila = fFila.toUtf8();
    const QByteArray bytes = std::exchange(fPendente, QByteArray());
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, fila.constData(), "Vorda ZELM", 0, nullptr);
    if (job <= 0)
      throw Exception(u"A fila de impressão "_s + fFila + u" recusou o trabalho: "_s + QString::fromUtf8(cupsLastErrorString()));
    fIniciado = true;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila.constData(), job, "cupom", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      const QString erro = QString::fromUtf8(cupsLastErrorString());
      cupsCancelJob2(CUPS_HTTP_DEFAULT, fila.constData(), job, 0);
      throw Exception(u"Erro ao enviar à fila de impressão "_s + fFila + u": "_s + erro);
    }
  }
  void Fechar() override { fPendente.clear(); }
  QString Descricao() const override { return u"fila "_s + fFila; }
  bool TrabalhoIniciado() const override { return fIniciado; }

private:
  QString fFila;
  QByteArray fPendente;
  bool fIniciado = false;
};

std::unique_ptr<ITransporteImpressora> TransporteDispositivo(const QString &caminho, const TParametrosSerial &serial)
{
  if (EhSerial(caminho))
    return std::make_unique<TTransporteSerial>(caminho, serial);
  return std::make_unique<TTransporteArquivo>(caminho, false);
}

// A listed port name: the installation file's mapping, or the usual device.
std::unique_ptr<ITransporteImpressora> TransporteListado(const QString &nome, const QString &padrao,
                                                         const TParametrosSerial &serial)
{
  const TIniFile ini(ArquivoInstalacao());
  const QString valor = ini.ReadString(u"PortasImpressora"_s, nome, padrao).trimmed();
  if (valor.startsWith(u"arquivo:"_s, Qt::CaseInsensitive)) {
    const QString arquivo = valor.mid(8);
    if (QDir::isAbsolutePath(arquivo) && QDir::cleanPath(arquivo) == arquivo)
      return std::make_unique<TTransporteArquivo>(arquivo, true);
  } else if (EhDispositivo(valor)) {
    return TransporteDispositivo(valor, serial);
  }
  throw EParamError(u"O arquivo de instalação associa a porta "_s + nome + u" a \""_s + valor
                    + u"\", que não é um dispositivo em /dev nem \"arquivo:\" com um caminho absoluto."_s);
}

} // namespace

void DefinirEsperaConfirmacaoRede(int milissegundos) { gEsperaConfirmacaoMs = milissegundos; }

TParametrosSerial LerParametrosDispositivo(const QString &texto)
{
  TParametrosSerial p;
  for (const QString &parte : texto.split(u' ', Qt::SkipEmptyParts)) {
    const QString chave = parte.section(u'=', 0, 0).toUpper();
    const QString valor = parte.section(u'=', 1);
    if (chave == u"BAUD") {
      bool ok = false;
      const int baud = valor.toInt(&ok);
      if (ok && baud > 0)
        p.baud = baud;
    } else if (chave == u"HANDSHAKE") {
      p.dtrDsr = valor.compare(u"DTR/DSR"_s, Qt::CaseInsensitive) == 0;
    }
  }
  return p;
}

bool EhEnderecoRede(const QString &texto)
{
  QString host = texto;
  const qsizetype doisPontos = texto.lastIndexOf(u':');
  if (doisPontos >= 0 && !texto.startsWith(u'[')) {
    host = texto.left(doisPontos);
    bool ok = false;
    const int porta = texto.mid(doisPontos + 1).toInt(&ok);
    if (!ok || porta < 1 || porta > 65535)
      return false;
  }
  if (host.isEmpty())
    return false;
  QHostAddress endereco;
  if (endereco.setAddress(host) && endereco.protocol() == QAbstractSocket::IPv4Protocol)
    return true;
  // A host name with at least one dot (a single word is a mistyped port name, not a host).
  static const QRegularExpression nome(
      u"^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,62})(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,62}))+$"_s);
  return nome.match(host).hasMatch() || host == u"localhost";
}

bool EhNomeFila(const QString &texto)
{
  static const QRegularExpression nome(u"^[^\\s/#\\\\'\"\\x00-\\x1F\\x7F]{1,127}$"_s);
  return nome.match(texto).hasMatch();
}

std::unique_ptr<ITransporteImpressora> CriarTransportePorta(const QString &portaBruta, const TParametrosSerial &serial)
{
  const QString porta = portaBruta.trimmed();
  if (const int n = NumeroPorta(porta, u"COM"_s, 10))
    return TransporteListado(u"COM"_s + QString::number(n), u"/dev/ttyS"_s + QString::number(n - 1), serial);
  if (const int n = NumeroPorta(porta, u"LPT"_s, 3))
    return TransporteListado(u"LPT"_s + QString::number(n), u"/dev/lp"_s + QString::number(n - 1), serial);
  if (porta.compare(u"USB"_s, Qt::CaseInsensitive) == 0)
    return TransporteListado(u"USB"_s, u"/dev/usb/lp0"_s, serial);
  if (EhDispositivoImpressora(porta))
    return TransporteDispositivo(porta, serial);
  if (EhEnderecoRede(porta)) {
    const qsizetype doisPontos = porta.lastIndexOf(u':');
    if (doisPontos < 0)
      return std::make_unique<TTransporteTcp>(porta, kPortaPadraoTcp);
    return std::make_unique<TTransporteTcp>(porta.left(doisPontos), quint16(porta.mid(doisPontos + 1).toUInt()));
  }
  throw EParamError(Recusa(porta));
}

std::unique_ptr<ITransporteImpressora> CriarTransporteFila(const QString &fila)
{
  if (!EhNomeFila(fila))
    throw EParamError(u"Nome de fila de impressão não aceito: \""_s + fila + u"\"."_s);
  return std::make_unique<TTransporteCups>(fila);
}

std::unique_ptr<ITransporteImpressora> CriarTransporteArquivo(const QString &arquivo)
{
  return std::make_unique<TTransporteArquivo>(arquivo, true);
}

QStringList ListarFilasCups()
{
  cups_dest_t *destinos = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
  QStringList nomes;
  for (int i = 0; i < n; ++i)
    if (!destinos[i].instance) // instances are option sets of a queue, not queues of their own
      nomes << QString::fromUtf8(destinos[i].name);
  cupsFreeDests(n, destinos);
  return nomes;
}

#include "platform/devices/MicroTerminal.h"

#include "core/Exceptions.h"
#include "core/LogErro.h"

#include <QList>
#include <QPair>

namespace {

constexpr char kStxTerminal = 0x02;
constexpr char kEtxTerminal = 0x03;
constexpr qsizetype kQuadroTeclaComutadora = 5; // STX, two digits, key, ETX

QByteArray DoisDigitosTerminal(int n) { return QByteArray::number(qBound(0, n, 99)).rightJustified(2, '0'); }

} // namespace

TMicroTerminal::TMicroTerminal(QObject *parent) : QObject(parent)
{
  connect(&fPorta, &QSerialPort::readyRead, this, &TMicroTerminal::Ler);
  connect(&fPorta, &QSerialPort::errorOccurred, this, &TMicroTerminal::ErroPorta);
  fReabrir.setInterval(1000);
  connect(&fReabrir, &QTimer::timeout, this, &TMicroTerminal::TentarReabrir);
}

TMicroTerminal::~TMicroTerminal() { Desativar(); }

void TMicroTerminal::ErroPorta(QSerialPort::SerialPortError erro)
{
  if (erro != QSerialPort::ResourceError && erro != QSerialPort::WriteError && erro != QSerialPort::ReadError)
    return;
  if (!fPorta.isOpen() || fReabrir.isActive())
    return;
  // A port left open on a dead device wakes the loop for ever: closed now, opened again later.
  const QString motivo = fPorta.errorString();
  fReabrir.start();
  QTimer::singleShot(0, this, [this] {
    if (fReabrir.isActive() && fPorta.isOpen())
      fPorta.close();
  });
  try {
    GravarLogErro(QStringLiteral("Terminal na porta %1 desconectado: %2").arg(fPorta.portName(), motivo));
  } catch (const std::exception &) {
    // The terminal comes back whether the log could be written or not.
  }
}

void TMicroTerminal::TentarReabrir()
{
  if (fPorta.isOpen())
    fPorta.close();
  try {
    Ativar();
  } catch (const std::exception &) {
    return; // still away: tried again at the next tick
  }
  fReabrir.stop();
  emit Reconectado();
}

void TMicroTerminal::Configurar(TModeloTerminal modelo, const QString &porta, bool comutadora)
{
  Desativar();
  fModelo = modelo;
  fPorta.setPortName(porta);
  fComutadora = comutadora;
}

void TMicroTerminal::Ativar()
{
  if (fModelo != TModeloTerminal::Wilbor || fPorta.isOpen())
    return;
  fPorta.setBaudRate(QSerialPort::Baud9600);
  fPorta.setDataBits(QSerialPort::Data8);
  fPorta.setParity(QSerialPort::NoParity);
  fPorta.setStopBits(QSerialPort::OneStop);
  fPorta.setFlowControl(QSerialPort::NoFlowControl);
  if (!fPorta.open(QIODevice::ReadWrite))
    throw Exception(QStringLiteral("Não foi possível abrir a porta %1 do terminal: %2")
                        .arg(fPorta.portName(), fPorta.errorString()));
  fEntrada.clear();
}

QString TMicroTerminal::AtivarOuAguardar()
{
  try {
    Ativar();
    return {};
  } catch (const std::exception &e) {
    const QString motivo = ExceptionMessage(e);
    if (fModelo == TModeloTerminal::Wilbor)
      fReabrir.start();
    try {
      GravarLogErro(motivo);
    } catch (const std::exception &) {
      // The port is tried again whether the log could be written or not.
    }
    return motivo;
  }
}

void TMicroTerminal::Desativar()
{
  fReabrir.stop();
  if (fPorta.isOpen())
    fPorta.close();
  fEntrada.clear();
}

QByteArray TMicroTerminal::Quadro(bool comutadora, int terminal, const QByteArray &comando)
{
  QByteArray q(1, kStxTerminal);
  if (comutadora)
    q += DoisDigitosTerminal(terminal);
  return q + comando + kEtxTerminal;
}

void TMicroTerminal::Enviar(int terminal, const QByteArray &comando)
{
  if (!fPorta.isOpen() || fReabrir.isActive())
    return;
  fPorta.write(Quadro(fComutadora, terminal, comando));
  fPorta.flush();
}

void TMicroTerminal::LimpaTela(int terminal) { Enviar(terminal, QByteArrayLiteral("L")); }

void TMicroTerminal::EnviaString(const QString &texto, int terminal) { Enviar(terminal, 'E' + texto.toLatin1()); }

void TMicroTerminal::PosicionaCursor(int linha, int coluna, int terminal)
{
  // Line 0 is the input line, the display's second one.
  const int linhaTela = qBound(0, linha + 1, 1);
  Enviar(terminal, 'P' + DoisDigitosTerminal(linhaTela) + DoisDigitosTerminal(coluna));
}

void TMicroTerminal::Ler()
{
  // The port does not tell of new data again while this handler runs, and the dialogue's pauses
  // run inside it: what came in meanwhile is read here before returning, else it would wait for
  // the next byte on the line.
  do {
    fEntrada += fPorta.readAll();
    EntregarTeclas();
  } while (fPorta.isOpen() && fPorta.bytesAvailable() > 0);
}

void TMicroTerminal::EntregarTeclas()
{
  // The keys are taken off the buffer before any is handed on: a handler that lets the event loop
  // turn may bring this function back.
  QList<QPair<int, char>> teclas;
  if (!fComutadora) {
    for (char c : std::as_const(fEntrada))
      teclas.append({0, c});
    fEntrada.clear();
  } else {
    // Whole packets only; bytes before a start byte are line noise.
    while (!fEntrada.isEmpty()) {
      const qsizetype inicio = fEntrada.indexOf(kStxTerminal);
      if (inicio < 0) {
        fEntrada.clear();
        break;
      }
      fEntrada.remove(0, inicio);
      if (fEntrada.size() < kQuadroTeclaComutadora)
        break;
      bool ok = false;
      const int terminal = fEntrada.mid(1, 2).toInt(&ok);
      const char tecla = fEntrada.at(3);
      if (!ok || fEntrada.at(4) != kEtxTerminal) {
        fEntrada.remove(0, 1);
        continue;
      }
      fEntrada.remove(0, kQuadroTeclaComutadora);
      teclas.append({terminal, tecla});
    }
  }
  for (const auto &[terminal, tecla] : teclas)
    emit RecebeChar(terminal, QChar::fromLatin1(tecla));
}

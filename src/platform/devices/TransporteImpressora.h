#pragma once
// Where the bytes of a receipt printer go: a serial port, a TCP socket (host[:port], 9100 by
// default), a device file, a raw CUPS queue, or a capture file.
//
// Port texts come from the station's configuration and from the kitchen queue's rows, so only
// known forms are accepted and each becomes a device path or an address, never a command:
// "COM1".."COM10", "USB" and "LPT1".."LPT3" (mapped to devices by the installation file, section
// [PortasImpressora]; by default COMn is /dev/ttyS(n-1), USB /dev/usb/lp0, LPTn /dev/lp(n-1)),
// a printer device path (/dev/ttyS<n>, /dev/ttyUSB<n>, /dev/ttyACM<n>, /dev/usb/lp<n>, /dev/lp<n>),
// or an IP address or dotted host name with an optional port. The installation file may map a name
// to any path under /dev, or to "arquivo:" and an absolute path, a capture file (tests, diagnosis).
// Anything else is refused with EParamError.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class ITransporteImpressora
{
public:
  virtual ~ITransporteImpressora() = default;
  // Sends the bytes (connecting first when needed); raises Exception with the reason on failure.
  virtual void Enviar(const QByteArray &bytes) = 0;
  // Ends a job: a CUPS queue receives the bytes gathered since the last end as one raw job.
  virtual void Concluir() {}
  // Releases the device or connection; never raises.
  virtual void Fechar() {}
  // What the bytes reach, for messages ("serial /dev/ttyS0", "TCP 10.0.0.5:9100", ...).
  virtual QString Descricao() const = 0;
  // With it on, a job ends only when the device shows it took every byte (on a network printer:
  // our side closed after the last byte, then the printer's orderly close or its status reply);
  // a reset or silence is a failure. Devices that cannot tell ignore it.
  virtual void SetConfirmarRecebimento(bool) {}
  // Some bytes of the job under way may have reached the device (false after a refused connect).
  virtual bool TrabalhoIniciado() const { return true; }
};

// How long a network printer may take to confirm a job (tests shorten it).
void DefinirEsperaConfirmacaoRede(int milissegundos);

// "BAUD=9600 HANDSHAKE=DTR/DSR": what a serial port is set to.
struct TParametrosSerial
{
  int baud = 9600;
  bool dtrDsr = false;
};
TParametrosSerial LerParametrosDispositivo(const QString &texto);

// The transport of a port text (see above); EParamError for a form not accepted.
std::unique_ptr<ITransporteImpressora> CriarTransportePorta(const QString &porta, const TParametrosSerial &serial);
// The transport of a CUPS queue; EParamError for a name that is no queue name.
std::unique_ptr<ITransporteImpressora> CriarTransporteFila(const QString &fila);
// A capture file: every send is appended to it.
std::unique_ptr<ITransporteImpressora> CriarTransporteArquivo(const QString &arquivo);

// True for an IP address or dotted host name with an optional port (1-65535).
bool EhEnderecoRede(const QString &texto);
// True for a printable CUPS queue name (no blanks, "/", "#", "\\" or quotes; at most 127 characters).
bool EhNomeFila(const QString &texto);
// The names of the CUPS queues this station can print to (empty when CUPS does not answer).
QStringList ListarFilasCups();

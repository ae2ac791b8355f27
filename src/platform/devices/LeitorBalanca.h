#pragma once
// A weighing scale on a serial line: one request, one answer. The answer is a weight in kilograms
// or one of the condition codes the sale screens know: 0 nothing on the plate, -1 unstable,
// -2 negative, -10 overweight, and -9 for no (or an unreadable) answer within the time-out.
//
// Models are the ordinals of the configuration file. Two answer layouts are known (below); a
// model without a layout answers -9 until its layout is added here.
//   weight in grams: request ENQ (05h); answer STX, five digits of grams, ETX
//   weight with its point: request ENQ (05h); answer STX, "dd.ddd" kilograms, ETX
// In both, five "I" mean unstable, five "N" negative and five "S" overweight.

#include "platform/devices/ModelosDispositivos.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <optional>

namespace balanca {

constexpr double kSemProduto = 0;
constexpr double kInstavel = -1;
constexpr double kNegativo = -2;
constexpr double kSobrePeso = -10;
constexpr double kSemResposta = -9;

// The model's name as the configuration lists it ("balToledo"); empty outside the list.
QString NomeModelo(int modelo);
int QuantidadeModelos();
// Whether the model's answer layout is known.
bool ModeloSuportado(int modelo);

// The reading in an answer of the model, or nothing while the answer is incomplete; an answer
// that is complete but unreadable reads kSemResposta.
std::optional<double> InterpretarResposta(int modelo, const QByteArray &resposta);

struct TParametrosBalanca
{
  int Modelo = balNenhum;
  QString Porta;
  int Baud = 9600;
  int Data = 8;
  TSerialParity Parity = pNone;
  TSerialStop Stop = s1;
  TSerialHandShake HandShake = hsNenhum;
};

class TLeitorBalanca
{
public:
  void Configurar(const TParametrosBalanca &p);
  const TParametrosBalanca &Parametros() const { return fParametros; }
  // Opens the port; raises Exception with the reason when it cannot.
  void Ativar();
  void Desativar();
  bool Ativo() const { return fPorta.isOpen(); }
  // Sends the request and waits up to tempoMs (through the system's wait routine) for the answer.
  double Ler(int tempoMs);

private:
  TParametrosBalanca fParametros;
  QSerialPort fPorta;
};

} // namespace balanca

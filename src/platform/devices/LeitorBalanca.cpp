#include "platform/devices/LeitorBalanca.h"

#include "core/Clock.h"
#include "core/Exceptions.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace balanca {

namespace {

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr int kPassoLeituraMs = 50;

const QStringList &ModelosBalanca()
{
  static const QStringList nomes{
      u"balNenhum"_s, u"balFilizola"_s, u"balToledo"_s, u"balToledo2090"_s, u"balToledo2180"_s, u"balUrano"_s,
      u"balLucasTec"_s, u"balMagna"_s, u"balDigitron"_s, u"balMagellan"_s, u"balUranoPOP"_s, u"balLider"_s,
      u"balRinnert"_s, u"balMuller"_s, u"balSaturno"_s, u"balAFTS"_s, u"balGenerica"_s, u"balLibratek"_s,
      u"balMicheletti"_s, u"balAlfa"_s, u"balToledo9091_8530_8540"_s, u"balWeightechWT1000"_s,
      u"balMarelCG62XL"_s, u"balWeightechWT3000_ABS"_s, u"balToledo2090N"_s, u"balToledoBCS21"_s,
      u"balPrecision"_s, u"balDigitron_UL"_s, u"balLibratekWT3000IR"_s, u"balToledoTi420"_s,
      u"balWeightechWT27R_ETH"_s, u"balCapital"_s, u"balMarte"_s};
  return nomes;
}

enum class Layout { Nenhum, Gramas, ComPonto };

Layout LayoutDoModelo(int modelo)
{
  switch (modelo) {
  case balToledo:
    return Layout::Gramas;
  case balFilizola:
    return Layout::ComPonto;
  default:
    return Layout::Nenhum;
  }
}

std::optional<double> Condicao(const QByteArray &corpo)
{
  if (corpo == "IIIII")
    return kInstavel;
  if (corpo == "NNNNN")
    return kNegativo;
  if (corpo == "SSSSS")
    return kSobrePeso;
  return std::nullopt;
}

bool SoDigitos(const QByteArray &b)
{
  if (b.isEmpty())
    return false;
  for (char c : b)
    if (c < '0' || c > '9')
      return false;
  return true;
}

} // namespace

QString NomeModelo(int modelo)
{
  return modelo >= 0 && modelo < ModelosBalanca().size() ? ModelosBalanca().at(modelo) : QString();
}

int QuantidadeModelos() { return int(ModelosBalanca().size()); }

bool ModeloSuportado(int modelo) { return LayoutDoModelo(modelo) != Layout::Nenhum; }

std::optional<double> InterpretarResposta(int modelo, const QByteArray &resposta)
{
  const qsizetype ini = resposta.indexOf(kStx);
  if (ini < 0)
    return std::nullopt;
  const qsizetype fim = resposta.indexOf(kEtx, ini + 1);
  if (fim < 0)
    return std::nullopt;
  const QByteArray corpo = resposta.mid(ini + 1, fim - ini - 1);
  if (const auto c = Condicao(corpo))
    return c;
  switch (LayoutDoModelo(modelo)) {
  case Layout::Gramas:
    if (corpo.size() == 5 && SoDigitos(corpo))
      return corpo.toInt() / 1000.0;
    break;
  case Layout::ComPonto:
    if (corpo.size() == 6 && corpo.at(2) == '.' && SoDigitos(corpo.left(2)) && SoDigitos(corpo.mid(3)))
      return corpo.toDouble();
    break;
  case Layout::Nenhum:
    break;
  }
  return kSemResposta;
}

void TLeitorBalanca::Configurar(const TParametrosBalanca &p)
{
  Desativar();
  fParametros = p;
}

void TLeitorBalanca::Ativar()
{
  Desativar();
  fPorta.setPortName(fParametros.Porta);
  if (!fPorta.open(QIODevice::ReadWrite))
    throw Exception(u"Não foi possível abrir a porta da balança "_s + fParametros.Porta + u": "_s
                    + fPorta.errorString());
  fPorta.setBaudRate(fParametros.Baud > 0 ? fParametros.Baud : 9600);
  fPorta.setDataBits(fParametros.Data == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
  switch (fParametros.Parity) {
  case pOdd: fPorta.setParity(QSerialPort::OddParity); break;
  case pEven: fPorta.setParity(QSerialPort::EvenParity); break;
  case pMark: fPorta.setParity(QSerialPort::MarkParity); break;
  case pSpace: fPorta.setParity(QSerialPort::SpaceParity); break;
  case pNone: fPorta.setParity(QSerialPort::NoParity); break;
  }
  fPorta.setStopBits(fParametros.Stop == s2 ? QSerialPort::TwoStop
                     : fParametros.Stop == s1eMeio ? QSerialPort::OneAndHalfStop
                                                   : QSerialPort::OneStop);
  fPorta.setFlowControl(fParametros.HandShake == hsXON_XOFF ? QSerialPort::SoftwareControl
                        : fParametros.HandShake == hsRTS_CTS ? QSerialPort::HardwareControl
                                                             : QSerialPort::NoFlowControl);
  // A pseudo-terminal has no modem lines and refuses this harmlessly.
  if (fParametros.HandShake == hsDTR_DSR)
    fPorta.setDataTerminalReady(true);
}

void TLeitorBalanca::Desativar()
{
  if (fPorta.isOpen())
    fPorta.close();
}

double TLeitorBalanca::Ler(int tempoMs)
{
  if (!fPorta.isOpen() || !ModeloSuportado(fParametros.Modelo))
    return kSemResposta;
  fPorta.readAll(); // an answer to an earlier request that came late
  fPorta.write(QByteArray(1, kEnq));
  fPorta.flush();
  QByteArray resposta;
  for (int passado = 0; passado <= tempoMs; passado += kPassoLeituraMs) {
    vz::Wait(kPassoLeituraMs);
    if (fPorta.bytesAvailable() > 0 || fPorta.waitForReadyRead(0))
      resposta += fPorta.readAll();
    if (const auto r = InterpretarResposta(fParametros.Modelo, resposta))
      return *r;
  }
  return kSemResposta;
}

} // namespace balanca

#include "printing/MiniImpressora.h"

#include "platform/devices/TransporteImpressora.h"

QString EnvolverTag(const QString &texto, const char16_t *abre, const char16_t *fecha)
{
  return QString::fromUtf16(abre) + texto + QString::fromUtf16(fecha);
}

using namespace Qt::StringLiterals;

QStringList AMiniImpressora::GetModeloImpressoras()
{
  return {u"[3] Nenhuma"_s, u"[0] Daruma DLL"_s, u"[1] Bematech POS"_s, u"[2] Spooler"_s, u"[4] Epson POS"_s,
          u"[5] Daruma POS"_s, u"[6] Elgin Spooler"_s, u"[7] Elgin POS"_s, u"[8] Tanca POS"_s};
}

QStringList AMiniImpressora::GetPortas(bool Serial)
{
  QStringList portas;
  for (int i = 1; i <= 10; ++i)
    portas << u"COM"_s + QString::number(i);
  if (!Serial)
    portas << u"USB"_s << u"LPT1"_s << u"LPT2"_s << u"LPT3"_s;
  return portas;
}

QStringList AMiniImpressora::GetBaud()
{
  return {u"110"_s,  u"300"_s,   u"600"_s,   u"1200"_s,  u"2400"_s,   u"4800"_s,   u"9600"_s,
          u"14400"_s, u"19200"_s, u"38400"_s, u"56000"_s, u"57600"_s, u"115200"_s, u"230400"_s};
}

QStringList AMiniImpressora::GetData() { return {u"5"_s, u"6"_s, u"7"_s, u"8"_s}; }

std::optional<QStringList> AMiniImpressora::GetImpressoras(int Modelo)
{
  if (Modelo >= 9)
    return std::nullopt;
  if (Modelo == impSpooler || Modelo == impElginSpooler)
    return ListarFilasCups();
  return QStringList();
}

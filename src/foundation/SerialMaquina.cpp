#include "foundation/SerialMaquina.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>

namespace {

// Removes control characters and blanks at both ends, as the serials come padded.
QString Aparar(const QString &texto)
{
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
    ++inicio;
  while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
    --fim;
  return texto.mid(inicio, fim - inicio);
}

QString LerTexto(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll());
}

// Fixed disks backed by a device: loop, RAM, device-mapper and other virtual block devices live
// under /sys/devices/virtual; removable media do not identify the machine.
QStringList DiscosFisicos()
{
  const QDir blocos(QStringLiteral("/sys/block"));
  QStringList discos;
  const QStringList nomes = blocos.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  for (const QString &nome : nomes) {
    const QString base = blocos.filePath(nome);
    if (QFileInfo(base).canonicalFilePath().startsWith(QLatin1String("/sys/devices/virtual/")))
      continue;
    if (Aparar(LerTexto(base + QStringLiteral("/removable"))) == QLatin1String("1"))
      continue;
    discos << nome;
  }
  return discos;
}

QString SerialDoUdev(const QString &disco)
{
  const QString dev = Aparar(LerTexto(QStringLiteral("/sys/block/") + disco + QStringLiteral("/dev")));
  if (dev.isEmpty())
    return {};
  const QStringList linhas =
      LerTexto(QStringLiteral("/run/udev/data/b") + dev).split(u'\n', Qt::SkipEmptyParts);
  for (const QLatin1String chave : {QLatin1String("E:ID_SERIAL_SHORT="), QLatin1String("E:ID_SERIAL=")}) {
    for (const QString &linha : linhas) {
      if (linha.startsWith(chave))
        return linha.mid(chave.size());
    }
  }
  return {};
}

QString SerialDoDisco()
{
  const QString serial = THDDSerial().GetSerialDisco();
  if (!serial.isEmpty())
    return serial;
  return LerTexto(QStringLiteral("/etc/machine-id"));
}

std::function<QString()> &Fonte()
{
  static std::function<QString()> fonte = SerialDoDisco;
  return fonte;
}

QString &Cache()
{
  static QString cache;
  return cache;
}

} // namespace

THDDSerial::THDDSerial(QObject *parent) : QObject(parent) {}

QString THDDSerial::GetSerialDisco() const
{
  const QStringList discos = DiscosFisicos();
  if (FDriver < 0 || FDriver >= discos.size())
    return {};
  const QString disco = discos.at(FDriver);
  const QString base = QStringLiteral("/sys/block/") + disco;
  const QStringList arquivos{QString(base + QStringLiteral("/device/serial")),
                             QString(base + QStringLiteral("/serial"))};
  for (const QString &arquivo : arquivos) {
    const QString serial = Aparar(LerTexto(arquivo));
    if (!serial.isEmpty())
      return serial;
  }
  return Aparar(SerialDoUdev(disco));
}

QString THDDSerial::GetArquiteturaSO() const
{
  return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("64-bit")
                                                                          : QStringLiteral("32-bit");
}

QString THDDSerial::GetNomeWindows() const { return QSysInfo::prettyProductName(); }

QString GetSerialMaquina()
{
  if (!Cache().isEmpty())
    return Cache();
  QString serial = Aparar(Fonte() ? Fonte()() : QString());
  // Only the letters a to z, as the identity was always written.
  for (QChar &c : serial) {
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - u'a' + u'A');
  }
  serial.remove(u' ');
  Cache() = serial;
  return serial;
}

void SetFonteSerialMaquina(std::function<QString()> fonte)
{
  Fonte() = fonte ? std::move(fonte) : std::function<QString()>(SerialDoDisco);
  Cache().clear();
}

#pragma once
// The machine's identity: the serial number of its first physical disk.
#include <QObject>
#include <QString>
#include <functional>

// Disk serial number and operating-system facts, read from sysfs, the udev database and
// /etc/os-release.
class THDDSerial : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int Driver READ Driver WRITE SetDriver)
public:
  explicit THDDSerial(QObject *parent = nullptr);

  // The physical disk: 0 is the first of the machine's fixed disks in name order.
  int Driver() const { return FDriver; }
  void SetDriver(int driver) { FDriver = driver; }

  // The disk's serial number, trimmed; empty when the disk or its serial cannot be found.
  QString GetSerialDisco() const;
  // "64-bit" or "32-bit".
  QString GetArquiteturaSO() const;
  // The operating system's name as it presents itself ("Debian GNU/Linux 12 (bookworm)").
  QString GetNomeWindows() const;

private:
  int FDriver = 0;
};

// The machine serial: the first disk's serial (the machine id when no disk tells its serial),
// trimmed, letters a to z upper-cased and every space removed. Read once per process; an empty
// result is not kept, so the next call asks again.
QString GetSerialMaquina();

// Tests: replaces where the raw serial comes from (null puts back the disk) and empties the cache.
void SetFonteSerialMaquina(std::function<QString()> fonte);

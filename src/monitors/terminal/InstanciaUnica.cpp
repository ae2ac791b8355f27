#include "monitors/terminal/InstanciaUnica.h"

#include <QDir>
#include <QStandardPaths>

QString ArquivoInstanciaMonitor()
{
  QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (pasta.isEmpty())
    pasta = QDir::tempPath();
  return QDir(pasta).filePath(QStringLiteral("TfrmVordaMonitor.lock"));
}

std::unique_ptr<QLockFile> TravarInstanciaMonitor()
{
  auto trava = std::make_unique<QLockFile>(ArquivoInstanciaMonitor());
  trava->setStaleLockTime(0);
  if (!trava->tryLock(0))
    return nullptr;
  return trava;
}

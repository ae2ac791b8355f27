#include "core/Pastas.h"

#include <QCoreApplication>
#include <QDir>

QString PastaPrograma()
{
  QString dir = qEnvironmentVariable("VZ_HOME");
  if (dir.isEmpty())
    dir = QCoreApplication::applicationDirPath();
  dir = QDir::cleanPath(QDir(dir).absolutePath());
  return dir.endsWith(u'/') ? dir : dir + u'/';
}

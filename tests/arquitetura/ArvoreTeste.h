#pragma once
// Writing the small source trees the checks are tried on.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace arvore {

inline bool Escrever(const QString &caminho, const QByteArray &texto)
{
  if (!QDir().mkpath(QFileInfo(caminho).path()))
    return false;
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

} // namespace arvore

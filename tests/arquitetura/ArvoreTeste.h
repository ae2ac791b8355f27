#pragma once
// Reading the source trees the checks look at, and writing the small ones they are tried on.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace arvore {

// The text of a file read as UTF-8; empty when it cannot be read.
inline QString Ler(const QString &caminho)
{
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The files under pasta matching the name filters, at any depth, in path order.
inline QStringList Arquivos(const QString &pasta, const QStringList &filtros)
{
  QStringList arquivos;
  QDirIterator it(pasta, filtros, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    arquivos << it.next();
  arquivos.sort();
  return arquivos;
}

inline bool Escrever(const QString &caminho, const QByteArray &texto)
{
  if (!QDir().mkpath(QFileInfo(caminho).path()))
    return false;
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

} // namespace arvore

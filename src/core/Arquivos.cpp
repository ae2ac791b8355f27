#include "core/Arquivos.h"

#include "core/Exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString MD5Arquivo(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!md5.addData(&f))
    throw EFileError(QStringLiteral("Stream read error: %1").arg(f.errorString()));
  return QString::fromLatin1(md5.result().toHex().toUpper());
}

void ListarArquivos(const QString &pasta, const QString &extensao, QStringList &lista)
{
  const QString filtro =
      extensao == QLatin1String("*") ? QStringLiteral("*") : QString(QStringLiteral("*.") + extensao);
  const QDir dir(pasta);
  lista << dir.entryList({filtro}, QDir::Files | QDir::Hidden, QDir::Name);
}

QString BuscarArquivo(const QString &pasta, const QString &nome, bool recursivo)
{
  QString base = pasta;
  if (!base.endsWith(u'/'))
    base += u'/';
  const QDir dir(base);
  const QFileInfoList entradas =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo &entrada : entradas) {
    if (entrada.isDir()) {
      if (recursivo && !entrada.isSymLink()) {
        const QString achado = BuscarArquivo(QString(base + entrada.fileName()), nome, true);
        if (!achado.isEmpty())
          return achado;
      }
    } else if (entrada.fileName() == nome) {
      return base + entrada.fileName();
    }
  }
  return {};
}

#include "monitors/terminal/LogPedidos.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"

#include <QDir>
#include <QFile>

QString TLogPedidos::Arquivo(const QDate &dia)
{
  return PastaLog() + QStringLiteral("Term ") + dia.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt");
}

QString TLogPedidos::GravarLog(const QString &texto)
{
  const QDateTime agora = vz::Now();
  const QString linha = agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + texto;
  if (!QDir().mkpath(PastaLog()))
    throw EFileError(QStringLiteral("Não foi possível criar a pasta ") + PastaLog());
  QFile f(Arquivo(agora.date()));
  const QByteArray bytes = QString(linha + QStringLiteral("\r\n")).toUtf8();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || f.write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + f.fileName() + QStringLiteral(": ") +
                     f.errorString());
  return linha;
}

QString TLogPedidos::CarregarLog()
{
  QFile f(Arquivo(vz::Today()));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QString texto = QString::fromUtf8(f.readAll());
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (texto.endsWith(u'\n'))
    texto.chop(1);
  return texto;
}

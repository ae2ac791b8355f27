#include "core/LogErro.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

QString TituloAplicacao() { return QCoreApplication::applicationName(); }

QString PastaLog() { return PastaPrograma() + QStringLiteral("Log/"); }

void GravarLogErro(const QString &mensagem, bool exibir)
{
  const QDateTime agora = vz::Now();
  const QString pasta = PastaLog();
  const QString arquivo = pasta + QStringLiteral("Erros") + TituloAplicacao() + u' ' +
                          agora.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt");
  // One unbuffered append of one whole line (a single write on a file opened with O_APPEND):
  // two programs writing at the same moment both keep their line, which a rewrite of the file
  // would not guarantee.
  bool gravou = false;
  if (QDir().mkpath(pasta)) {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
      const QByteArray linha = QString(agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") +
                                       mensagem + QStringLiteral("\r\n"))
                                   .toUtf8();
      gravou = f.write(linha) == linha.size();
      f.close();
    }
  }
  if (exibir) {
    QString texto = mensagem;
    texto.replace(QStringLiteral(": "), QStringLiteral(": \n"));
    // Already in the log: the silent default must not write it again. A line that could not be
    // written goes through Mensagem, which the silent default still prints.
    if (gravou)
      MensagemDoLog(texto, QString(), MB_ICONWARNING);
    else
      Mensagem(texto, QString(), MB_ICONWARNING);
  }
  if (!gravou)
    throw EFileError(QStringLiteral("Não foi possível gravar o log de erros em ") + arquivo);
}

QString SalvarLog(const QString &nomeArquivo, const QStringList &linhas)
{
  const QString arquivo = PastaLog() + nomeArquivo;
  try {
    if (!QDir().mkpath(PastaLog()))
      return arquivo;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
      return arquivo;
    QByteArray dados;
    for (const QString &linha : linhas)
      dados += QString(linha + QStringLiteral("\r\n")).toUtf8();
    f.write(dados);
    f.commit();
  } catch (...) {
  }
  return arquivo;
}

#include "foundation/LogErro.h"

#include "foundation/Clock.h"
#include "foundation/Dialogos.h"
#include "foundation/Exceptions.h"
#include "foundation/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString TituloAplicacao() { return QCoreApplication::applicationName(); }

void GravarLogErro(const QString &mensagem, bool exibir)
{
  const QDateTime agora = vz::Now();
  const QString pasta = PastaPrograma() + QStringLiteral("Log");
  const QString arquivo = pasta + QStringLiteral("/Erros") + TituloAplicacao() + u' ' +
                          agora.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt");
  // One append of one whole line: two programs writing at the same moment keep both lines.
  bool gravou = false;
  if (QDir().mkpath(pasta)) {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
      const QByteArray linha = (agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + mensagem +
                                QStringLiteral("\r\n")).toUtf8();
      gravou = f.write(linha) == linha.size();
      f.close();
    }
  }
  if (exibir) {
    QString texto = mensagem;
    texto.replace(QStringLiteral(": "), QStringLiteral(": \n"));
    Mensagem(texto, QString(), MB_ICONWARNING);
  }
  if (!gravou)
    throw EFileError(QStringLiteral("Não foi possível gravar o log de erros em ") + arquivo);
}

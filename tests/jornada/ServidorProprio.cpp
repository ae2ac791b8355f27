#include "ServidorProprio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

TServidorProprio::TServidorProprio(const QString &nome) : fPasta(QDir(QStringLiteral(VZ_PASTA_BUILD)).filePath(nome)) {}

TServidorProprio::~TServidorProprio()
{
  if (Rodando())
    Parar();
}

bool TServidorProprio::Script(const QString &comando, QString *saida)
{
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(QStringLiteral(VZ_MARIADB_PRIVADO), {comando, fPasta});
  // A first start builds the system tables: slow on a loaded machine, but it ends.
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    fErro = QStringLiteral("mariadb-private %1: no answer").arg(comando);
    return false;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    fErro = QStringLiteral("mariadb-private %1: %2").arg(comando, QString::fromLocal8Bit(p.readAllStandardError()));
    QFile log(fPasta + QStringLiteral("/error.log"));
    if (log.open(QIODevice::ReadOnly))
      fErro += QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
  }
  if (saida)
    *saida = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return true;
}

bool TServidorProprio::Subir()
{
  QString saida;
  if (!Script(QStringLiteral("start"), &saida))
    return false;
  const QStringList partes = saida.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool ok = false;
  const int porta = partes.size() == 3 ? partes[0].toInt(&ok) : 0;
  if (!ok || porta <= 0) {
    fErro = QStringLiteral("mariadb-private start: unexpected answer \"%1\"").arg(saida);
    return false;
  }
  fPorta = porta;
  fRodando = true;
  fUsuario = partes[1];
  fSenha = partes[2];
  return true;
}

bool TServidorProprio::Iniciar()
{
  Apagar();
  return Subir();
}

bool TServidorProprio::Reiniciar()
{
  const int porta = fPorta;
  if (!Parar() || !Subir())
    return false;
  if (fPorta != porta) {
    fErro = QStringLiteral("the server came back on port %1 instead of %2").arg(fPorta).arg(porta);
    return false;
  }
  return true;
}

bool TServidorProprio::Parar()
{
  fRodando = false;
  return Script(QStringLiteral("stop"), nullptr);
}

void TServidorProprio::Apagar()
{
  if (QDir(fPasta).exists()) {
    Parar();
    QDir(fPasta).removeRecursively();
  }
}

TParametrosConexao TServidorProprio::Parametros(const QString &banco) const
{
  TParametrosConexao p;
  p.Host = QStringLiteral("127.0.0.1");
  p.Porta = fPorta;
  p.Usuario = fUsuario;
  p.Senha = fSenha;
  p.Banco = banco;
  return p;
}

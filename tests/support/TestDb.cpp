#include "support/TestDb.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "support/VzTest.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace vztest {

TestDb::~TestDb()
{
  if (fConexao.isValid())
    FecharConexao(fConexao);
}

bool TestDb::Disponivel() { return !qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT"); }

QString TestDb::NomeDoBanco() { return QStringLiteral("vzt_") + CurrentClass().toLower(); }

TParametrosConexao TestDb::Parametros(const QString &banco)
{
  TParametrosConexao p;
  p.Host = qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
  p.Porta = qEnvironmentVariableIntValue("VZ_TEST_DB_PORT");
  p.Usuario = qEnvironmentVariable("VZ_TEST_DB_USER");
  p.Senha = qEnvironmentVariable("VZ_TEST_DB_PASSWORD");
  p.Banco = banco;
  return p;
}

void TestDb::EscreverConexaoPadrao(TIniFile &ini, const QString &banco, int porta)
{
  TParametrosConexao p = Parametros(banco);
  p.Porta = porta;
  EscreverConexaoPadrao(ini, p);
}

void TestDb::EscreverConexaoPadrao(TIniFile &ini, const TParametrosConexao &p)
{
  ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("Database"), p.Banco);
  ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("HostName"), p.Host);
  ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("User"), p.Usuario);
  ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("Password"), p.Senha);
  ini.WriteString(QStringLiteral("ConexaoPadrao"), QStringLiteral("Port"), QString::number(p.Porta));
}

void TestDb::ExecAdmin(const QString &sql)
{
  // A database a test drops may hold a file a cut statement left behind (see Apagar).
  static const QRegularExpression drop(QStringLiteral(R"(^\s*DROP\s+DATABASE\s+(IF\s+EXISTS\s+)?`([^`]+)`)"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = drop.match(sql);
  for (int tentativa = 1;; ++tentativa) {
    QSqlDatabase db = AbrirConexao(Parametros(QString()));
    QString erro;
    {
      QSqlQuery q(db);
      if (!q.exec(sql))
        erro = q.lastError().text();
    }
    FecharConexao(db);
    if (erro.isEmpty())
      return;
    if (!m.hasMatch() || tentativa == 20 || !erro.contains(QStringLiteral("errno: 39")))
      throw EDatabaseError(erro);
    RemoverSobrasDoServidor(m.captured(2));
    QThread::msleep(250);
  }
}

void TestDb::RemoverSobrasDoServidor(const QString &banco)
{
  // A trigger statement cut by a killed connection leaves the server's backup of the trigger file
  // behind for good, and the drop is refused for ever. The private test server keeps its data
  // folder beside its socket, so the stray file can be taken away here.
  const QString soquete = qEnvironmentVariable("VZ_TEST_DB_SOCKET");
  if (soquete.isEmpty())
    return;
  QDir pasta(QFileInfo(soquete).absolutePath() + QStringLiteral("/data/") + banco);
  for (const QString &sobra : pasta.entryList({QStringLiteral("*.TRG-")}, QDir::Files))
    pasta.remove(sobra);
}

void TestDb::Apagar()
{
  if (fConexao.isValid())
    FecharConexao(fConexao);
  if (fNome.isEmpty())
    fNome = NomeDoBanco();
  // A connection killed in the middle of an ALTER leaves the server cleaning up its temporary
  // table a moment later; until then the database folder is not empty and the drop is refused.
  for (int tentativa = 1;; ++tentativa) {
    try {
      ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fNome + u'`');
      return;
    } catch (const EDatabaseError &e) {
      if (tentativa == 20 || !QString::fromUtf8(e.what()).contains(QStringLiteral("errno: 39")))
        throw;
      RemoverSobrasDoServidor(fNome);
      QThread::msleep(250);
    }
  }
}

void TestDb::Criar()
{
  Apagar();
  ExecAdmin(QStringLiteral("CREATE DATABASE `") + fNome + QStringLiteral("` DEFAULT CHARACTER SET utf8"));
  fConexao = AbrirConexao(Parametros(fNome));
}

} // namespace vztest

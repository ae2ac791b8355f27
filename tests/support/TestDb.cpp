#include "support/TestDb.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "platform/db/Transacao.h"
#include "support/ApoioDados.h"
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
  // A database a test drops may hold a file a cut trigger statement left behind: the drop is then
  // refused ("Directory not empty", errno 39) until the file is taken away. The name is matched
  // quoted or bare, as tests write it either way.
  static const QRegularExpression drop(
      QStringLiteral(R"(^\s*DROP\s+(?:DATABASE|SCHEMA)\s+(?:IF\s+EXISTS\s+)?(?:`((?:[^`]|``)+)`|([0-9A-Za-z_$]+))\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = drop.match(sql);
  const QString banco = !m.hasMatch()             ? QString()
                        : m.capturedLength(1) > 0 ? m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`"))
                                                  : m.captured(2);
  for (int tentativa = 1;; ++tentativa) {
    QSqlDatabase db = AbrirConexao(Parametros(QString()));
    QString erro;
    QString pastaDados;
    {
      QSqlQuery q(db);
      if (!q.exec(sql)) {
        erro = q.lastError().text();
        if (!banco.isEmpty() && q.exec(QStringLiteral("SELECT @@datadir")) && q.next())
          pastaDados = q.value(0).toString();
      }
    }
    FecharConexao(db);
    if (erro.isEmpty())
      return;
    // A connection killed in the middle of an ALTER leaves the server cleaning up its temporary
    // table a moment later; until then the folder is not empty either, hence the few retries.
    if (banco.isEmpty() || tentativa == 20 || !erro.contains(QStringLiteral("errno: 39")))
      throw EDatabaseError(erro);
    RemoverSobras(pastaDados, banco);
    QThread::msleep(250);
  }
}

void TestDb::RemoverSobras(const QString &pastaDados, const QString &banco)
{
  // A trigger statement cut by a killed connection leaves the server's backup (".TRG-", ".TRN-")
  // or its half-written new file (".TRG~", ".TRN~") behind for good: the server drops only the
  // files it knows. The test server is a private one on this machine, so its data folder is ours
  // to tidy; the name must be a plain folder inside it.
  if (pastaDados.isEmpty() || banco.isEmpty() || banco.contains(u'/') || banco.startsWith(u'.'))
    return;
  QDir pasta(QDir(pastaDados).absoluteFilePath(banco));
  if (!pasta.exists())
    return;
  const QStringList sobras{QStringLiteral("*.TRG-"), QStringLiteral("*.TRN-"), QStringLiteral("*.TRG~"),
                           QStringLiteral("*.TRN~")};
  for (const QString &sobra : pasta.entryList(sobras, QDir::Files | QDir::Hidden))
    pasta.remove(sobra);
}

void TestDb::Apagar()
{
  if (fConexao.isValid())
    FecharConexao(fConexao);
  if (fNome.isEmpty())
    fNome = NomeDoBanco();
  ExecAdmin(QStringLiteral("DROP DATABASE IF EXISTS `") + fNome + u'`');
}

void TestDb::Criar()
{
  Apagar();
  ExecAdmin(QStringLiteral("CREATE DATABASE `") + fNome + QStringLiteral("` DEFAULT CHARACTER SET utf8"));
  fConexao = AbrirConexao(Parametros(fNome));
}

} // namespace vztest

void EncerrarLeituraPendenteDe(const QSqlDatabase &conexao) { TSessoes::GetInstance().EncerrarLeituraPendente(conexao); }

// Times a fresh schema build, a no-op rebuild, and the program's start-up on an up-to-date schema
// up to its main window (offscreen), on a test server. Each prints its figure, its floor and the
// ratio: the floor is the status-text pauses it shows (100 ms each with --pausa, none without)
// and, for the start-up, the splash animation played once. The start-up leaves out the time the
// company-choice window stays open by itself. The fresh build is also set beside loading its own
// dump (tables, keys, routines and triggers) into an empty database with the server's client:
// medians of three rounds, goal at most twice the load.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them);
//   --pausa keeps the 100 ms status-text pause (default: zero, as in the suite) and registers a
//   status receiver, so the schema build's pauses count too; an optional number: start-up rounds (5).
#include "ApoioBench.h"
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/LabelStatus.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"
#include "shell/screens/Programa.h"
#include "shell/screens/UfrmAbertura.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMovie>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

int gTextos = 0;

QSqlDatabase Conexao(const QString &banco)
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_") + banco);
  db.setHostName(qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1")));
  db.setPort(qEnvironmentVariableIntValue("VZ_TEST_DB_PORT"));
  db.setUserName(qEnvironmentVariable("VZ_TEST_DB_USER"));
  db.setPassword(qEnvironmentVariable("VZ_TEST_DB_PASSWORD"));
  db.setDatabaseName(banco);
  return db;
}

void Fechar(QSqlDatabase &db)
{
  const QString nome = db.connectionName();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(nome);
}

// The server's count of statements, all sessions.
qint64 Perguntas()
{
  QSqlDatabase db = Conexao(QStringLiteral("information_schema"));
  qint64 n = 0;
  if (db.open()) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'")) && q.next())
      n = q.value(1).toLongLong();
  }
  Fechar(db);
  return n;
}

double Cpu()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The splash animation until its last frame shows, once: the start waits for it.
double Animacao()
{
  QMovie filme(QStringLiteral(":/Abertura"));
  double s = 0;
  for (int i = 0; i + 1 < filme.frameCount(); ++i) {
    filme.jumpToFrame(i);
    s += filme.nextFrameDelay() / 1000.0;
  }
  return s;
}

void Linha(const char *rotulo, double s, int comandos, int textos, double animacao = 0)
{
  const double piso = textos * 0.1 * vz::WaitScale() + animacao;
  std::printf("%-16s %8.3f s  %6d statements  %3d status texts; floor %.3f s; ratio %.2f\n", rotulo, s,
              comandos, textos, piso, piso > 0 ? s / piso : 0.0);
}

// The program's output, or an error when it fails.
QByteArray Rodar(const QString &programa, const QStringList &argumentos, const QByteArray &entrada = QByteArray())
{
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForStarted())
    throw Exception(programa + QStringLiteral(": não iniciou"));
  p.write(entrada);
  p.closeWriteChannel();
  QByteArray saida;
  while (p.state() != QProcess::NotRunning) {
    p.waitForReadyRead(-1);
    saida += p.readAllStandardOutput();
  }
  saida += p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw Exception(programa + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()));
  return saida;
}

QStringList ArgumentosServidor()
{
  return {QStringLiteral("--protocol=TCP"),
          QStringLiteral("--host=") + qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1")),
          QStringLiteral("--port=") + qEnvironmentVariable("VZ_TEST_DB_PORT"),
          QStringLiteral("--user=") + qEnvironmentVariable("VZ_TEST_DB_USER"),
          QStringLiteral("--password=") + qEnvironmentVariable("VZ_TEST_DB_PASSWORD")};
}

void Recriar(const QString &banco)
{
  QSqlDatabase admin = Conexao(QString());
  if (!admin.open())
    throw EDatabaseError(QStringLiteral("no server"));
  QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
  Fechar(admin);
}

double ConstruirTempo(const QString &banco)
{
  QSqlDatabase app = Conexao(banco);
  if (app.open())
    AplicarSessao(app, false);
  QElapsedTimer relogio;
  relogio.start();
  {
    TDefVRZM def(app, false);
    def.CriarBD();
  }
  const double s = relogio.nsecsElapsed() / 1e9;
  Fechar(app);
  return s;
}

// Fresh builds against loading the dump a fresh build leaves, three rounds each.
void ConstruirContraDump(const QString &banco)
{
  std::vector<double> construcao, carga;
  for (int r = 0; r < 3; ++r) {
    Recriar(banco);
    construcao.push_back(ConstruirTempo(banco));
    const QByteArray dump = Rodar(QStringLiteral("mariadb-dump"), ArgumentosServidor() + QStringList{
                                                                      QStringLiteral("--routines"),
                                                                      QStringLiteral("--triggers"), banco});
    Recriar(banco);
    QSqlDatabase admin = Conexao(QString());
    if (!admin.open())
      throw EDatabaseError(QStringLiteral("no server"));
    QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + banco +
                          QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    Fechar(admin);
    QElapsedTimer relogio;
    relogio.start();
    Rodar(QStringLiteral("mariadb"), ArgumentosServidor() + QStringList{banco}, dump);
    carga.push_back(relogio.nsecsElapsed() / 1e9);
  }
  const double c = bench::Mediana(construcao), d = bench::Mediana(carga);
  std::printf("%-16s %8.3f s  its dump loaded %.3f s (floor); ratio %.2f (goal <= 2)\n", "fresh vs dump", c, d,
              d > 0 ? c / d : 0.0);
  Recriar(banco);
}

void Construir(const QString &banco, const char *rotulo)
{
  QSqlDatabase app = Conexao(banco);
  if (app.open())
    AplicarSessao(app, false);
  gTextos = 0;
  QElapsedTimer relogio;
  relogio.start();
  int comandos = 0;
  {
    TDefVRZM def(app, false);
    def.CriarBD();
    comandos = def.QuantidadeComandos();
  }
  Linha(rotulo, relogio.nsecsElapsed() / 1e9, comandos, gTextos);
  Fechar(app);
}

// How long the company-choice window stood open (it closes by itself on its own timer), and the
// status texts the splash showed after its first.
class TJanelaEmpresa : public QObject
{
public:
  qint64 aberta = 0;
  int textos = 0;

protected:
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (auto *splash = qobject_cast<TfrmAbertura *>(o); splash && e->type() == QEvent::Show) {
      textos = -1;
      connect(splash, &TfrmAbertura::TextoMudou, this, [this] { ++textos; });
    }
    if (o->isWidgetType() && o->objectName() == QStringLiteral("frmSelecaoEmpresa")) {
      if (e->type() == QEvent::Show)
        fRelogio.start();
      else if (e->type() == QEvent::Hide && fRelogio.isValid()) {
        aberta += fRelogio.nsecsElapsed();
        fRelogio.invalidate();
      }
    }
    return false;
  }

private:
  QElapsedTimer fRelogio;
};

void Partida(const QString &banco, int rodadas)
{
  TIniFile ini(ArquivoInstalacao());
  const QString secao = QStringLiteral("ConexaoPadrao");
  ini.WriteString(secao, QStringLiteral("Database"), banco);
  ini.WriteString(secao, QStringLiteral("HostName"), qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1")));
  ini.WriteString(secao, QStringLiteral("User"), qEnvironmentVariable("VZ_TEST_DB_USER"));
  ini.WriteString(secao, QStringLiteral("Password"), qEnvironmentVariable("VZ_TEST_DB_PASSWORD"));
  ini.WriteString(secao, QStringLiteral("Port"), qEnvironmentVariable("VZ_TEST_DB_PORT"));
  ini.Gravar();
  TJanelaEmpresa janela;
  qApp->installEventFilter(&janela);
  std::vector<double> parede, cpu, comandos;
  int textos = 0;
  // The first start records the program version; the others find the schema up to date.
  for (int r = 0; r <= rodadas; ++r) {
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    TControleCaixa::ResetInstanceForTests();
    const qint64 antes = Perguntas();
    janela.aberta = 0;
    const double cpu0 = Cpu();
    QElapsedTimer relogio;
    relogio.start();
    {
      TDM1 dm;
      // The splash registers its own label: its texts are counted as they change.
      auto principal = IniciarPrograma(dm);
      if (!principal)
        throw Exception(QStringLiteral("a partida não chegou à janela principal"));
      const qint64 s = relogio.nsecsElapsed() - janela.aberta;
      const double c = Cpu() - cpu0;
      if (r > 0) {
        parede.push_back(s / 1e9);
        cpu.push_back(c);
        comandos.push_back(double(Perguntas() - antes - 1));
      }
    }
    textos = janela.textos;
  }
  qApp->removeEventFilter(&janela);
  const double animacao = Animacao();
  Linha("start-up", bench::Mediana(parede), int(bench::Mediana(comandos)), textos, animacao);
  std::printf("%-16s floor: the status pauses and %.3f s of splash animation\n", "", animacao);
  std::printf("%-16s %8.3f s CPU (goal: 1 s to the main window)\n", "", bench::Mediana(cpu));
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  const bool pausa = app.arguments().contains(QStringLiteral("--pausa"));
  int rodadas = 5;
  for (const QString &a : app.arguments().mid(1))
    if (a.toInt() > 0)
      rodadas = a.toInt();
  vz::SetWaitScale(pausa ? 1.0 : 0.0);
  if (pausa)
    SetLabelStatus([](const QString &) { ++gTextos; });
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_schema");
  try {
    {
      QSqlDatabase admin = Conexao(QString());
      if (!admin.open())
        throw EDatabaseError(QStringLiteral("no server"));
      QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
      Fechar(admin);
    }
    if (!pausa)
      ConstruirContraDump(banco);
    Construir(banco, "fresh build");
    Construir(banco, "no-op rebuild");
    Partida(banco, rodadas);
    // The start-up keeps the program's singletons (window registry, access control) to the end of the
    // process, bound to objects this benchmark has already freed: leave without running them down.
    std::fflush(stdout);
    std::_Exit(0);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
  return 0;
}

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray LerArquivo(const QString &caminho)
{
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QDateTime kMomento(QDate(2021, 12, 1), QTime(14, 5, 9));
constexpr int kLinhasPorProcesso = 300;

} // namespace

class TestLogErro : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  DialogosRoteiro *fOp = nullptr;
  QString fTituloOriginal;

  QString Arquivo(const QString &titulo, const QString &data) const
  {
    return fHome.path() + QStringLiteral("/Log/Erros") + titulo + u' ' + data + QStringLiteral(".txt");
  }

private slots:
  void initTestCase()
  {
    QVERIFY(fHome.isValid());
    fTituloOriginal = QCoreApplication::applicationName();
  }
  void init()
  {
    qputenv("VZ_HOME", fHome.path().toLocal8Bit());
    QDir(fHome.path() + QStringLiteral("/Log")).removeRecursively();
    fOp = &DialogosRoteiro::Instalar();
    QCoreApplication::setApplicationName(QStringLiteral("Vorda ZELM"));
    vz::SetFixedNow(kMomento);
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    fOp = nullptr;
    QCoreApplication::setApplicationName(fTituloOriginal);
    vz::ClearFixedNow();
    qunsetenv("VZ_HOME");
  }

  void linhaENomeDoArquivo()
  {
    GravarLogErro(QStringLiteral("TfrmX.BtnOkClick: Access violation"), true);
    QCOMPARE(LerArquivo(Arquivo(QStringLiteral("Vorda ZELM"), QStringLiteral("2021_12_01"))),
             QByteArray("14:05:09  TfrmX.BtnOkClick: Access violation\r\n"));
    const auto vistas = fOp->Chamadas("Mensagem");
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(vistas[0].texto, QStringLiteral("TfrmX.BtnOkClick: \nAccess violation"));
    QCOMPARE(vistas[0].titulo, QString());
    QCOMPARE(vistas[0].estilo, int(MB_ICONWARNING));
  }

  void segundaEntradaENovoDia()
  {
    GravarLogErro(QStringLiteral("primeira ação"), false);
    vz::SetFixedNow(QDateTime(QDate(2021, 12, 1), QTime(23, 59, 59)));
    GravarLogErro(QStringLiteral("segunda"), false);
    vz::SetFixedNow(QDateTime(QDate(2021, 12, 2), QTime(0, 0, 1)));
    GravarLogErro(QStringLiteral("depois da meia-noite"), false);
    QCOMPARE(fOp->Chamadas("Mensagem").size(), 0);
    QCOMPARE(QString::fromUtf8(LerArquivo(Arquivo(QStringLiteral("Vorda ZELM"), QStringLiteral("2021_12_01")))),
             QStringLiteral("14:05:09  primeira ação\r\n23:59:59  segunda\r\n"));
    QCOMPARE(LerArquivo(Arquivo(QStringLiteral("Vorda ZELM"), QStringLiteral("2021_12_02"))),
             QByteArray("00:00:01  depois da meia-noite\r\n"));
  }

  void falhaDeGravacaoAposAMensagem()
  {
    // "Log" taken by a file: the folder cannot be made.
    QFile bloqueio(fHome.path() + QStringLiteral("/Log"));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    QVERIFY_THROWS_EXCEPTION(EFileError, GravarLogErro(QStringLiteral("X.Y: falhou"), true));
    QCOMPARE(fOp->Chamadas("Mensagem").size(), 1);
    // SalvarLog says nothing and still names the file.
    QCOMPARE(SalvarLog(QStringLiteral("a.txt"), {QStringLiteral("x")}),
             QString(fHome.path() + QStringLiteral("/Log/a.txt")));
    QVERIFY(bloqueio.remove());
  }

  // With no operator the shown message is still written once, and the silent service's own
  // messages still reach the log.
  void servicoSilenciosoGravaUmaVez()
  {
    DialogosRoteiro::Desinstalar();
    GravarLogErro(QStringLiteral("TfrmX.BtnOkClick: Access violation"), true);
    QCOMPARE(Mensagem(QStringLiteral("Sem conexão"), QStringLiteral("MySQL"), MB_OKCANCEL), int(IDCANCEL));
    QCOMPARE(LerArquivo(Arquivo(QStringLiteral("Vorda ZELM"), QStringLiteral("2021_12_01"))),
             QByteArray("14:05:09  TfrmX.BtnOkClick: Access violation\r\n"
                        "14:05:09  MySQL: Sem conexão\r\n"));

    // A line the log refuses is raised and still printed once by the silent service.
    QDir(fHome.path() + QStringLiteral("/Log")).removeRecursively();
    QFile bloqueio(fHome.path() + QStringLiteral("/Log"));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    QTest::ignoreMessage(QtWarningMsg, "X.Y: \nfalhou");
    QVERIFY_THROWS_EXCEPTION(EFileError, GravarLogErro(QStringLiteral("X.Y: falhou"), true));
    QVERIFY(bloqueio.remove());
  }

  void salvarLogSubstituiOArquivo()
  {
    const QString caminho =
        SalvarLog(QStringLiteral("PostError 2021_12_01.txt"), {QStringLiteral("um"), QStringLiteral("dois")});
    QCOMPARE(caminho, QString(fHome.path() + QStringLiteral("/Log/PostError 2021_12_01.txt")));
    QCOMPARE(LerArquivo(caminho), QByteArray("um\r\ndois\r\n"));
    SalvarLog(QStringLiteral("PostError 2021_12_01.txt"), {QStringLiteral("três")});
    QCOMPARE(QString::fromUtf8(LerArquivo(caminho)), QStringLiteral("três\r\n"));
  }

  // Two programs logging at the same moment: every line of both arrives whole.
  void doisProcessosNaoPerdemLinhas()
  {
    QCoreApplication::setApplicationName(fTituloOriginal);
    QList<QProcess *> processos;
    for (const char *id : {"A", "B"}) {
      auto *p = new QProcess(this);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("VZ_HOME"), fHome.path());
      env.insert(QStringLiteral("VZ_LOG_ID"), QString::fromLatin1(id));
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p->start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("-vzclass"), QStringLiteral("GravadorLogErro")});
      processos << p;
    }
    for (QProcess *p : processos) {
      QVERIFY(p->waitForFinished(60000));
      QCOMPARE(p->exitStatus(), QProcess::NormalExit);
      QCOMPARE(p->exitCode(), 0);
    }
    const QList<QByteArray> linhas = LerArquivo(Arquivo(fTituloOriginal, QStringLiteral("2021_12_01"))).split('\n');
    QSet<QByteArray> esperadas;
    const QByteArray recheio(120, 'x');
    for (const char *id : {"A", "B"})
      for (int i = 0; i < kLinhasPorProcesso; ++i)
        esperadas << QByteArray("14:05:09  ") + id + ' ' + QByteArray::number(i) + ' ' + recheio + '\r';
    QCOMPARE(linhas.size(), 2 * kLinhasPorProcesso + 1);
    QCOMPARE(linhas.last(), QByteArray());
    const QSet<QByteArray> vistas(linhas.begin(), linhas.end() - 1);
    QCOMPARE(vistas, esperadas);
  }
};
VZ_TEST(TestLogErro)

// Run only as the second program of doisProcessosNaoPerdemLinhas (-vzclass GravadorLogErro).
class GravadorLogErro : public QObject
{
  Q_OBJECT
private slots:
  void gravar()
  {
    const QByteArray id = qgetenv("VZ_LOG_ID");
    if (id.isEmpty())
      return;
    vz::SetFixedNow(kMomento);
    const QString recheio(120, u'x');
    for (int i = 0; i < kLinhasPorProcesso; ++i)
      GravarLogErro(QString(QString::fromLatin1(id) + u' ' + QString::number(i) + u' ' + recheio), false);
  }
};
static const bool gravadorRegistrado =
    ::vztest::Register("GravadorLogErro", []() -> QObject * { return new GravadorLogErro; });

#include "tst_LogErro.moc"

#include "core/IniFile.h"
#include "monitors/kitchen/ServicoSystemd.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

void GravarArquivo(const QString &arquivo, const QByteArray &texto)
{
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
}

} // namespace

// Installing and removing the systemd unit, and the watchdog's registration file.
class InstalacaoServico : public QObject
{
  Q_OBJECT
  QStringList fComandos;

  TAmbienteServico Ambiente(const QString &pasta, const QString &programa, int codigo = 0)
  {
    TAmbienteServico a;
    a.PastasUnidades = {pasta};
    a.Programa = programa;
    a.Executar = [this, codigo](const QString &p, const QStringList &args) {
      fComandos << p + u' ' + args.join(u' ');
      return codigo;
    };
    return a;
  }

private slots:
  void init() { fComandos.clear(); }

  void instalarEDesinstalar()
  {
    QTemporaryDir pasta;
    const QString programa = QCoreApplication::applicationFilePath();
    InstalarServicoMonitor(Ambiente(pasta.path(), programa));
    const QString unidade = QDir(pasta.path()).filePath(QStringLiteral("MyZelmMonitor.service"));
    QVERIFY(QFile::exists(unidade));
    QCOMPARE(fComandos, (QStringList{QStringLiteral("systemctl daemon-reload"),
                                     QStringLiteral("systemctl enable MyZelmMonitor.service")}));
    QCOMPARE(CaminhoServico(QString(), QStringLiteral("MyZelmMonitor"), {pasta.path()}), programa);
    QFile f(unidade);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const char *linha : {"Description=Zelm Monitor - Halvetra", "Type=notify", "Restart=on-failure"})
      QVERIFY2(texto.contains(QLatin1String(linha)), linha);

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty()) {
      qWarning("systemd-analyze não encontrado: a verificação da unidade foi pulada.");
    } else {
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start(analyze, {QStringLiteral("verify"), unidade});
      QVERIFY(p.waitForFinished(60000));
      const QString saida = QString::fromUtf8(p.readAll());
      QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(saida));
    }

    fComandos.clear();
    DesinstalarServicoMonitor(Ambiente(pasta.path(), programa));
    QVERIFY(!QFile::exists(unidade));
    QCOMPARE(fComandos, (QStringList{QStringLiteral("systemctl disable MyZelmMonitor.service"),
                                     QStringLiteral("systemctl daemon-reload")}));
    QCOMPARE(CaminhoServico(QString(), QStringLiteral("MyZelmMonitor"), {pasta.path()}), QString());
  }

  // systemd refusing the unit leaves no unit file behind.
  void systemctlRecusa()
  {
    QTemporaryDir pasta;
    QVERIFY_THROWS_EXCEPTION(std::exception, InstalarServicoMonitor(Ambiente(pasta.path(), QStringLiteral("/opt/z/ZelmMonitor"), 1)));
    QVERIFY(!QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("MyZelmMonitor.service"))));
  }

  // A path with blanks and "%" is quoted in the unit and read back whole.
  void caminhoComEspacos()
  {
    QTemporaryDir pasta;
    const QString programa = QStringLiteral("/opt/Zelm 100%/Zelm\"Monitor");
    InstalarServicoMonitor(Ambiente(pasta.path(), programa));
    QCOMPARE(CaminhoServico(QString(), QStringLiteral("MyZelmMonitor"), {pasta.path()}), programa);
    QCOMPARE(CaminhoServico(QStringLiteral("outra-maquina"), QStringLiteral("MyZelmMonitor"), {pasta.path()}), QString());
  }

  void wardel_data()
  {
    QTest::addColumn<QByteArray>("execStart"); // empty: no watchdog unit
    QTest::addColumn<bool>("registra");
    QTest::newRow("caminho simples") << QByteArray("ExecStart=%1/ServWardel --daemon") << true;
    QTest::newRow("prefixo e aspas") << QByteArray("ExecStart=-\"%1/ServWardel\" -x") << true;
    QTest::newRow("sem vigia") << QByteArray() << false;
  }
  void wardel()
  {
    QFETCH(QByteArray, execStart);
    QFETCH(bool, registra);
    QTemporaryDir unidades, programaVigia;
    if (!execStart.isEmpty())
      GravarArquivo(QDir(unidades.path()).filePath(QStringLiteral("ServWardel.service")),
                    "[Unit]\nDescription=vigia\n\n[Service]\n" + execStart.replace("%1", programaVigia.path().toUtf8())
                        + "\n");
    const QString cfg = QDir(programaVigia.path()).filePath(QStringLiteral("wardel.cfg"));
    GravarArquivo(cfg, "[SERVICOS]\r\nOutro=/opt/outro\r\n");
    QCOMPARE(RegistrarNoWardel({unidades.path()}, QStringLiteral("/opt/zelm/ZelmMonitor")), registra);
    // A second start rewrites the same key.
    QCOMPARE(RegistrarNoWardel({unidades.path()}, QStringLiteral("/opt/zelm2/ZelmMonitor")), registra);
    TIniFile ini(cfg);
    QCOMPARE(ini.ReadString(QStringLiteral("SERVICOS"), QStringLiteral("MyZelmMonitor"), QString()),
             registra ? QStringLiteral("/opt/zelm2/ZelmMonitor") : QString());
    QCOMPARE(ini.ReadString(QStringLiteral("SERVICOS"), QStringLiteral("Outro"), QString()), QStringLiteral("/opt/outro"));
  }
};
VZ_TEST(InstalacaoServico)

#include "tst_Instalacao.moc"

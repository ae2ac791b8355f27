#include "core/Exceptions.h"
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

  // codigo answers systemctl; contaExiste answers the look-up of the service's account.
  TAmbienteServico Ambiente(const QString &pasta, const QString &programa, int codigo = 0, bool contaExiste = true)
  {
    TAmbienteServico a;
    a.PastasUnidades = {pasta};
    a.Programa = programa;
    a.Executar = [this, codigo, contaExiste](const QString &p, const QStringList &args) {
      fComandos << p + u' ' + args.join(u' ');
      if (p == u"getent")
        return contaExiste ? 0 : 2;
      return p == u"systemctl" ? codigo : 0;
    };
    return a;
  }

private slots:
  void init() { fComandos.clear(); }

  // The service runs as an account of its own, created when missing, with only the printer groups.
  void instalarEDesinstalar_data()
  {
    QTest::addColumn<bool>("contaExiste");
    QTest::addColumn<QStringList>("comandosConta");
    const QString consulta = QStringLiteral("getent passwd zelmmonitor");
    QTest::newRow("conta existente") << true << QStringList{consulta};
    QTest::newRow("conta criada") << false
                                  << QStringList{consulta, QStringLiteral("useradd --system --user-group --no-create-home "
                                                                          "--home-dir /nonexistent --shell "
                                                                          "/usr/sbin/nologin zelmmonitor")};
  }
  void instalarEDesinstalar()
  {
    QFETCH(bool, contaExiste);
    QFETCH(QStringList, comandosConta);
    QTemporaryDir pasta, dados;
    const QString programa = QCoreApplication::applicationFilePath();
    TAmbienteServico ambiente = Ambiente(pasta.path(), programa, 0, contaExiste);
    ambiente.PastaDados = dados.path() + u'/';
    InstalarServicoMonitor(ambiente);
    const QString unidade = QDir(pasta.path()).filePath(QStringLiteral("MyZelmMonitor.service"));
    QVERIFY(QFile::exists(unidade));
    // The account reads its configuration and writes its log beside the program.
    const QStringList depois{QStringLiteral("install -d -o zelmmonitor -g zelmmonitor -m 0770 ") + dados.path()
                                 + QStringLiteral("/Log"),
                             QStringLiteral("systemctl daemon-reload"), QStringLiteral("systemctl enable MyZelmMonitor.service")};
    QCOMPARE(fComandos, comandosConta + depois);
    QCOMPARE(CaminhoServico(QString(), QStringLiteral("MyZelmMonitor"), {pasta.path()}), programa);
    QFile f(unidade);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const char *linha : {"Description=Zelm Monitor - Halvetra", "Type=notify", "Restart=on-failure",
                              "User=zelmmonitor", "Group=zelmmonitor", "SupplementaryGroups=lp dialout",
                              "NoNewPrivileges=yes"})
      QVERIFY2(linhas.contains(QLatin1String(linha)), linha);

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

    // A configuration file already there is handed to the account.
    fComandos.clear();
    QFile cfg(dados.filePath(QStringLiteral("VRZM.cfg")));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.close();
    InstalarServicoMonitor(ambiente);
    QVERIFY(fComandos.contains(QStringLiteral("chown zelmmonitor:zelmmonitor ") + cfg.fileName()));

    fComandos.clear();
    DesinstalarServicoMonitor(Ambiente(pasta.path(), programa));
    QVERIFY(!QFile::exists(unidade));
    QCOMPARE(fComandos, (QStringList{QStringLiteral("systemctl disable MyZelmMonitor.service"),
                                     QStringLiteral("systemctl daemon-reload")}));
    QCOMPARE(CaminhoServico(QString(), QStringLiteral("MyZelmMonitor"), {pasta.path()}), QString());
  }

  // systemd refusing the unit leaves no unit file behind; an account that cannot be made, no unit.
  void systemctlRecusa()
  {
    QTemporaryDir pasta;
    QVERIFY_THROWS_EXCEPTION(std::exception, InstalarServicoMonitor(Ambiente(pasta.path(), QStringLiteral("/opt/z/ZelmMonitor"), 1)));
    QVERIFY(!QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("MyZelmMonitor.service"))));
    TAmbienteServico semConta = Ambiente(pasta.path(), QStringLiteral("/opt/z/ZelmMonitor"), 0, false);
    semConta.Executar = [](const QString &p, const QStringList &) { return p == u"getent" ? 2 : 1; };
    try {
      InstalarServicoMonitor(semConta);
      QFAIL("installed without its account");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("O comando \"useradd --system")), qPrintable(e.Message()));
    }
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

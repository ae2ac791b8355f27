#pragma once
// The terminal monitor program run as a process of its own on the tests' database: its program
// folder (installation file, the one company file with its line of micro-terminals behind a switch
// and its bill printer), the line's far end, and the windows the program reported.
#include "EmuladorTerminal.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "printing/ApoioImpressoras.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace quorvel {

struct TMonitor
{
  QString nome;
  QTemporaryDir pasta;
  QTemporaryDir execucao;
  EmuladorTerminal linha{true};
  QProcess processo;
  QStringList janelas;
  qsizetype inicio = 0; // the windows of the start (the company choice, the main window)
  QByteArray saida;

  // Up: the menu on the switch's first terminal and the main window behind it, hidden.
  bool Pronto() { return janelas.contains(QStringLiteral("TfrmQuorvel frmQuorvel janela")) && linha.Linha(0, 0) == u"Menu:"; }
  QString Diagnostico() { return janelas.join(QStringLiteral(" | ")) + QStringLiteral(" / ") + QString::fromUtf8(processo.readAllStandardError()); }
  // The windows shown since it was up.
  QStringList JanelasNovas() const { return janelas.mid(inicio); }
  // The same but the main window (shown again when it comes back from behind the tray icon).
  QStringList OutrasJanelas() const
  {
    QStringList r;
    for (const QString &j : JanelasNovas())
      if (!j.startsWith(QStringLiteral("TfrmQuorvel frmQuorvel janela")))
        r << j;
    return r;
  }
  void Parar()
  {
    linha.AoMostrar = nullptr;
    processo.kill();
    processo.waitForFinished(10000);
  }
};

// Starts the program with its waits at the given scale; the windows it opens are read from its
// output.
inline void Iniciar(TMonitor &m, const TParametrosConexao &servidorTeste, const QString &impressora, double escala)
{
  const QString pasta = m.pasta.path() + u'/';
  TIniFile ini(pasta + QStringLiteral("vz-instalacao.ini"));
  vztest::TestDb::EscreverConexaoPadrao(ini, servidorTeste);
  ini.Gravar();
  // The only company file of the folder, chosen without a question: its terminal line, its bill
  // printer and the company's server, written as the monitor reads them.
  const QString arquivo = pasta + CodigoProduto() + QStringLiteral(".cfg");
  AmbienteImpressoras::Gravar(arquivo, "[Terminal]\r\nmodelo=1\r\nporta=" + m.linha.Porta().toUtf8() +
                                           "\r\ncomutadora=True\r\n[MiniImpressora]\r\nfabricante=4\r\nporta=" +
                                           impressora.toUtf8() + "\r\n");
  const QString antes = ArquivoConfiguracao();
  SetArquivoConfiguracao(arquivo);
  TConfigIni::DeleteInstance();
  {
    TConectorZeos *servidor = TConfigIni::GetInstance()->ConectorServidor();
    servidor->SetDatabase(servidorTeste.Banco);
    servidor->SetHostName(servidorTeste.Host);
    servidor->SetUser(servidorTeste.Usuario);
    servidor->SetPassword(servidorTeste.Senha);
    servidor->SetPort(servidorTeste.Porta);
  }
  TConfigIni::DeleteInstance();
  SetArquivoConfiguracao(antes);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("VZ_HOME"), m.pasta.path());
  ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), m.execucao.path()); // one monitor per machine
  ambiente.insert(QStringLiteral("VZ_WAIT_SCALE"), QString::number(escala));
  ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  ambiente.insert(QStringLiteral("VZ_VIGIA_JANELAS"), QStringLiteral("1"));
  m.processo.setProcessEnvironment(ambiente);
  QObject::connect(&m.processo, &QProcess::readyReadStandardOutput, &m.processo, [&m] {
    m.saida += m.processo.readAllStandardOutput();
    for (qsizetype fim; (fim = m.saida.indexOf('\n')) >= 0; m.saida.remove(0, fim + 1)) {
      const QString l = QString::fromUtf8(m.saida.left(fim)).trimmed();
      if (l.startsWith(QStringLiteral("VZJANELA ")))
        m.janelas << l.mid(9);
    }
  });
  m.processo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Quorvel"), {});
}

// The order-log lines of the monitors, without the time in front, sorted.
inline QStringList LogPedidos(const std::vector<TMonitor *> &monitores, const QString &arquivoDoDia)
{
  QStringList linhas;
  for (const TMonitor *m : monitores) {
    QFile arquivo(m->pasta.path() + QStringLiteral("/Log/") + arquivoDoDia);
    if (arquivo.open(QIODevice::ReadOnly))
      for (const QString &l : QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        linhas << l.mid(10);
  }
  linhas.sort();
  return linhas;
}

} // namespace quorvel

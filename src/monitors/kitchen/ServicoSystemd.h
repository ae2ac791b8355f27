#pragma once
// The kitchen-print service as a systemd unit: writing and removing the unit, reading which program
// an installed unit starts, the watchdog registration, and the readiness and status messages.
// The unit folders and the command runner are given by the caller, so tests touch neither /etc
// nor systemctl.
#include <QString>
#include <QStringList>
#include <functional>

struct TAmbienteServico
{
  // Where units are looked for; the first one receives the installed unit.
  QStringList PastasUnidades{QStringLiteral("/etc/systemd/system"), QStringLiteral("/usr/lib/systemd/system"),
                             QStringLiteral("/lib/systemd/system")};
  // Runs a program with its arguments and answers its exit code (-1 when it could not start).
  std::function<int(const QString &programa, const QStringList &argumentos)> Executar;
  // The program the unit starts: this program's full path.
  QString Programa;
  // The folder of the service's configuration file and log (with its final "/"); empty: not prepared.
  QString PastaDados;
};

// The service's name, its unit's file name and its description.
QString NomeServicoMonitor();
QString ArquivoUnidadeMonitor();
QString DescricaoServicoMonitor();
// The system account the service runs as.
QString ContaServicoMonitor();

// The text of the unit that starts programa.
QString TextoUnidadeMonitor(const QString &programa);
// Makes the service's account when missing (and gives it the log folder and configuration file
// of PastaDados), writes the unit into the first unit folder, reloads systemd and enables the unit. Raises
// Exception with the reason when a step fails (a unit written but not enabled is removed again).
void InstalarServicoMonitor(const TAmbienteServico &ambiente);
// Disables the unit, removes its file and reloads systemd. Raises Exception with the reason.
void DesinstalarServicoMonitor(const TAmbienteServico &ambiente);

// The program path in the ExecStart= of the installed unit named servico; empty when there is none
// (or for another machine than this one: maquina empty).
QString CaminhoServico(const QString &maquina, const QString &servico, const QStringList &pastasUnidades);
// When the watchdog service "ServWardel" is installed: writes [SERVICOS] MyZelmMonitor=programa
// into "wardel.cfg" in the folder of the watchdog's program. Answers whether it wrote.
bool RegistrarNoWardel(const QStringList &pastasUnidades, const QString &programa);

// Sends one readiness or status line to systemd ("READY=1", "STATUS=...", "STOPPING=1"); nothing
// when the program was not started by systemd.
void NotificarSystemd(const QString &mensagem);
// Runs the program and waits for it; its output goes to this program's output.
int ExecutarComando(const QString &programa, const QStringList &argumentos);

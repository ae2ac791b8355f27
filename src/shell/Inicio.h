#pragma once
// The business steps of the main window's start-up and watches, callable without windows: the
// company copy, the server role, the SPED reminder rule, the synchronisation watch and the daily
// radar check.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class IRadarNotas;
struct TEmpresa;

// Copies the first row of `empresa` (ordered by `razaoSocial`) into the program-wide company
// record, the trade name and telephone values and the TEF's company CNPJ. Raises on a read error;
// a database without a company row leaves the record empty.
void CopiarEmpresa(QSqlDatabase &conexao);
// Makes e the program's company: the record, the trade name and telephone that printouts head with,
// and the TEF's company CNPJ. Start-up and every save of the company in the settings call it, so the
// station that saved sees the new values at once.
void PublicarEmpresa(const TEmpresa &e);

// "IDSERV" is not 1 and "QTDESERV" above 1 (group "MYSQL").
bool LerServidorSecundario(const QSqlDatabase &conexao);

// The SPED reminder is due: the company must deliver it, the month's file ("mm/yyyy") is not made
// yet and the day is past the 2nd.
bool LembreteSPEDDevido(bool obrigado, const QString &mesSPED, const QDate &hoje);
// The same from settings "InfoGeral"/"ObrigadoSPEDA" and "MesSPED".
bool LembreteSPEDDevido(const QSqlDatabase &conexao, const QDate &hoje);

// The synchronisation watch's reading of the change log.
struct TSituacaoSincronizacao
{
  // The oldest pending change; none when the log is empty.
  std::optional<QDateTime> UltimaSinc;
  int QtdePendentes = 0;
  // The oldest change is older than 60 minutes before agora (equal counts as on time).
  bool Parada = false;
  // The timer's next interval: 600,000 ms while stopped, else 3,600,000 ms.
  int ProximoIntervalo = 3600000;
};
// Reads the log with the watch's query and ends the read with a rollback.
TSituacaoSincronizacao LerSincronizacao(QSqlDatabase &conexao, const QDateTime &agora);

// The texts of the watch: the timed message and the red panel.
QString TextoSincronizacaoParada(int pendentes);
QString TextoPainelSincronizacao(int pendentes);

// The radar check may run today: not yet run today ("INFOGERAL"/"VERIFICACAONFE"), the company's
// "enviadas" and "retorno" folders and "NFe"/"pastaSchemas" exist, and the certificate of its kind
// ("TipoCertificado" 0 file, 1 serial number; others need nothing) is set.
bool RadarPodeVerificar(const QSqlDatabase &conexao, const QDate &hoje);
// Runs the check through radar and stores today's date with a commit; a failure stores nothing
// and propagates. Without radar (none registered) nothing runs and nothing is stored.
void VerificarNotasDoDia(QSqlDatabase &conexao, IRadarNotas *radar, const QDate &hoje);

// The automatic backup's file: the program folder's "Backup" folder, the database name,
// "_autoBkp_", a blank, the day as "yyyymmdd" and ".sql".
QString ArquivoBackupAutomatico(const QString &pastaPrograma, const QString &banco, const QDate &dia);
// Takes the automatic backup of the connection's database into that file of hoje, making its
// folder first.
void FazerBackupAutomatico(QSqlDatabase &conexao, const QString &pastaPrograma, const QDate &hoje);
// No backup was taken today on the backup screen ("Backup"/"data" differs from "dd/mm/yyyy").
bool LembreteBackupDevido(const QSqlDatabase &conexao, const QDate &hoje);

#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum TOrdemExecucao { oeAntesDasTabelas, oeDepoisDasTabelas, oeAntesDasFK, oeDepoisDasFK, oePorUltimo };

// A guarded extra step: its statements run only while the check query's field equals Igualdade.
class TExtras
{
public:
  explicit TExtras(bool aSincronizar = false) : fSincronizar(aSincronizar) {}

  QStringList &SQLConsulta() { return FSQLConsulta; }
  const QStringList &SQLConsulta() const { return FSQLConsulta; }
  const QString &CampoRetConsulta() const { return FCampoRetConsulta; }
  void SetCampoRetConsulta(const QString &v) { FCampoRetConsulta = v; }
  const QString &Igualdade() const { return FIgualdade; }
  void SetIgualdade(const QString &v) { FIgualdade = v; }
  const std::vector<std::unique_ptr<QStringList>> &SQLsExecucao() const { return FLstSQLExec; }
  QStringList *SQLExecucao() const { return FSQLExecucao; }
  TOrdemExecucao OrdemExecucao() const { return FOrdem; }
  void SetOrdemExecucao(TOrdemExecucao v) { FOrdem = v; }
  const QString &Nome() const { return sNome; }
  void SetNome(const QString &v) { sNome = v; }
  bool Sincronizar() const { return fSincronizar; }
  void SetSincronizar(bool v) { fSincronizar = v; }
  // Rows the step could not mend: read after its statements and, when there are any, written one
  // a line to the file of that name in the log folder and counted in the error log.
  QStringList &SQLRelatorio() { return FSQLRelatorio; }
  const QStringList &SQLRelatorio() const { return FSQLRelatorio; }
  const QString &ArquivoRelatorio() const { return fArquivoRelatorio; }
  void SetArquivoRelatorio(const QString &v) { fArquivoRelatorio = v; }

  // With no statement a new empty one is made; either way it becomes current and is appended.
  QStringList *AddSQLExecucao(std::unique_ptr<QStringList> sql = nullptr)
  {
    if (!sql)
      sql = std::make_unique<QStringList>();
    FSQLExecucao = sql.get();
    FLstSQLExec.push_back(std::move(sql));
    return FSQLExecucao;
  }

private:
  QStringList FSQLConsulta;
  QString FCampoRetConsulta;
  QString FIgualdade;
  std::vector<std::unique_ptr<QStringList>> FLstSQLExec;
  QStringList *FSQLExecucao = nullptr;
  TOrdemExecucao FOrdem = oeAntesDasTabelas;
  QString sNome;
  QStringList FSQLRelatorio;
  QString fArquivoRelatorio;
  bool fSincronizar;
};

#pragma once
// Entry point of the service-invoice exchange: gives pool RPS numbers to the items still without
// one and runs the three file jobs, each as one unit of work committed at its end.
#include "data/Empresa.h"
#include "fiscal/nfse/ArquivosNfse.h"

#include <QSqlDatabase>

namespace nfse {

class TControleNfse : public TGanchosTela
{
public:
  explicit TControleNfse(const QSqlDatabase &conector);

  const QSqlDatabase &Conector() const { return fConector; }
  TEmpresa &Prestador() { return fPrestador; }
  void SetPrestador(const TEmpresa &prestador) { fPrestador = prestador; }

  // Free numbers to the items without one, of that service or (empty id) of all. Each number is
  // claimed only while still free, so two stations never give one number twice.
  void AtribuirRPS(const QString &idServico);
  int ObterRPS(const QString &arquivo);
  int EnviarLoteRPS(const QString &pasta);
  int ConciliarNFSe(const QString &arquivo);

private:
  template <typename J>
  void Ligar(J &job) const
  {
    job.SetDisplayLabel(DisplayLabel());
    job.SetProgressBar(ProgressBar());
  }

  QSqlDatabase fConector;
  TEmpresa fPrestador;
};

} // namespace nfse

#pragma once
// Block 1: which other information exists (1010), the fuel station's book (1300 per fuel and day,
// 1310 per tank, 1320 per nozzle; 1350 per pump with its seals and nozzles) and the card sales per
// card administrator (1600).
#include "books/LeituraCombustivel.h"
#include "sped/UBaseEFD.h"

namespace efd {

class TBloco1 : public TBaseEFD
{
public:
  explicit TBloco1(const QSqlDatabase &conector) : TBaseEFD(conector), fCombustivel(conector) {}

  void SetDataInicio(const QDate &d) { fDataInicio = d; }
  void SetDataFim(const QDate &d) { fDataFim = d; }
  void SetGravarDadosLMC(bool v) { fGravarDadosLMC = v; }
  bool GravarDadosLMC() const { return fGravarDadosLMC; }

  TBloco1 &GetStrings();

private:
  void Gerar1010();
  void Gerar1300();
  void Gerar1310(qint64 idTanque, const QDate &dia);
  void Gerar1320(qint64 idTanque, const QDate &dia);
  void Gerar1350();
  void Gerar1600();
  // The card accounts of the period (a: contas, t: tipo_pg, p: pessoas).
  QString ContasCartao() const;

  QDate fDataInicio, fDataFim;
  bool fGravarDadosLMC = true;
  combustivel::TLeituraCombustivel fCombustivel;
};

} // namespace efd

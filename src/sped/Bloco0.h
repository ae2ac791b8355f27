#pragma once
// Block 0: opening, the company and its accountant, participants, units, items with their
// compositions, natures of operation and closing. Leaves the codes of the items it wrote in IDs.
#include "sped/UBaseEFD.h"

namespace efd {

class TBloco0 : public TBaseEFD
{
public:
  explicit TBloco0(const QSqlDatabase &conector) : TBaseEFD(conector) {}

  void SetDataInicio(const QDate &d) { fDataInicio = d; }
  void SetDataFim(const QDate &d) { fDataFim = d; }
  // The zero date (or none) lists no inventory-only products.
  void SetDataInventario(const QDate &d) { fDataInventario = d; }
  QDate DataInventario() const { return fDataInventario; }
  void SetGravarDadosLMC(bool v) { fGravarDadosLMC = v; }
  // "12, 15, 40": the items written as 0200.
  QString IDs() const { return fIds; }

  TBloco0 &GetStrings();

private:
  bool ComInventario() const;
  void Gerar0000();
  void Gerar0005();
  void Gerar0100();
  void Gerar0150();
  void Gerar0190();
  void Gerar0200();
  void Gerar0210(qint64 idProduto);
  void Gerar0400();

  QDate fDataInicio, fDataFim, fDataInventario;
  bool fGravarDadosLMC = false;
  QString fIds;
};

} // namespace efd

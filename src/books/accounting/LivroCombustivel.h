#pragma once
// Record MDC of the accounting export: per fuel and reading day the product's line, then per tank
// its day (MDT) and per nozzle of the tank its readings (VDT).
#include "books/LeituraCombustivel.h"
#include "books/accounting/GeradorPeriodo.h"

namespace fortes {

class TMDC : public TGeradorPeriodo
{
public:
  explicit TMDC(const QSqlDatabase &conexao) : TGeradorPeriodo(QStringLiteral("MDC"), conexao), fLeitura(conexao) {}


protected:
  // A second run adds to the lines of the first: this generator never empties them.
  void Executar() override;

private:
  void GerarMDT(qint64 idTanque, const QDate &dia);
  void GerarVDT(qint64 idTanque, const QDate &dia);
  void Linha(const QString &linha);

  combustivel::TLeituraCombustivel fLeitura;
  QStringList fLinhas;
};

} // namespace fortes

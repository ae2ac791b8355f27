#pragma once
// Record IPR of the accounting export: per product made in-house in the period the quantity
// produced, each followed by its ICS lines, one per component consumed for it.
#include "books/accounting/GeradorPeriodo.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>

namespace fortes {

class TIPR : public TGeradorPeriodo
{
public:
  explicit TIPR(const QSqlDatabase &conexao) : TGeradorPeriodo(QStringLiteral("IPR"), conexao) {}


protected:
  void Executar() override;

private:
  // The components of the whole period, read once and indexed by the produced product.
  void PrepararItens();
  void GerarICS(qint64 idProduzido);

  QHash<qint64, QList<QSqlRecord>> fICS;
};

} // namespace fortes

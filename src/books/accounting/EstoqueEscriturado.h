#pragma once
// Record ECP of the accounting export: the book quantity of each stock product at the period's
// last day, for the products the product record of the same run wrote.
#include "books/accounting/GeradorPeriodo.h"

namespace fortes {

class TECP : public TGeradorPeriodo
{
public:
  explicit TECP(const QSqlDatabase &conexao) : TGeradorPeriodo(QStringLiteral("ECP"), conexao) {}

  // "3, 7, 12"; empty puts no restriction on the products.
  QString IDs;
  void DefinirParametros(const TParametrosFortes &p) override;

protected:
  void Executar() override;
};

} // namespace fortes

#pragma once
// Record CTC of the accounting export: one line per freight transport document entered in the
// period. The driver never asks for this file; the generator stands ready for it.
#include "books/accounting/GeradorPeriodo.h"

namespace fortes {

class TCTC : public TGeradorPeriodo
{
public:
  explicit TCTC(const QSqlDatabase &conexao) : TGeradorPeriodo(QStringLiteral("CTC"), conexao) {}


protected:
  void Executar() override;
};

} // namespace fortes

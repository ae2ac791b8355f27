#pragma once
// Business object of the customers' money balances.
#include "data/Blo.h"
#include "data/dto/Diferenca.h"
#include "core/Currency.h"

class TDiferencaBlo : public TBLO<TDiferencaDto>
{
public:
  using TBLO::TBLO;

  // The person's balance: credits ("C") less everything else, with no date limit; 0 without
  // entries. Database errors are raised.
  Currency GetSaldo(int32_t idPessoa);
  // Removes every entry with that text (none is no error). Does not commit.
  TReturnBoolean DeleteByHistorico(const QString &aValue);
  // One entry by its id; no row, like several, gives "A quantidade de registros de diferenca
  // encontrada diverge de um.". The caller owns the object.
  TReturnCustom<std::shared_ptr<TDiferencaDto>> SelectById(int64_t idDiferenca);

  // The statements of the operations above.
  TComandoSql LinhasGetSaldo(int32_t idPessoa) const;
  TComandoSql LinhasDeleteByHistorico(const QString &aValue) const;
  TComandoSql LinhasSelectById(int64_t idDiferenca) const;
};

#pragma once
// Data object of table `beneficiamentos`: one processing of a product into its components, with
// the exit movement `idSaida` and the entry movement `idEntrada` it produced. `nome` (the
// product's name) is not a column of the table: the select that reads these objects joins it in.
#include "data/Campos.h"
#include "data/Dto.h"

class TBeneficiamentosDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("beneficiamentos"); }

  TIntegerField IdBeneficiamento{this, "idBeneficiamento", "", TKeyField::AutoInc};
  TDateField DtLancamento{this, "dtLancamento", "Data"};
  TInt64Field IdProduto{this, "idProduto"};
  TStringField Nome{this, "nome", "Produto", TKeyField::ForeignField, "", 50};
  // Weighed quantities: three decimals, as the columns hold them.
  TCurrencyField Quantidade{this, "quantidade", "Qtde.", 3};
  TCurrencyField Perda{this, "perda", "Perda", 3};
  TInt64Field IdSaida{this, "idSaida"};
  TInt64Field IdEntrada{this, "idEntrada"};
};

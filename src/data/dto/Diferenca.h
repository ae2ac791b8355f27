#pragma once
// Data object of table `diferenca`: one entry of a customer's money balance.
#include "data/Campos.h"
#include "data/Dto.h"

class TDiferencaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("diferenca"); }

  TInt64Field IdDiferenca{this, "idDiferenca", "", TKeyField::AutoInc};
  TIntegerField IdPessoa{this, "idPessoa"};
  TDateField DtBase{this, "dtBase"};
  // "C" credit, "D" debit.
  TStringField Tipo{this, "tipo"};
  // Always stored positive; the kind gives the sign.
  TCurrencyField VValor{this, "vValor", "", 3};
  // The entry's text, by which a group of entries is removed together.
  TStringField Historico{this, "historico"};
};

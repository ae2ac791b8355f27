#pragma once
// Business object of table `pessoas`: the generic one plus the lookups by which the food-ordering
// channels find the customer of an incoming order (tax number, name, phone).
#include "data/Blo.h"
#include "data/dto/Pessoas.h"

class TPessoasBlo : public TBLO<TPessoasDto>
{
public:
  using TBLO::TBLO;

  // The persons whose stored `cpfCnpj` is the digits of CpfCnpj (a number stored formatted does
  // not match).
  TReturnObjLstDto<TPessoasDto> SelectByCpfCnpj(const QString &CpfCnpj);
  // The persons whose `razaoSocial` is Nome without its surrounding blanks. The name comes from a
  // food-ordering platform: it is written as an escaped literal and never changes the statement.
  TReturnObjLstDto<TPessoasDto> SelectByNome(const QString &Nome);
  // The persons whose mobile or telephone number contains the digits of Cel as one run; without
  // digits, every person with a mobile or telephone number.
  TReturnObjLstDto<TPessoasDto> SelectByCel(const QString &Cel);

  // The statements of the three selects.
  TComandoSql ComandoSelectByCpfCnpj(const QString &CpfCnpj) const;
  TComandoSql ComandoSelectByNome(const QString &Nome) const;
  TComandoSql ComandoSelectByCel(const QString &Cel) const;
};

#include "data/blo/Pessoas.h"

#include "data/LiteralSQL.h"
#include "core/Texto.h"

// Only digits go between the double quotes of the tax-number and phone lookups, so nothing from
// the caller can end the literal.

QStringList TPessoasBlo::ComandoSelectByCpfCnpj(const QString &CpfCnpj) const
{
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE cpfCnpj = \"") + SomenteNumeros(CpfCnpj) + u'"';
  return sql;
}

QStringList TPessoasBlo::ComandoSelectByNome(const QString &Nome) const
{
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE razaoSocial = ") + LiteralSQL::Texto(Nome.trimmed());
  return sql;
}

QStringList TPessoasBlo::ComandoSelectByCel(const QString &Cel) const
{
  const QString padrao = QStringLiteral("\"%") + SomenteNumeros(Cel) + QStringLiteral("%\"");
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE cel LIKE ") + padrao << QStringLiteral("   OR tel LIKE ") + padrao;
  return sql;
}

TReturnObjLstDto<TPessoasDto> TPessoasBlo::SelectByCpfCnpj(const QString &CpfCnpj)
{
  return GetList(ComandoSelectByCpfCnpj(CpfCnpj));
}

TReturnObjLstDto<TPessoasDto> TPessoasBlo::SelectByNome(const QString &Nome)
{
  return GetList(ComandoSelectByNome(Nome));
}

TReturnObjLstDto<TPessoasDto> TPessoasBlo::SelectByCel(const QString &Cel)
{
  return GetList(ComandoSelectByCel(Cel));
}

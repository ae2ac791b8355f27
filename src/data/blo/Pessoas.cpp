/*
 * Finds persons by exact tax number, by exact name or by a run of digits within a phone number.
 * Each ComandoSelectBy method cleans the caller's text and builds the statement with its values;
 * the SelectBy method of the same ending passes that to GetList.
 */
#include "data/blo/Pessoas.h"

#include "data/LiteralSQL.h"
#include "core/Texto.h"

TComandoSql TPessoasBlo::ComandoSelectByCpfCnpj(const QString &CpfCnpj) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE cpfCnpj = ?"), {SomenteNumeros(CpfCnpj)}};
}

TComandoSql TPessoasBlo::ComandoSelectByNome(const QString &Nome) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE razaoSocial = ?"), {Nome.trimmed()}};
}

// Only digits are looked for, so no wildcard of the caller's reaches the pattern.
TComandoSql TPessoasBlo::ComandoSelectByCel(const QString &Cel) const
{
  // "(11) 23-45" becomes "%112345%". The pattern is bound twice, once for each column.
  const QString padrao = u'%' + SomenteNumeros(Cel) + u'%';
  return {GetDefaultSelect() << QStringLiteral("WHERE cel LIKE ?") << QStringLiteral("   OR tel LIKE ?"), {padrao, padrao}};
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

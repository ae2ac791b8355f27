#include "data/blo/LivroCaixa.h"

#include "data/LiteralSQL.h"

QStringList TLivroCaixaBlo::LinhasSelectByCodGerador(const QString &docGerador) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  docGerador = ") + LiteralSQL::Texto(docGerador);
  return linhas;
}

TReturnObjLstDto<TLivroCaixaDto> TLivroCaixaBlo::SelectByCodGerador(const QString &docGerador)
{
  return GetList(LinhasSelectByCodGerador(docGerador));
}

#include "data/blo/LivroCaixa.h"


TComandoSql TLivroCaixaBlo::LinhasSelectByCodGerador(const QString &docGerador) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  docGerador = ?"), {docGerador}};
}

TReturnObjLstDto<TLivroCaixaDto> TLivroCaixaBlo::SelectByCodGerador(const QString &docGerador)
{
  return GetList(LinhasSelectByCodGerador(docGerador));
}

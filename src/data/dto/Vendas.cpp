#include "data/dto/Vendas.h"

QString CodigoTipoVenda(TTipoVenda aTipo)
{
  switch (aTipo) {
  case TTipoVenda::Normal:
    return QStringLiteral("NOR");
  case TTipoVenda::ABS:
    return QStringLiteral("ABS");
  case TTipoVenda::ESP:
    return QStringLiteral("ESP");
  case TTipoVenda::PET:
    return QStringLiteral("PET");
  case TTipoVenda::LOT:
    return QStringLiteral("LOT");
  }
  return {};
}

QString TVendasDto::GetTableName() const { return QStringLiteral("vendas"); }

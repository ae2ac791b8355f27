#include "schema/tables/UDefBlock.h"

std::unique_ptr<TTabela> DefBlock()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("block"));
  t->AddCampo(QStringLiteral("serial"), tpString, 50, 0, QString(), false, NaoNulo, true, QString());
  return t;
}

#include "schema/tables/UDefCDRelatorios.h"

std::unique_ptr<TTabela> DefCDRelatorios()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(QStringLiteral("cd_relatorios"));
  t->AddCampo(QStringLiteral("idRelatorios"), tpTinyInt, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(QStringLiteral("cubo"), tpString, 30, 0, QString(), false, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("nome"), tpString, 100, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("sql"), tpText, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("filtros"), tpText, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("config"), tpText, 0, 0, QString(), false, Nulo, false, QString());
  return t;
}

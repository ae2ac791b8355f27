#include "schema/tables/UDefConfigForm.h"

std::unique_ptr<TTabela> DefConfigForm()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(QStringLiteral("config_form"));
  t->AddCampo(QStringLiteral("idConfigForm"), tpInteger, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(QStringLiteral("modulo"), tpString, 6, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("idOperador"), tpInteger, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("form"), tpString, 100, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("objeto"), tpString, 100, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("config"), tpText, 0, 0, QString(), false, Nulo, false, QString());
  return t;
}

#include "schema/tables/UDefLogs.h"

std::unique_ptr<TTabela> DefLogs()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("logs"));
  t->AddCampo(QStringLiteral("APPLICATIONID"), tpString, 250, 0, QString(), false, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("IDUSER"), tpInteger, 0, 0, QString(), true, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("MSG"), tpString, 250, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("DATA"), tpString, 14, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("NIVEL"), tpInteger, 0, 0, QString(), false, Nulo, false, QString());
  return t;
}

#include "schema/tables/UDefSqlSync.h"

std::unique_ptr<TTabela> DefSqlSync()
{
  auto t = std::make_unique<TTabela>(3);
  t->SetNome(QStringLiteral("sql_sync"));
  t->AddCampo(QStringLiteral("idSqlSync"), tpBigInt, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(QStringLiteral("ordem"), tpInteger, 0, 0, QString(), true, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("alterado"), tpTimeStampUp, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("tabela"), tpString, 100, 0, QString(), false, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("transacao"), tpInteger, 0, 0, QString(), true, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("versao"), tpInteger, 0, 0, QString(), true, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("sql"), tpString, 20000, 0, QString(), false, NaoNulo, false, QString());
  return t;
}

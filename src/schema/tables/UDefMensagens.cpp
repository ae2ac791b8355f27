#include "schema/tables/UDefMensagens.h"

std::unique_ptr<TTabela> DefMensagens()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("mensagens"));
  t->AddCampo(QStringLiteral("IdMsg"), tpInteger, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(QStringLiteral("UsrFrom"), tpInteger, 0, 0, QString(), true, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("UsrTo"), tpInteger, 0, 0, QString(), true, NaoNulo, false, QString());
  t->AddCampo(QStringLiteral("Subject"), tpString, 50, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("Msg"), tpString, 255, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("DtSend"), tpString, 12, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("DtReceive"), tpString, 12, 0, QString(), false, Nulo, false, QString());
  return t;
}

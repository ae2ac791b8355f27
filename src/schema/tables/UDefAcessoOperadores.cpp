#include "schema/tables/UDefAcessoOperadores.h"

std::unique_ptr<TTabela> DefAcessoOperadores()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("acesso_operadores"));
  t->AddCampo(QStringLiteral("idOperador"), tpInteger, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(QStringLiteral("nomeExibicao"), tpString, 30, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("login"), tpString, 30, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("senha"), tpString, 250, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("dataExpiracao"), tpString, 10, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("userExpired"), tpInteger, 0, 0, QString(), true, Nulo, false, QString());
  t->AddCampo(QStringLiteral("userDaySun"), tpInteger, 0, 0, QString(), true, Nulo, false, QString());
  t->AddCampo(QStringLiteral("email"), tpString, 150, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("operadorMaster"), tpInteger, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("tipo"), tpString, 1, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("idGrupoOperadores"), tpInteger, 0, 0, QString(), true, Nulo, false, QString());
  t->AddCampo(QStringLiteral("keyUsers"), tpString, 250, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("status"), tpInteger, 0, 0, QString(), true, Nulo, false, QString());
  return t;
}

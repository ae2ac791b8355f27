#include "schema/tables/UDefAcessoOperadores.h"

namespace {

// Two stations saving one new login at once: the second one's insert meets this key.
std::unique_ptr<TIndice> IDX_AcessoOperadores1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(QStringLiteral("IDX_AcessoOperadores1"));
  i->SetTabela(QStringLiteral("acesso_operadores"));
  i->SetIndexKind(ikUnique);
  i->AddCampo(QStringLiteral("login"));
  return i;
}

} // namespace

std::unique_ptr<TTabela> DefAcessoOperadores()
{
  auto t = std::make_unique<TTabela>(2);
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
  t->AddIndice(IDX_AcessoOperadores1());
  return t;
}

#include "schema/tables/UDefAcessoLogados.h"

namespace {

std::unique_ptr<TChaveEstrangeira> fk_logins_operadores1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(QStringLiteral("fk_logins_operadores1"));
  fk->SetTabelaMestre(QStringLiteral("acesso_operadores"));
  fk->SetTabelaDetalhe(QStringLiteral("acesso_logados"));
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(QStringLiteral("idOperador"), QStringLiteral("idOperador"));
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefAcessoLogados()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("acesso_logados"));
  t->AddCampo(QStringLiteral("idLogin"), tpString, 38, 0, QString(), false, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("idOperador"), tpInteger, 0, 0, QString(), true, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("modulo"), tpString, 50, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("maquina"), tpString, 50, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(QStringLiteral("data"), tpString, 14, 0, QString(), false, Nulo, false, QString());
  t->AddChaveEstrangeira(fk_logins_operadores1());
  return t;
}

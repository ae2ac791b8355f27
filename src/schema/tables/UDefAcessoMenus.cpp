#include "schema/tables/UDefAcessoMenus.h"

namespace {

std::unique_ptr<TChaveEstrangeira> fk_menus_operadores1()
{
  auto fk = std::make_unique<TChaveEstrangeira>();
  fk->SetNome(QStringLiteral("fk_menus_operadores1"));
  fk->SetTabelaMestre(QStringLiteral("acesso_operadores"));
  fk->SetTabelaDetalhe(QStringLiteral("acesso_menu"));
  fk->SetOnUpdate(Cascade);
  fk->SetOnDelete(Cascade);
  fk->AddPar(QStringLiteral("idOperador"), QStringLiteral("idOperador"));
  return fk;
}

} // namespace

std::unique_ptr<TTabela> DefAcessoMenus()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(QStringLiteral("acesso_menu"));
  t->AddCampo(QStringLiteral("idOperador"), tpInteger, 0, 0, QString(), true, NaoNulo, true, QString());
  t->AddCampo(QStringLiteral("modulo"), tpString, 50, 0, QString(), false, Nulo, true, QString());
  t->AddCampo(QStringLiteral("menu"), tpString, 50, 0, QString(), false, Nulo, true, QString());
  t->AddCampo(QStringLiteral("keyForm"), tpString, 250, 0, QString(), false, Nulo, false, QString());
  t->AddChaveEstrangeira(fk_menus_operadores1());
  return t;
}

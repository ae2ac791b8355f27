#include "schema/tables/UDefCDRelatorios.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

// A one-byte key stopped every cube from saving after its 255th report; the rows keep their ids.
std::unique_ptr<TExtras> ExtraAlargarIdRelatorios()
{
  auto e = ExtraConverterColuna(u"cd_relatorios"_s, u"idRelatorios"_s, u"DATA_TYPE"_s, u"tinyint"_s);
  AddAlterarTabela(*e, u"cd_relatorios"_s, {u"MODIFY `idRelatorios` INT UNSIGNED NOT NULL AUTO_INCREMENT"_s});
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefCDRelatorios()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(u"cd_relatorios"_s);
  t->AddCampo(u"idRelatorios"_s, tpInteger, 0, 0, QString(), true, AutoInc, true, QString());
  t->AddCampo(u"cubo"_s, tpString, 30, 0, QString(), false, NaoNulo, false, QString());
  t->AddCampo(u"nome"_s, tpString, 100, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(u"sql"_s, tpText, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(u"filtros"_s, tpText, 0, 0, QString(), false, Nulo, false, QString());
  t->AddCampo(u"config"_s, tpText, 0, 0, QString(), false, Nulo, false, QString());
  t->AddExtras(ExtraAlargarIdRelatorios());
  return t;
}

#include "schema/tables/UDefSqlSync.h"
#include "schema/PassosAtualizacao.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TExtras> ExtraConverterSql()
{
  // In 4-byte UTF-8 so wide a VARCHAR does not fit in a row: the server stores it as MEDIUMTEXT.
  auto e = ExtraConverterColuna(u"sql_sync"_s, u"sql"_s, u"CHARACTER_MAXIMUM_LENGTH"_s, u"9000"_s);
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  AddAlterarTabela(*e, u"sql_sync"_s, {ModificarVarchar(u"sql"_s, 20000)});
  return e;
}

} // namespace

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
  t->AddExtras(ExtraConverterSql());
  return t;
}

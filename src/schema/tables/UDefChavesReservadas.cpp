#include "schema/tables/UDefChavesReservadas.h"

using namespace Qt::StringLiterals;

namespace {

// Converts the table while it is transactional; `motor` is taken only where the server offers it.
// Aria goes without its crash log (TRANSACTIONAL=0): a logged Aria table joins the session's
// transaction, and the server then refuses every SAVEPOINT of a unit that drew a key.
std::unique_ptr<TExtras> ExtraMotor(const QString &motor, const QString &condicaoServidor)
{
  const bool aria = motor == u"Aria"_s;
  auto e = std::make_unique<TExtras>(false);
  e->SetNome(u"RESERVA DE CHAVES SEM TRANSACAO"_s);
  e->SetOrdemExecucao(oeDepoisDasTabelas);
  e->SetCampoRetConsulta(u"converter"_s);
  e->SetIgualdade(u"1"_s);
  const QString transacional = aria ? u" OR (t.ENGINE = 'Aria' AND t.CREATE_OPTIONS NOT LIKE '%transactional=0%')"_s : QString();
  e->SQLConsulta() << u"SELECT IF((t.ENGINE = 'InnoDB'"_s + transacional + u") AND "_s + condicaoServidor +
                          u", 1, 0) AS converter"_s
                   << u"FROM information_schema.`TABLES` t"_s
                   << u"WHERE t.TABLE_SCHEMA = ':schema' AND t.TABLE_NAME = 'chaves_reservadas'"_s;
  *e->AddSQLExecucao() << u"ALTER TABLE `:schema`.`chaves_reservadas` ENGINE="_s + motor +
                              (aria ? u" TRANSACTIONAL=0"_s : QString());
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefChavesReservadas()
{
  auto t = std::make_unique<TTabela>(1);
  t->SetNome(u"chaves_reservadas"_s);
  t->AddCampo(u"tabela"_s, tpString, 100, 0, QString(), false, NaoNulo, true, QString());
  t->AddCampo(u"ultima"_s, tpBigInt, 0, 0, QString(), false, NaoNulo, false, QString());
  const QString aria = u"EXISTS (SELECT 1 FROM information_schema.`ENGINES` WHERE ENGINE = 'Aria' "
                       "AND SUPPORT IN ('YES', 'DEFAULT'))"_s;
  t->AddExtras(ExtraMotor(u"Aria"_s, aria));
  t->AddExtras(ExtraMotor(u"MyISAM"_s, u"NOT "_s + aria));
  return t;
}

// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/tables/UDefQmc.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TIndice> IDX_Qmc1()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc1"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idQmc"_s);
  i->AddCampo(u"anexadaA"_s);
  i->AddCampo(u"tipo"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Qmc2()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc2"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"idQmc"_s);
  i->AddCampo(u"anexadaA"_s);
  return i;
}

// The one delivery record: a key over a column that only that record fills.
std::unique_ptr<TIndice> IDX_Qmc4()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc4"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikUnique);
  i->AddCampo(u"unicoDelivery"_s);
  return i;
}

std::unique_ptr<TIndice> IDX_Qmc3()
{
  auto i = std::make_unique<TIndice>();
  i->SetNome(u"IDX_Qmc3"_s);
  i->SetTabela(u"qmc"_s);
  i->SetIndexKind(ikIndex);
  i->AddCampo(u"tipo"_s);
  return i;
}

// Each table, tab or room is keyed by its own number and its code loses leading zeros. The check
// lets the step act only when every code is a whole number above 0 and no two rows would get the
// same key (rows whose key already is their code included); otherwise nothing changes and the build
// goes on. The keys move in one statement that is undone as a whole on any error: first every key
// goes above the largest key and code, so that no new key meets an old one, then to its code. The
// sales and bill requests follow through their cascading foreign keys, the attached rows (`anexadaA`)
// are pointed to the new key here (or to none when their row is gone), and the key counter goes on
// from the largest key, not from the keys the move went through.
std::unique_ptr<TExtras> ExtraRenumerarQmc()
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"RENUMERACAO DAS MESAS E COMANDAS"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << u"SELECT IF(SUM(CAST(`idQmc` AS CHAR) <> `codMesaConta`) > 0"_s
                   << u"          AND SUM(`codMesaConta` NOT REGEXP '^[0-9]+$') = 0"_s
                   << u"          AND MIN(CAST(`codMesaConta` AS UNSIGNED)) > 0"_s
                   << u"          AND COUNT(DISTINCT CAST(`codMesaConta` AS UNSIGNED)) = COUNT(*), \"S\", \"N\") AS OK"_s
                   << u"FROM `:schema`.`qmc`"_s;
  e->SetCampoRetConsulta(u"OK"_s);
  e->SetIgualdade(u"S"_s);
  *e->AddSQLExecucao()
      << u"BEGIN NOT ATOMIC"_s
      << u"  DECLARE vDeslocamento INT UNSIGNED;"_s
      << u"  DECLARE EXIT HANDLER FOR SQLEXCEPTION"_s
      << u"  BEGIN"_s
      << u"    ROLLBACK TO SAVEPOINT vz_renumerar_qmc;"_s
      << u"    RESIGNAL;"_s
      << u"  END;"_s
      << u"  SAVEPOINT vz_renumerar_qmc;"_s
      << u"  UPDATE `:schema`.`qmc` q"_s
      << u"     SET q.`anexadaA` = (SELECT CAST(a.`codMesaConta` AS UNSIGNED) FROM `:schema`.`qmc` a"_s
      << u"                          WHERE a.`idQmc` = q.`anexadaA`)"_s
      << u"   WHERE q.`anexadaA` IS NOT NULL;"_s
      << u"  SELECT GREATEST(MAX(`idQmc`), MAX(CAST(`codMesaConta` AS UNSIGNED))) INTO vDeslocamento"_s
      << u"    FROM `:schema`.`qmc`;"_s
      << u"  UPDATE `:schema`.`qmc` SET `idQmc` = `idQmc` + vDeslocamento;"_s
      << u"  UPDATE `:schema`.`qmc`"_s
      << u"     SET `idQmc` = CAST(`codMesaConta` AS UNSIGNED), `codMesaConta` = CAST(`codMesaConta` AS SIGNED);"_s
      << u"  RELEASE SAVEPOINT vz_renumerar_qmc;"_s
      << u"END"_s;
  *e->AddSQLExecucao() << u"ALTER TABLE `:schema`.`qmc` AUTO_INCREMENT = 1"_s;
  return e;
}

} // namespace

std::unique_ptr<TTabela> DefQmc()
{
  auto t = std::make_unique<TTabela>(4);
  t->SetNome(u"qmc"_s);
  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario
  t->AddCampo(u"idQmc"_s, tpInteger, 0, 0, {}, true, AutoInc, true, {});
  t->AddCampo(u"tipo"_s, tpInteger, 0, 0, u"0"_s, true, NaoNulo, false, u"0: Mesa; 1: Cartao; 2: Quarto; 3: Delivery"_s);
  t->AddCampo(u"codMesaConta"_s, tpString, 5, 0, {}, false, NaoNulo, false, {});
  t->AddCampo(u"anexadaA"_s, tpInteger, 0, 0, {}, true, Nulo, false, u"indica a qual mesa a mesa atual foi anexada"_s);
  t->AddCampo(u"idVenda"_s, tpBigInt, 0, 0, {}, true, Nulo, false, {});
  t->AddCampo(u"unicoDelivery"_s, tpTinyInt, 0, 0, {}, true, Nulo, false, u"1 no cadastro de delivery"_s)
      ->SetExpressao(u"IF(`tipo` = 3, 1, NULL)"_s);
  t->AddIndice(IDX_Qmc1());
  t->AddIndice(IDX_Qmc2());
  t->AddIndice(IDX_Qmc3());
  t->AddIndice(IDX_Qmc4());
  t->AddExtras(ExtraRenumerarQmc());
  return t;
}

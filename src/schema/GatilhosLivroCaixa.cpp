#include "schema/GatilhosLivroCaixa.h"

#include "schema/Extras.h"

using namespace Qt::StringLiterals;

namespace {

// The cash book's version: the fill runs when the stored one differs, as the cleanup that drops the
// table's triggers before they are made again.
constexpr int kVersaoLivroCaixa = 9;

// Adds (sinal "+") or takes away ("-") row r (NEW or OLD) from its month's total. A row without a
// date or with a type other than credit and debit counts in no balance. The total row is made by
// its first row; a missing one (never expected) starts from zero instead of losing the change.
QStringList Mover(const QString &r, const QString &sinal)
{
  const QString valor = u"COALESCE("_s + r + u".`valor`, 0)"_s;
  return {
    u"  IF ("_s + r + u".`dtLancamento` IS NOT NULL AND "_s + r + u".`tipo` IN (\"C\", \"D\")) THEN"_s,
    u"    INSERT INTO `:schema`.`livro_caixa_mes` (`idCaixa`, `codTipoPg`, `mes`, `credito`, `debito`)"_s,
    u"      VALUES ("_s + r + u".`idCaixa`, COALESCE("_s + r + u".`codTipoPg`, \"\"), "_s +
        MesLivroCaixa(r + u".`dtLancamento`"_s) + u","_s,
    u"        "_s + sinal + u"IF("_s + r + u".`tipo` = \"C\", "_s + valor + u", 0), "_s + sinal + u"IF("_s + r +
        u".`tipo` = \"D\", "_s + valor + u", 0))"_s,
    u"      ON DUPLICATE KEY UPDATE `credito` = `credito` + VALUES(`credito`), `debito` = `debito` + VALUES(`debito`);"_s,
    u"  END IF;"_s,
  };
}

} // namespace

QString MesLivroCaixa(const QString &coluna)
{
  return u"DATE_SUB(DATE("_s + coluna + u"), INTERVAL DAYOFMONTH("_s + coluna + u") - 1 DAY)"_s;
}

std::unique_ptr<TSQL> SQLLivroCaixa()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << Mover(u"NEW"_s, QString());
  // Only a change of what the totals read moves them: box, payment type, date, type or value.
  sql->Update() << u"  IF (NOT (OLD.`idCaixa` <=> NEW.`idCaixa` AND OLD.`codTipoPg` <=> NEW.`codTipoPg`"_s
                << u"      AND OLD.`dtLancamento` <=> NEW.`dtLancamento` AND OLD.`tipo` <=> NEW.`tipo`"_s
                << u"      AND OLD.`valor` <=> NEW.`valor`)) THEN"_s;
  for (const QString &l : Mover(u"OLD"_s, u"-"_s) + Mover(u"NEW"_s, QString()))
    sql->Update() << u"  "_s + l;
  sql->Update() << u"  END IF;"_s;
  sql->Delete() << Mover(u"OLD"_s, u"-"_s);
  return sql;
}

std::unique_ptr<TSQL> SQLTipoPg()
{
  auto sql = std::make_unique<TSQL>();
  // The rows follow the code only while the session checks the keys; the totals under the new code
  // may already exist (rows written without the checks, or rows since deleted), so they are merged.
  sql->Update()
      << u"  IF (@@foreign_key_checks = 1 AND NOT (OLD.`codTipoPg` <=> NEW.`codTipoPg`)) THEN"_s
      << u"    INSERT INTO `:schema`.`livro_caixa_mes` (`idCaixa`, `codTipoPg`, `mes`, `credito`, `debito`)"_s
      << u"      SELECT m.`idCaixa`, NEW.`codTipoPg`, m.`mes`, m.`credito`, m.`debito`"_s
      << u"      FROM `:schema`.`livro_caixa_mes` m WHERE m.`codTipoPg` = OLD.`codTipoPg`"_s
      << u"      ON DUPLICATE KEY UPDATE `livro_caixa_mes`.`credito` = `livro_caixa_mes`.`credito` + VALUES(`credito`),"_s
      << u"        `livro_caixa_mes`.`debito` = `livro_caixa_mes`.`debito` + VALUES(`debito`);"_s
      << u"    DELETE FROM `:schema`.`livro_caixa_mes` WHERE `codTipoPg` = OLD.`codTipoPg`;"_s
      << u"  END IF;"_s;
  return sql;
}

void AdicionarPreenchimentoLivroCaixaMes(TTabela &tabela)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"TOTAIS MENSAIS DO LIVRO CAIXA"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SetCampoRetConsulta(u"refazer"_s);
  e->SetIgualdade(u"1"_s);
  e->SQLConsulta() << u"SELECT COALESCE((SELECT IF(valor <> %1, 1, 0) FROM `:schema`.`configuracoes`"_s.arg(
                          kVersaoLivroCaixa)
                   << u"  WHERE grupo = \"MYSQL\" AND chave = 'VERSAO_BD_LIVRO_CAIXA'), 1) refazer"_s;
  *e->AddSQLExecucao() << u"DELETE FROM `:schema`.`livro_caixa_mes`"_s;
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`livro_caixa_mes` (`idCaixa`, `codTipoPg`, `mes`, `credito`, `debito`)"_s
      << u"SELECT `idCaixa`, COALESCE(`codTipoPg`, ''), "_s + MesLivroCaixa(u"`dtLancamento`"_s) + u","_s
      << u"  SUM(IF(`tipo` = 'C', COALESCE(`valor`, 0), 0)), SUM(IF(`tipo` = 'D', COALESCE(`valor`, 0), 0))"_s
      << u"FROM `:schema`.`livro_caixa`"_s
      << u"WHERE `dtLancamento` IS NOT NULL AND `tipo` IN ('C', 'D')"_s
      << u"GROUP BY 1, 2, 3"_s;
  tabela.AddExtras(std::move(e));
}

int VersaoLivroCaixa() { return kVersaoLivroCaixa; }

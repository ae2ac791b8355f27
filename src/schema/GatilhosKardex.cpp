/*
 * Builds the SQL lines of the trigger bodies that keep movimentacao_produto_dia in step with its
 * sources, and the statements that sum it again from nothing. The functions taking a sinal write
 * upserts that add a signed quantity to a product's day, so an update is handled by taking OLD
 * away and adding NEW; the conditions ending in Mudou tell when that pair is needed. The counting
 * rules are written out separately for items, movements, CFOPs and the full fill: a change to one
 * must be made in the others, or the running totals drift from the refilled ones.
 */
#include "schema/GatilhosKardex.h"

#include "schema/Extras.h"

using namespace Qt::StringLiterals;

namespace {

// Needs a unique key over product and day; without it each change would add a row instead of
// adding to the day's balance.
const QString kSomar = u"  ON DUPLICATE KEY UPDATE `saldoDia` = `saldoDia` + VALUES(`saldoDia`);"_s;
const QString kInserir = u"INSERT INTO `:schema`.`movimentacao_produto_dia` (`idProduto`, `dia`, `saldoDia`)"_s;

// The bodies run while @exec_kardex is NULL on the firing connection: bulk loading switches them
// off for its own connection and fills the days once at its end (SQLPreenchimentoKardex).
QStringList Ligado(QStringList corpo)
{
  for (QString &l : corpo)
    l.prepend(u"  "_s);
  corpo.prepend(u"  IF (@exec_kardex IS NULL) THEN"_s);
  corpo.append(u"  END IF;"_s);
  return corpo;
}

// Goes in front of a quantity expression, so plus is empty text. With "-", an exit of 5 becomes
// -(-1) * 5 = 5, which undoes it.
QString Sinal(const QString &sinal) { return sinal == u"-" ? u"-"_s : QString(); }
// A consumption lowers the balance, so adding one writes the minus and taking it away writes none.
QString Oposto(const QString &sinal) { return sinal == u"-" ? QString() : u"-"_s; }

} // namespace

// A code missing from cfops makes the subquery NULL, so that item does not count, while an empty
// code does. If the movement is not issued, the SELECT gives no row and the day stays untouched.
QStringList KardexItem(const QString &r, const QString &sinal)
{
  return Ligado({
    u"  IF ("_s + r + u".`cancelado` = \"N\" AND (COALESCE("_s + r + u".`codCfop`, \"\") = \"\" OR"_s,
    u"      (SELECT cf.`estoque` FROM `:schema`.`cfops` cf WHERE cf.`codCfop` = "_s + r + u".`codCfop`) = 0)) THEN"_s,
    u"    "_s + kInserir,
    u"      SELECT "_s + r + u".`idProduto`, m.`dtMovimentacao`, "_s + Sinal(sinal) + u"IF(m.`modoMov` = \"E\", 1, -1) * COALESCE("_s +
        r + u".`qtde`, 0)"_s,
    u"      FROM `:schema`.`movimentacao` m WHERE m.`idMovimentacao` = "_s + r +
        u".`idMovimentacao` AND m.`stMov` = \"E\""_s,
    u"    "_s + kSomar,
    u"  END IF;"_s,
  });
}

QString KardexItemMudou()
{
  // The comparison is null-safe: with =, a quantity going from NULL to 5 would make the test NULL
  // and the change would be skipped.
  return u"NOT (OLD.`idMovimentacao` <=> NEW.`idMovimentacao` AND OLD.`idProduto` <=> NEW.`idProduto` AND "
         "OLD.`qtde` <=> NEW.`qtde` AND OLD.`cancelado` <=> NEW.`cancelado` AND OLD.`codCfop` <=> NEW.`codCfop`)"_s;
}

// The item's cancellation and CFOP play no part for consumptions, here, in KardexMovimento or in
// the fill. The marker is tested with <=> because <> against a NULL @kardexApagando would drop
// every consumption.
QStringList KardexComposicao(const QString &r, const QString &sinal)
{
  return Ligado({
    u"  "_s + kInserir,
    u"    SELECT "_s + r + u".`idProduto`, m.`dtMovimentacao`, "_s + Oposto(sinal) + u"COALESCE("_s + r + u".`qtde`, 0)"_s,
    u"    FROM `:schema`.`movimentacao` m WHERE m.`idMovimentacao` = "_s + r + u".`idMovimentacao` AND m.`stMov` = \"E\""_s,
    u"      AND NOT (m.`idMovimentacao` <=> @kardexApagando)"_s,
    u"  "_s + kSomar,
  });
}

QString KardexComposicaoMudou()
{
  return u"NOT (OLD.`idMovimentacao` <=> NEW.`idMovimentacao` AND OLD.`idProduto` <=> NEW.`idProduto` AND "
         "OLD.`qtde` <=> NEW.`qtde`)"_s;
}

// Reads the items as they stand in the table. An exit with 3 and 2 of one product gives -5; when
// its date changes, OLD puts 5 back on the old day and NEW writes -5 on the new one.
QStringList KardexMovimento(const QString &m, const QString &sinal)
{
  return Ligado({
    u"  IF ("_s + m + u".`stMov` = \"E\") THEN"_s,
    u"    "_s + kInserir,
    u"      SELECT i.`idProduto`, "_s + m + u".`dtMovimentacao`, "_s + Sinal(sinal) + u"SUM(IF("_s + m +
        u".`modoMov` = \"E\", 1, -1) * COALESCE(i.`qtde`, 0))"_s,
    u"      FROM `:schema`.`itens` i LEFT JOIN `:schema`.`cfops` cf ON cf.`codCfop` = i.`codCfop`"_s,
    u"      WHERE i.`idMovimentacao` = "_s + m + u".`idMovimentacao` AND i.`cancelado` = \"N\""_s,
    u"        AND (cf.`estoque` = 0 OR COALESCE(i.`codCfop`, \"\") = \"\")"_s,
    u"      GROUP BY i.`idProduto`"_s,
    u"    "_s + kSomar,
    // The consumptions through the movement's items: the consumption rows are found by their item.
    u"    "_s + kInserir,
    u"      SELECT c.`idProduto`, "_s + m + u".`dtMovimentacao`, "_s + Oposto(sinal) + u"SUM(COALESCE(c.`qtde`, 0))"_s,
    u"      FROM `:schema`.`itens` i"_s,
    u"      INNER JOIN `:schema`.`itens_composicao` c ON c.`idMovimentacaoItem` = i.`idMovimentacaoItem`"_s,
    u"      WHERE i.`idMovimentacao` = "_s + m + u".`idMovimentacao` AND c.`idMovimentacao` = "_s + m +
        u".`idMovimentacao`"_s,
    u"      GROUP BY c.`idProduto`"_s,
    u"    "_s + kSomar,
    u"  END IF;"_s,
  });
}

QString KardexMovimentoMudou()
{
  return u"NOT (OLD.`stMov` <=> NEW.`stMov` AND OLD.`modoMov` <=> NEW.`modoMov` AND "
         "OLD.`dtMovimentacao` <=> NEW.`dtMovimentacao`)"_s;
}

QStringList KardexApagarMovimento()
{
  QStringList s = KardexMovimento(u"OLD"_s, u"-"_s);
  // Set outside the @exec_kardex test, so it is set even when the bodies are off.
  s << u"  SET @kardexApagando = OLD.`idMovimentacao`;"_s;
  return s;
}

// The variable lasts as long as the connection: left set, it would keep later consumption changes
// of that movement out of the totals.
QStringList KardexFimApagarMovimento() { return {u"  SET @kardexApagando = NULL;"_s}; }

// Groups by day as well, since one code can span many movements. Empty codes are left out because
// their items count whatever cfops holds.
QStringList KardexCfop(const QString &r, const QString &sinal)
{
  return Ligado({
    u"  IF ("_s + r + u".`estoque` = 0 AND COALESCE("_s + r + u".`codCfop`, \"\") <> \"\") THEN"_s,
    u"    "_s + kInserir,
    u"      SELECT i.`idProduto`, m.`dtMovimentacao`, "_s + Sinal(sinal) +
        u"SUM(IF(m.`modoMov` = \"E\", 1, -1) * COALESCE(i.`qtde`, 0))"_s,
    u"      FROM `:schema`.`itens` i INNER JOIN `:schema`.`movimentacao` m ON m.`idMovimentacao` = i.`idMovimentacao`"_s,
    u"      WHERE i.`codCfop` = "_s + r + u".`codCfop` AND i.`cancelado` = \"N\" AND m.`stMov` = \"E\""_s,
    u"      GROUP BY i.`idProduto`, m.`dtMovimentacao`"_s,
    u"    "_s + kSomar,
    u"  END IF;"_s,
  });
}

// The table is emptied first because the insert has no upsert clause. UNION ALL matters: a product
// with -5 from items and -5 from consumptions on one day must give -10, and UNION would merge the
// equal rows into one.
QList<QStringList> SQLPreenchimentoKardex()
{
  return {
      {u"DELETE FROM `:schema`.`movimentacao_produto_dia`"_s},
      {kInserir,
       u"SELECT t.`idProduto`, t.`dia`, SUM(t.`saldo`) FROM ("_s,
       u"  SELECT i.`idProduto`, m.`dtMovimentacao` AS `dia`, SUM(IF(m.`modoMov` = 'E', 1, -1) * COALESCE(i.`qtde`, 0)) AS `saldo`"_s,
       u"  FROM `:schema`.`itens` i"_s,
       u"  INNER JOIN `:schema`.`movimentacao` m ON m.`idMovimentacao` = i.`idMovimentacao`"_s,
       u"  LEFT JOIN `:schema`.`cfops` cf ON cf.`codCfop` = i.`codCfop`"_s,
       u"  WHERE m.`stMov` = 'E' AND i.`cancelado` = 'N' AND (cf.`estoque` = 0 OR COALESCE(i.`codCfop`, '') = '')"_s,
       u"  GROUP BY 1, 2"_s,
       u"  UNION ALL"_s,
       u"  SELECT c.`idProduto`, m.`dtMovimentacao`, -SUM(COALESCE(c.`qtde`, 0))"_s,
       u"  FROM `:schema`.`itens_composicao` c"_s,
       u"  INNER JOIN `:schema`.`movimentacao` m ON m.`idMovimentacao` = c.`idMovimentacao`"_s,
       u"  WHERE m.`stMov` = 'E'"_s,
       u"  GROUP BY 1, 2) t"_s,
       u"GROUP BY 1, 2"_s},
  };
}

void AdicionarPreenchimentoKardex(TTabela &tabela)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(u"SALDOS DIARIOS DOS PRODUTOS"_s);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SetCampoRetConsulta(u"refazer"_s);
  e->SetIgualdade(u"1"_s);
  // The outer COALESCE turns a missing version row into 1, so a database without one is filled
  // too.
  e->SQLConsulta() << u"SELECT COALESCE((SELECT IF(valor <> %1, 1, 0) FROM `:schema`.`configuracoes`"_s.arg(tabela.Versao())
                   << u"  WHERE grupo = \"MYSQL\" AND chave = 'VERSAO_BD_MOVIMENTACAO_PRODUTO_DIA'), 1) refazer"_s;
  for (const QStringList &sql : SQLPreenchimentoKardex())
    *e->AddSQLExecucao() << sql;
  tabela.AddExtras(std::move(e));
}

std::unique_ptr<TSQL> SQLCfops()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << KardexCfop(u"NEW"_s, u"+"_s);
  // When estoque goes from 0 to 1, OLD takes the items out and NEW adds nothing.
  sql->Update() << u"  IF (NOT (OLD.`codCfop` <=> NEW.`codCfop` AND OLD.`estoque` <=> NEW.`estoque`)) THEN"_s
                << KardexCfop(u"OLD"_s, u"-"_s) << KardexCfop(u"NEW"_s, u"+"_s) << u"  END IF;"_s;
  sql->Delete() << KardexCfop(u"OLD"_s, u"-"_s);
  return sql;
}

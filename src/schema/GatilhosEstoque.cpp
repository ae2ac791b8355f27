#include "schema/GatilhosEstoque.h"

#include "schema/GatilhosKardex.h"

using namespace Qt::StringLiterals;

// Four totals move: the product total (produtos_estoque), the place total (estoque_multiplo), the grid
// total (estoque_grade) and the place grid total (estoque_multiplo_grade). The moving bodies act only
// while @exec_trigger is NULL on the firing connection; they update existing total rows and never
// insert one (the zero-row bodies and the seeds make them). Intermediate values live in user
// variables of the connection, each set before it is read.

namespace {

// The two stock settings ("N" when the row is missing) and the production mode they decide: exits
// consume components, or entries when the production module is on.
QStringList Configuracoes()
{
  return {
    u"    SET @CalcProducao = COALESCE((SELECT `valor` FROM `:schema`.`configuracoes`"_s,
    u"      WHERE `grupo` = \"ESTOQUE\" AND `chave` = \"CALCULAR_PRODUCAO_PROPRIA\"), \"N\");"_s,
    u"    SET @ModuloProducao = COALESCE((SELECT `valor` FROM `:schema`.`configuracoes`"_s,
    u"      WHERE `grupo` = \"ESTOQUE\" AND `chave` = \"MODULO_PRODUCAO\"), \"N\");"_s,
    u"    SET @modo = IF(@ModuloProducao = \"N\", \"S\", \"E\");"_s,
  };
}

// What an item row (NEW or OLD) needs: its movement's state and mode, its product's manufacture and
// mixed production, its CFOP's stock flag (NULL when the code names no CFOP). sufixo names the set.
QStringList LeituraItem(const QString &r, const QString &sufixo)
{
  return {
    u"    SET @stMov"_s + sufixo + u" = (SELECT `stMov` FROM `:schema`.`movimentacao` WHERE `idMovimentacao` = "_s + r +
        u".`idMovimentacao`);"_s,
    u"    SET @modoMov"_s + sufixo + u" = (SELECT `modoMov` FROM `:schema`.`movimentacao` WHERE `idMovimentacao` = "_s +
        r + u".`idMovimentacao`);"_s,
    u"    SET @tpManufatura"_s + sufixo + u" = (SELECT `tpManufatura` FROM `:schema`.`produtos` WHERE `idProduto` = "_s +
        r + u".`idProduto`);"_s,
    u"    SET @producaoMista"_s + sufixo + u" = (SELECT `producaoMista` FROM `:schema`.`produtos` WHERE `idProduto` = "_s +
        r + u".`idProduto`);"_s,
    u"    SET @estoque"_s + sufixo + u" = (SELECT `estoque` FROM `:schema`.`cfops` WHERE `codCfop` = "_s + r +
        u".`codCfop`);"_s,
  };
}

// The item counts: issued movement, item not cancelled, CFOP that moves stock or no CFOP at all.
QString Conta(const QString &r, const QString &sufixo)
{
  return u"@stMov"_s + sufixo + u" = \"E\" AND "_s + r + u".`cancelado` = \"N\" AND (@estoque"_s + sufixo +
         u" = 0 OR COALESCE("_s + r + u".`codCfop`, \"\") = \"\")"_s;
}

QString MoveProprio(const QString &sufixo)
{
  return u"@CalcProducao = \"S\" OR @tpManufatura"_s + sufixo + u" = \"T\""_s;
}

QString Consome(const QString &sufixo)
{
  return u"(@modoMov"_s + sufixo + u" = @modo OR @producaoMista"_s + sufixo + u" = \"S\") AND @tpManufatura"_s + sufixo +
         u" = \"P\""_s;
}

// Applies (sinal "+") or undoes ("-") item row r under the mode in @modoMov<sufixo>: its product and
// place totals, and through its grid rows the grid and place grid totals (a joined update changes
// each total row once per statement).
QStringList Totais(const QString &r, const QString &sufixo, const QString &sinal, const QString &recuo)
{
  const QString q = u" "_s + sinal + u" IF(@modoMov"_s + sufixo + u" = \"E\", 1, -1) * "_s;
  return {
    recuo + u"UPDATE `:schema`.`produtos_estoque` SET `estoque` = COALESCE(`estoque`, 0)"_s + q + u"COALESCE("_s + r +
        u".`qtde`, 0)"_s,
    recuo + u"  WHERE `idProduto` = "_s + r + u".`idProduto`;"_s,
    recuo + u"UPDATE `:schema`.`estoque_multiplo` SET `estoque` = COALESCE(`estoque`, 0)"_s + q + u"COALESCE("_s + r +
        u".`qtde`, 0)"_s,
    recuo + u"  WHERE `idProduto` = "_s + r + u".`idProduto` AND `idEstoque` = "_s + r + u".`idEstoque`;"_s,
    recuo + u"UPDATE `:schema`.`estoque_grade` eg"_s,
    recuo + u"  INNER JOIN `:schema`.`itens_grade` ig ON ig.`idGrade` = eg.`idGrade`"_s,
    recuo + u"  SET eg.`estoque` = COALESCE(eg.`estoque`, 0)"_s + q + u"COALESCE(ig.`qtde`, 0)"_s,
    recuo + u"  WHERE ig.`idMovimentacaoItem` = "_s + r + u".`idMovimentacaoItem` AND eg.`idProduto` = "_s + r +
        u".`idProduto`;"_s,
    recuo + u"UPDATE `:schema`.`estoque_multiplo_grade` emg"_s,
    recuo + u"  INNER JOIN `:schema`.`itens_grade` ig ON ig.`idGrade` = emg.`idGrade`"_s,
    recuo + u"  SET emg.`estoque` = COALESCE(emg.`estoque`, 0)"_s + q + u"COALESCE(ig.`qtde`, 0)"_s,
    recuo + u"  WHERE ig.`idMovimentacaoItem` = "_s + r + u".`idMovimentacaoItem` AND emg.`idProduto` = "_s + r +
        u".`idProduto`"_s,
    recuo + u"    AND emg.`idEstoque` = "_s + r + u".`idEstoque`;"_s,
  };
}

// Inserts the composition rows that the query (recuo + its lines) selects, each as idMovimentacao,
// idMovimentacaoItem, idEstoque, idProduto, qtde. The keys come from the table's own counter, one row
// per statement, stepped so that they stay in this server's share (keys congruent to IDSERV modulo
// QTDESERV, as getId's): getId here would make every statement that fires this body hold the key
// table's lock while it waits for the stock rows of another station, and a row-by-row insert takes
// the counter for that row only, never for the rest of the statement. The session's own step comes
// back afterwards, also when an insert fails.
QStringList InserirComposicao(const QStringList &consulta, const QString &recuo)
{
  QStringList s{
    recuo + u"BEGIN"_s,
    recuo + u"  DECLARE _fimComposicao INT DEFAULT 0;"_s,
    recuo + u"  DECLARE _idServ, _qtdeServ, _passo, _inicio INT;"_s,
    recuo + u"  DECLARE _idMovimentacao, _idMovimentacaoItem, _idProduto BIGINT UNSIGNED;"_s,
    recuo + u"  DECLARE _idEstoque INT UNSIGNED;"_s,
    recuo + u"  DECLARE _qtde DECIMAL(30,6);"_s,
    recuo + u"  DECLARE _composicao CURSOR FOR"_s,
  };
  for (const QString &l : consulta)
    s << recuo + u"  "_s + l;
  s.last() += u';';
  s << recuo + u"  DECLARE CONTINUE HANDLER FOR NOT FOUND SET _fimComposicao = 1;"_s
    << recuo + u"  DECLARE EXIT HANDLER FOR SQLEXCEPTION"_s
    << recuo + u"  BEGIN"_s
    << recuo + u"    SET @@session.auto_increment_increment = _passo, @@session.auto_increment_offset = _inicio;"_s
    << recuo + u"    RESIGNAL;"_s
    << recuo + u"  END;"_s
    << recuo + u"  SET _passo = @@session.auto_increment_increment, _inicio = @@session.auto_increment_offset;"_s
    << recuo + u"  SET _idServ = (SELECT `valor` FROM `:schema`.`configuracoes` WHERE `grupo` = \"MYSQL\" AND `chave` = \"IDSERV\");"_s
    << recuo + u"  SET _qtdeServ = (SELECT `valor` FROM `:schema`.`configuracoes` WHERE `grupo` = \"MYSQL\" AND `chave` = \"QTDESERV\");"_s
    << recuo + u"  IF (_idServ IS NULL OR _qtdeServ IS NULL OR _qtdeServ < 1) THEN"_s
    << recuo + u"    SET _idServ = 1, _qtdeServ = 1;"_s
    << recuo + u"  END IF;"_s
    << recuo + u"  SET @@session.auto_increment_increment = _qtdeServ,"_s
    << recuo + u"      @@session.auto_increment_offset = MOD(MOD(_idServ - 1, _qtdeServ) + _qtdeServ, _qtdeServ) + 1;"_s
    << recuo + u"  OPEN _composicao;"_s
    << recuo + u"  composicao: LOOP"_s
    // The component's own trigger runs inside the insert: its statements must not end the loop.
    << recuo + u"    SET _fimComposicao = 0;"_s
    << recuo + u"    FETCH _composicao INTO _idMovimentacao, _idMovimentacaoItem, _idEstoque, _idProduto, _qtde;"_s
    << recuo + u"    IF (_fimComposicao = 1) THEN"_s
    << recuo + u"      LEAVE composicao;"_s
    << recuo + u"    END IF;"_s
    << recuo + u"    INSERT INTO `:schema`.`itens_composicao` (`idItemComposicao`, `idMovimentacao`, `idMovimentacaoItem`,"_s
    << recuo + u"      `idEstoque`, `idProduto`, `qtde`)"_s
    << recuo + u"      VALUES (NULL, _idMovimentacao, _idMovimentacaoItem, _idEstoque, _idProduto, _qtde);"_s
    << recuo + u"  END LOOP;"_s
    << recuo + u"  CLOSE _composicao;"_s
    << recuo + u"  SET @@session.auto_increment_increment = _passo, @@session.auto_increment_offset = _inicio;"_s
    << recuo + u"END;"_s;
  return s;
}

// One composition row per composition line of item r's product for its size (or for every size),
// leaving out components of service groups.
QStringList ComposicaoItem(const QString &r, const QString &recuo)
{
  return InserirComposicao(
      {
        u"SELECT "_s + r + u".`idMovimentacao`, "_s + r + u".`idMovimentacaoItem`, "_s + r + u".`idEstoque`, c.`idComponente`, "_s +
            r + u".`qtde` * c.`qtde`"_s,
        u"FROM `:schema`.`composicao` c"_s,
        u"INNER JOIN `:schema`.`produtos` p ON p.`idProduto` = c.`idComponente`"_s,
        u"INNER JOIN `:schema`.`grupo_produtos` g ON g.`idgrupoProduto` = p.`idgrupoProduto`"_s,
        u"WHERE c.`idComposto` = "_s + r + u".`idProduto` AND (c.`idTamanho` = "_s + r + u".`idTamanho` OR c.`idTamanho` IS NULL)"_s,
        u"  AND g.`tipo` <> \"S\""_s,
        u"ORDER BY c.`idComposicao`"_s,
      },
      recuo);
}

// The items of movement m that count and whose product moves its own totals (FROM and WHERE of the
// sums below).
QStringList ItensContados(const QString &m, const QString &recuo)
{
  return {
    recuo + u"      FROM `:schema`.`itens` i"_s,
    recuo + u"      INNER JOIN `:schema`.`produtos` p ON p.`idProduto` = i.`idProduto`"_s,
    recuo + u"      LEFT JOIN `:schema`.`cfops` cf ON cf.`codCfop` = i.`codCfop`"_s,
    recuo + u"      WHERE i.`idMovimentacao` = "_s + m + u".`idMovimentacao` AND i.`cancelado` = \"N\""_s,
    recuo + u"        AND (cf.`estoque` = 0 OR COALESCE(i.`codCfop`, \"\") = \"\")"_s,
    recuo + u"        AND (@CalcProducao = \"S\" OR p.`tpManufatura` = \"T\")"_s,
  };
}

// Applies or undoes all counted items of movement m at once under mode column m.`modoMov`: each total
// changes by the signed sum of its items (grid totals by the sums of the items' grid rows, the place
// grid totals on the item's place, as when the items were applied one by one).
QStringList TotaisMovimento(const QString &m, const QString &sinal, const QString &recuo)
{
  const QString q = u" "_s + sinal + u" IF("_s + m + u".`modoMov` = \"E\", 1, -1) * t.`qtde`;"_s;
  const QStringList contados = ItensContados(m, recuo);
  QStringList s;
  s << recuo + u"UPDATE `:schema`.`produtos_estoque` pe"_s
    << recuo + u"  INNER JOIN (SELECT i.`idProduto`, SUM(COALESCE(i.`qtde`, 0)) AS `qtde`"_s << contados
    << recuo + u"      GROUP BY i.`idProduto`) t ON t.`idProduto` = pe.`idProduto`"_s
    << recuo + u"  SET pe.`estoque` = COALESCE(pe.`estoque`, 0)"_s + q;
  s << recuo + u"UPDATE `:schema`.`estoque_multiplo` em"_s
    << recuo + u"  INNER JOIN (SELECT i.`idProduto`, i.`idEstoque`, SUM(COALESCE(i.`qtde`, 0)) AS `qtde`"_s << contados
    << recuo + u"      GROUP BY i.`idProduto`, i.`idEstoque`) t"_s
    << recuo + u"    ON t.`idProduto` = em.`idProduto` AND t.`idEstoque` = em.`idEstoque`"_s
    << recuo + u"  SET em.`estoque` = COALESCE(em.`estoque`, 0)"_s + q;
  const auto comGrade = [&contados, &recuo] {
    QStringList c = contados;
    c.insert(1, recuo + u"      INNER JOIN `:schema`.`itens_grade` ig"_s);
    c.insert(2, recuo + u"        ON ig.`idMovimentacaoItem` = i.`idMovimentacaoItem`"_s);
    return c;
  };
  s << recuo + u"UPDATE `:schema`.`estoque_grade` eg"_s
    << recuo + u"  INNER JOIN (SELECT i.`idProduto`, ig.`idGrade`, SUM(COALESCE(ig.`qtde`, 0)) AS `qtde`"_s << comGrade()
    << recuo + u"      GROUP BY i.`idProduto`, ig.`idGrade`) t"_s
    << recuo + u"    ON t.`idProduto` = eg.`idProduto` AND t.`idGrade` = eg.`idGrade`"_s
    << recuo + u"  SET eg.`estoque` = COALESCE(eg.`estoque`, 0)"_s + q;
  s << recuo + u"UPDATE `:schema`.`estoque_multiplo_grade` emg"_s
    << recuo + u"  INNER JOIN (SELECT i.`idProduto`, ig.`idGrade`, i.`idEstoque`, SUM(COALESCE(ig.`qtde`, 0)) AS `qtde`"_s
    << comGrade() << recuo + u"      GROUP BY i.`idProduto`, ig.`idGrade`, i.`idEstoque`) t"_s
    << recuo + u"    ON t.`idProduto` = emg.`idProduto` AND t.`idGrade` = emg.`idGrade`"_s
    << recuo + u"      AND t.`idEstoque` = emg.`idEstoque`"_s
    << recuo + u"  SET emg.`estoque` = COALESCE(emg.`estoque`, 0)"_s + q;
  return s;
}

QStringList ApagarComposicao(const QString &campo, const QString &valor, const QString &recuo)
{
  return {recuo + u"DELETE FROM `:schema`.`itens_composicao` WHERE `"_s + campo + u"` = "_s + valor + u";"_s};
}

// The items of an issued movement that count and consume their composition (the same rule as an item
// added to an issued movement), each with one row per composition line.
QStringList ComposicaoMovimento(const QString &recuo)
{
  return InserirComposicao(
      {
        u"SELECT i.`idMovimentacao`, i.`idMovimentacaoItem`, i.`idEstoque`, c.`idComponente`, i.`qtde` * c.`qtde`"_s,
        u"FROM `:schema`.`itens` i"_s,
        u"INNER JOIN `:schema`.`produtos` pi ON pi.`idProduto` = i.`idProduto`"_s,
        u"LEFT JOIN `:schema`.`cfops` cf ON cf.`codCfop` = i.`codCfop`"_s,
        u"INNER JOIN `:schema`.`composicao` c ON c.`idComposto` = i.`idProduto`"_s,
        u"  AND (c.`idTamanho` = i.`idTamanho` OR c.`idTamanho` IS NULL)"_s,
        u"INNER JOIN `:schema`.`produtos` p ON p.`idProduto` = c.`idComponente`"_s,
        u"INNER JOIN `:schema`.`grupo_produtos` g ON g.`idgrupoProduto` = p.`idgrupoProduto`"_s,
        u"WHERE i.`idMovimentacao` = NEW.`idMovimentacao` AND g.`tipo` <> \"S\""_s,
        u"  AND (NEW.`modoMov` = @modo OR pi.`producaoMista` = \"S\") AND pi.`tpManufatura` = \"P\""_s,
        u"  AND i.`cancelado` = \"N\" AND (cf.`estoque` = 0 OR COALESCE(i.`codCfop`, \"\") = \"\")"_s,
        u"ORDER BY i.`idMovimentacaoItem`, c.`idComposicao`"_s,
      },
      recuo);
}

// Reading of a grid row's item (NEW or OLD grid row): movement state and mode, CFOP stock flag (each
// the first row found), and the item's cancellation, place and CFOP code.
QStringList LeituraItemGrade(const QString &r)
{
  const QString item = u" FROM `:schema`.`itens` i"_s;
  const QString onde = u" WHERE i.`idMovimentacaoItem` = "_s + r + u".`idMovimentacaoItem`"_s;
  const QString mov = u" INNER JOIN `:schema`.`movimentacao` m ON m.`idMovimentacao` = i.`idMovimentacao`"_s;
  return {
    u"    SET @stMov = (SELECT m.`stMov`"_s + item + mov + onde + u" LIMIT 1);"_s,
    u"    SET @modoMov = (SELECT m.`modoMov`"_s + item + mov + onde + u" LIMIT 1);"_s,
    u"    SET @estoque = (SELECT cf.`estoque`"_s + item +
        u" INNER JOIN `:schema`.`cfops` cf ON cf.`codCfop` = i.`codCfop`"_s + onde + u" LIMIT 1);"_s,
    u"    SET @cancelado = (SELECT i.`cancelado`"_s + item + onde + u");"_s,
    u"    SET @idEstoque = (SELECT i.`idEstoque`"_s + item + onde + u");"_s,
    u"    SET @codCfop = (SELECT i.`codCfop`"_s + item + onde + u");"_s,
    u"    SET @tpManufatura = (SELECT p.`tpManufatura`"_s + item +
        u" INNER JOIN `:schema`.`produtos` p ON p.`idProduto` = i.`idProduto`"_s + onde + u");"_s,
  };
}

// A grid row moves its totals only where its item moves its product's own totals: the same rule as
// the movement's issue and cancellation, so a cancelled sale gives back exactly what it took.
QString ContaItemGrade()
{
  return u"@stMov = \"E\" AND @cancelado = \"N\" AND (@estoque = 0 OR COALESCE(@codCfop, \"\") = \"\") AND ("_s +
         MoveProprio(QString()) + u")"_s;
}

// Grid total and place grid total (on the item's place) of grid row r's entry, plus or minus its
// signed quantity.
QStringList TotaisGrade(const QString &r, const QString &sinal)
{
  const QString q = u" "_s + sinal + u" IF(@modoMov = \"E\", 1, -1) * COALESCE("_s + r + u".`qtde`, 0)"_s;
  return {
    u"      UPDATE `:schema`.`estoque_grade` SET `estoque` = COALESCE(`estoque`, 0)"_s + q,
    u"        WHERE `idGrade` = "_s + r + u".`idGrade`;"_s,
    u"      UPDATE `:schema`.`estoque_multiplo_grade` SET `estoque` = COALESCE(`estoque`, 0)"_s + q,
    u"        WHERE `idGrade` = "_s + r + u".`idGrade` AND `idEstoque` = @idEstoque;"_s,
  };
}

QString Ligado() { return u"  IF (@exec_trigger IS NULL) THEN"_s; }
QString FimSe(const QString &recuo = u"  "_s) { return recuo + u"END IF;"_s; }

// Body of an item trigger that undoes OLD (update and delete): its totals and its composition rows.
QStringList DesfazerItem(const QString &sufixo)
{
  QStringList s;
  s << u"    IF ("_s + Conta(u"OLD"_s, sufixo) + u") THEN"_s;
  s << u"      IF ("_s + MoveProprio(sufixo) + u") THEN"_s << Totais(u"OLD"_s, sufixo, u"-"_s, u"        "_s)
    << FimSe(u"      "_s);
  s << ApagarComposicao(u"idMovimentacaoItem"_s, u"OLD.`idMovimentacaoItem`"_s, u"      "_s) << FimSe(u"    "_s);
  return s;
}

QStringList AplicarItem(const QString &sufixo)
{
  QStringList s;
  s << u"    IF ("_s + Conta(u"NEW"_s, sufixo) + u") THEN"_s;
  s << u"      IF ("_s + MoveProprio(sufixo) + u") THEN"_s << Totais(u"NEW"_s, sufixo, u"+"_s, u"        "_s)
    << FimSe(u"      "_s);
  s << u"      IF ("_s + Consome(sufixo) + u") THEN"_s << ComposicaoItem(u"NEW"_s, u"        "_s) << FimSe(u"      "_s);
  s << FimSe(u"    "_s);
  return s;
}

// Undo of all counted items of movement OLD, then its composition rows go (their triggers give the
// components back).
QStringList DesfazerMovimento()
{
  QStringList s = TotaisMovimento(u"OLD"_s, u"-"_s, u"      "_s);
  s << ApagarComposicao(u"idMovimentacao"_s, u"OLD.`idMovimentacao`"_s, u"      "_s);
  return s;
}

} // namespace

std::unique_ptr<TSQL> SQLItens()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << KardexItem(u"NEW"_s, u"+"_s);
  sql->Insert() << Ligado() << Configuracoes() << LeituraItem(u"NEW"_s, QString()) << AplicarItem(QString()) << FimSe();
  sql->Update() << u"  IF ("_s + KardexItemMudou() + u") THEN"_s << KardexItem(u"OLD"_s, u"-"_s)
                << KardexItem(u"NEW"_s, u"+"_s) << FimSe();
  sql->Update() << Ligado() << Configuracoes() << LeituraItem(u"OLD"_s, u"OLD"_s) << LeituraItem(u"NEW"_s, u"NEW"_s)
                << DesfazerItem(u"OLD"_s) << AplicarItem(u"NEW"_s) << FimSe();
  sql->Delete() << KardexItem(u"OLD"_s, u"-"_s);
  sql->Delete() << Ligado() << Configuracoes() << LeituraItem(u"OLD"_s, QString()) << DesfazerItem(QString())
                << FimSe();
  return sql;
}

std::unique_ptr<TSQL> SQLItensGrade()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << Ligado() << Configuracoes() << LeituraItemGrade(u"NEW"_s) << u"    IF ("_s + ContaItemGrade() + u") THEN"_s
                << TotaisGrade(u"NEW"_s, u"+"_s) << FimSe(u"    "_s) << FimSe();
  sql->Update() << Ligado() << Configuracoes() << LeituraItemGrade(u"NEW"_s) << u"    IF ("_s + ContaItemGrade() + u") THEN"_s
                << TotaisGrade(u"OLD"_s, u"-"_s) << TotaisGrade(u"NEW"_s, u"+"_s) << FimSe(u"    "_s) << FimSe();
  sql->Delete() << Ligado() << Configuracoes() << LeituraItemGrade(u"OLD"_s) << u"    IF ("_s + ContaItemGrade() + u") THEN"_s
                << TotaisGrade(u"OLD"_s, u"-"_s) << FimSe(u"    "_s) << FimSe();
  return sql;
}

std::unique_ptr<TSQL> SQLItensComposicao()
{
  // Only the product total of the component, whatever the movement's mode.
  const auto total = [](const QString &r, const QString &sinal) -> QString {
    return u"    UPDATE `:schema`.`produtos_estoque` SET `estoque` = COALESCE(`estoque`, 0) "_s + sinal +
           u" COALESCE("_s + r + u".`qtde`, 0) WHERE `idProduto` = "_s + r + u".`idProduto`;"_s;
  };
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << KardexComposicao(u"NEW"_s, u"+"_s) << Ligado() << total(u"NEW"_s, u"-"_s) << FimSe();
  sql->Update() << u"  IF ("_s + KardexComposicaoMudou() + u") THEN"_s << KardexComposicao(u"OLD"_s, u"-"_s)
                << KardexComposicao(u"NEW"_s, u"+"_s) << FimSe();
  sql->Update() << Ligado() << total(u"OLD"_s, u"+"_s) << total(u"NEW"_s, u"-"_s) << FimSe();
  sql->Delete() << KardexComposicao(u"OLD"_s, u"-"_s) << Ligado() << total(u"OLD"_s, u"+"_s) << FimSe();
  return sql;
}

std::unique_ptr<TSQL> SQLMovimentacao()
{
  auto sql = std::make_unique<TSQL>();
  // Issued and then cancelled or reopened: undo under the old mode. Issued: apply under the new mode,
  // then write the composition rows. A NULL state on either side matches neither.
  // The day totals move first, over the consumption rows as they stand: those the stock bodies
  // write or delete below move them through their own triggers.
  sql->Update() << u"  IF ("_s + KardexMovimentoMudou() + u") THEN"_s << KardexMovimento(u"OLD"_s, u"-"_s)
                << KardexMovimento(u"NEW"_s, u"+"_s) << FimSe();
  sql->Update() << Ligado() << Configuracoes()
                << u"    IF (OLD.`stMov` = \"E\" AND NEW.`stMov` <> \"E\") THEN"_s << DesfazerMovimento()
                << u"    ELSEIF (OLD.`stMov` <> \"E\" AND NEW.`stMov` = \"E\") THEN"_s
                << TotaisMovimento(u"NEW"_s, u"+"_s, u"      "_s) << ComposicaoMovimento(u"      "_s)
                << FimSe(u"    "_s) << FimSe();
  // The items and grid rows go by cascade, which fires no trigger of theirs: the movement undoes them.
  sql->Delete() << KardexApagarMovimento();
  sql->Delete() << Ligado() << Configuracoes() << u"    IF (OLD.`stMov` = \"E\") THEN"_s << DesfazerMovimento()
                << FimSe(u"    "_s) << FimSe();
  sql->Delete() << KardexFimApagarMovimento();
  return sql;
}

// Zero rows: not switched off by @exec_trigger, so that rows made during bulk work still get their
// totals. The unqualified source tables resolve to the trigger's own schema.
std::unique_ptr<TSQL> SQLProdutos()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << u"  INSERT INTO `:schema`.`produtos_estoque` (`idProduto`) VALUES (NEW.`idProduto`);"_s
                << u"  INSERT INTO `:schema`.`estoque_multiplo` (`idProduto`, `idEstoque`)"_s
                << u"    SELECT NEW.`idProduto`, `idEstoque` FROM `estoque`;"_s;
  return sql;
}

std::unique_ptr<TSQL> SQLEstoque()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << u"  INSERT INTO `:schema`.`estoque_multiplo` (`idProduto`, `idEstoque`)"_s
                << u"    SELECT `idProduto`, NEW.`idEstoque` FROM `produtos`;"_s
                << u"  INSERT INTO `:schema`.`estoque_multiplo_grade` (`idProduto`, `idGrade`, `idEstoque`)"_s
                << u"    SELECT `idProduto`, `idGrade`, NEW.`idEstoque` FROM `grade`;"_s;
  return sql;
}

std::unique_ptr<TSQL> SQLGrade()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << u"  INSERT INTO `:schema`.`estoque_grade` (`idProduto`, `idGrade`)"_s
                << u"    VALUES (NEW.`idProduto`, NEW.`idGrade`);"_s
                << u"  INSERT INTO `:schema`.`estoque_multiplo_grade` (`idProduto`, `idGrade`, `idEstoque`)"_s
                << u"    SELECT NEW.`idProduto`, NEW.`idGrade`, `idEstoque` FROM `estoque`;"_s;
  return sql;
}

std::unique_ptr<TSQL> SQLProdutosEstoque()
{
  // The change of a product total as a delta record of the change log (kind 3): a JSON object with
  // the difference and the product key.
  auto sql = std::make_unique<TSQL>();
  sql->Update() << Ligado()
                << u"    SET @Versao = (SELECT `valor` FROM `:schema`.`configuracoes`"_s
                << u"      WHERE `grupo` = \"MYSQL\" AND `chave` = \"VERSAO_BD\");"_s
                << u"    INSERT INTO `:schema`.`sql_sync` (`ordem`, `tabela`, `transacao`, `versao`, `sql`)"_s
                << u"      VALUES (7, \"produtos_estoque\", 3, @Versao, CONCAT(\"{\", '\"Qtde\"', \" : \","_s
                << u"        COALESCE(NEW.`estoque`, 0) - COALESCE(OLD.`estoque`, 0), \",\","_s
                << u"        '\"idProduto\"', \" : \", OLD.`idProduto`, \"}\"));"_s
                << FimSe();
  return sql;
}

namespace {

std::unique_ptr<TExtras> Semente(const QString &nome, const QString &consulta, const QString &campo,
                                 const QString &igual)
{
  auto e = std::make_unique<TExtras>(true);
  e->SetNome(nome);
  e->SetOrdemExecucao(oeDepoisDasFK);
  e->SQLConsulta() << consulta;
  e->SetCampoRetConsulta(campo);
  e->SetIgualdade(igual);
  return e;
}

// A seed that always runs: its statements find what is missing themselves.
std::unique_ptr<TExtras> SempreSemente(const QString &nome)
{
  return Semente(nome, u"SELECT 1"_s, u"1"_s, u"1"_s);
}

} // namespace

void AdicionarSementesEstoque(TTabela &tabela)
{
  auto geral = Semente(u"LOCAL DE ESTOQUE INICIAL"_s, u"SELECT COUNT(*) AS qtde FROM `:schema`.`estoque`"_s,
                       u"qtde"_s, u"0"_s);
  *geral->AddSQLExecucao() << u"INSERT INTO `:schema`.`estoque` (`idEstoque`, `status`, `descricao`)"_s
                           << u"VALUES (1, \"A\", \"GERAL\")"_s;
  tabela.AddExtras(std::move(geral));

  auto multiplo = SempreSemente(u"ESTOQUE POR LOCAL"_s);
  *multiplo->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`estoque_multiplo` (`idProduto`, `idEstoque`)"_s
      << u"SELECT p.`idProduto`, e.`idEstoque`"_s
      << u"FROM `:schema`.`estoque` e"_s
      << u"LEFT JOIN `:schema`.`produtos` p ON 1 = 1"_s
      << u"WHERE NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo` m WHERE m.`idEstoque` = e.`idEstoque`)"_s
      << u"  AND NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo` m WHERE m.`idProduto` = p.`idProduto`)"_s;
  tabela.AddExtras(std::move(multiplo));

  auto multiploGrade = SempreSemente(u"ESTOQUE POR LOCAL E GRADE"_s);
  *multiploGrade->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`estoque_multiplo_grade` (`idProduto`, `idEstoque`, `idGrade`)"_s
      << u"SELECT p.`idProduto`, e.`idEstoque`, g.`idGrade`"_s
      << u"FROM `:schema`.`estoque` e"_s
      << u"LEFT JOIN `:schema`.`produtos` p ON 1 = 1"_s
      << u"LEFT JOIN `:schema`.`grade` g ON g.`idProduto` = p.`idProduto`"_s
      << u"WHERE NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo_grade` m WHERE m.`idEstoque` = e.`idEstoque`)"_s
      << u"  AND NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo_grade` m WHERE m.`idGrade` = g.`idGrade`)"_s;
  tabela.AddExtras(std::move(multiploGrade));

  // Items an older version wrote to place 0 (the entry setting "Todos") go to the first place. The
  // build runs with the triggers off, so that place's total takes the counted quantities here; the
  // product total already holds them.
  auto semLocal = Semente(u"ITENS SEM LOCAL"_s,
                          u"SELECT IF(EXISTS (SELECT 1 FROM `:schema`.`itens` i JOIN `:schema`.`produtos` p ON p.`idProduto` = i.`idProduto` "_s
                          u"WHERE i.`idEstoque` = 0) "_s
                          u"AND EXISTS (SELECT 1 FROM `:schema`.`estoque`), 1, 0) AS mover"_s,
                          u"mover"_s, u"1"_s);
  const QString primeiro = u"(SELECT MIN(e.`idEstoque`) FROM `:schema`.`estoque` e)"_s;
  *semLocal->AddSQLExecucao()
      << u"UPDATE `:schema`.`estoque_multiplo` em"_s
      << u"JOIN `:schema`.`produtos` p ON p.`idProduto` = em.`idProduto`"_s
      << u"LEFT JOIN (SELECT i.`idProduto`, SUM(IF(m.`modoMov` = 'E', i.`qtde`, -i.`qtde`)) AS total"_s
      << u"  FROM `:schema`.`itens` i"_s
      << u"  JOIN `:schema`.`movimentacao` m ON m.`idMovimentacao` = i.`idMovimentacao`"_s
      << u"  LEFT JOIN `:schema`.`cfops` c ON c.`codCfop` = i.`codCfop`"_s
      << u"  WHERE i.`idEstoque` = 0 AND m.`stMov` = 'E' AND i.`cancelado` = 'N'"_s
      << u"    AND (c.`estoque` = 0 OR i.`codCfop` IS NULL OR i.`codCfop` = '')"_s
      << u"  GROUP BY i.`idProduto`) a ON a.`idProduto` = em.`idProduto`"_s
      << u"LEFT JOIN (SELECT ic.`idProduto`, SUM(ic.`qtde`) AS total FROM `:schema`.`itens_composicao` ic"_s
      << u"  WHERE ic.`idEstoque` = 0 GROUP BY ic.`idProduto`) k ON k.`idProduto` = em.`idProduto`"_s
      << u"SET em.`estoque` = COALESCE(em.`estoque`, 0) + COALESCE(a.`total`, 0) - COALESCE(k.`total`, 0)"_s
      << u"WHERE em.`idEstoque` = "_s + primeiro + u" AND COALESCE(p.`tpManufatura`, '') <> 'P'"_s;
  // Rows of a product that is gone (left by old versions) cannot be rewritten and stay as they are.
  for (const QString &t : {u"itens"_s, u"itens_composicao"_s})
    *semLocal->AddSQLExecucao() << u"UPDATE `:schema`.`"_s + t + u"` i JOIN `:schema`.`produtos` p ON p.`idProduto` = i.`idProduto`"_s
                                << u"SET i.`idEstoque` = "_s + primeiro + u" WHERE i.`idEstoque` = 0"_s;
  tabela.AddExtras(std::move(semLocal));

  // With one place, its totals are the product totals.
  auto unico = Semente(u"ESTOQUE DO LOCAL UNICO"_s, u"SELECT COUNT(*) AS qtde FROM `:schema`.`estoque`"_s,
                       u"qtde"_s, u"1"_s);
  *unico->AddSQLExecucao() << u"UPDATE `:schema`.`estoque_multiplo` em"_s
                           << u"LEFT JOIN `:schema`.`produtos_estoque` pe ON pe.`idProduto` = em.`idProduto`"_s
                           << u"SET em.`estoque` = COALESCE(pe.`estoque`, 0)"_s;
  tabela.AddExtras(std::move(unico));
}

void AdicionarSementesGrade(TTabela &tabela)
{
  auto e = SempreSemente(u"ESTOQUE POR GRADE"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`estoque_grade` (`idProduto`, `idGrade`)"_s
      << u"SELECT g.`idProduto`, g.`idGrade`"_s
      << u"FROM `:schema`.`grade` g"_s
      << u"WHERE NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_grade` eg WHERE eg.`idGrade` = g.`idGrade`)"_s;
  tabela.AddExtras(std::move(e));
}

void AdicionarSementesProdutos(TTabela &tabela)
{
  auto e = SempreSemente(u"ESTOQUE DOS PRODUTOS"_s);
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`produtos_estoque` (`idProduto`)"_s
      << u"SELECT p.`idProduto`"_s
      << u"FROM `:schema`.`produtos` p"_s
      << u"WHERE NOT EXISTS (SELECT 1 FROM `:schema`.`produtos_estoque` pe WHERE pe.`idProduto` = p.`idProduto`)"_s;
  *e->AddSQLExecucao()
      << u"INSERT INTO `:schema`.`estoque_multiplo` (`idProduto`, `idEstoque`)"_s
      << u"SELECT p.`idProduto`, e.`idEstoque`"_s
      << u"FROM `:schema`.`produtos` p"_s
      << u"LEFT JOIN `:schema`.`estoque` e ON 1 = 1"_s
      << u"WHERE NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo` m WHERE m.`idProduto` = p.`idProduto`)"_s
      << u"  AND NOT EXISTS (SELECT 1 FROM `:schema`.`estoque_multiplo` m WHERE m.`idEstoque` = e.`idEstoque`)"_s;
  tabela.AddExtras(std::move(e));
}

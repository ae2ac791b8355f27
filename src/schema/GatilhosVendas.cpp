#include "schema/GatilhosVendas.h"

using namespace Qt::StringLiterals;

namespace {

// Frees the order row `linha` ("NEW" or "OLD") of a sale that leaves the open states, and detaches
// the rows attached to it, when the sale was still open before ("F" and "C" are the closed states;
// a sale without status counts as open). A row bound to another sale (a second sale opened for the
// same table) keeps that sale and its attachments.
QStringList LiberarQmc(const QString &linha, const QString &condicao)
{
  const QString idQmc = linha + u".`idQmc`"_s;
  const QString idVenda = linha + u".`idVenda`"_s;
  return {
    u"  IF ("_s + condicao + u") AND NOT EXISTS (SELECT 1 FROM `:schema`.`qmc`"_s,
    u"      WHERE `idQmc` = "_s + idQmc + u" AND `idVenda` <> "_s + idVenda + u") THEN"_s,
    u"    UPDATE `:schema`.`qmc` SET `idVenda` = NULL WHERE `idQmc` = "_s + idQmc + u';',
    u"    UPDATE `:schema`.`qmc` SET `anexadaA` = NULL"_s,
    u"     WHERE `anexadaA` = "_s + idQmc + u" OR `idQmc` = "_s + idQmc + u';',
    u"  END IF;"_s,
  };
}

// Recomputes the subtotal of the table-order sale `linha`.`idVenda` from its items that are not
// cancelled (NULL when none is left); counter sales (no order row) keep theirs. excluir leaves out
// the item being deleted, which a BEFORE DELETE trigger still sees.
// The sum reads through the sale's index: on a small table the server would rather scan every item,
// and the scan waits on other stations' uncommitted items of other sales (two tables, one waiting).
QStringList RecalcularSubtotal(const QString &linha, bool excluir)
{
  QStringList r{
    u"  UPDATE `:schema`.`vendas` v"_s,
    u"     SET v.`subtotal` = (SELECT SUM(i.`qtde` * i.`valUn`)"_s,
    u"                           FROM `:schema`.`itens_vendas` i FORCE INDEX (`FK_itensVendas_vendas`)"_s,
    u"                          WHERE i.`idVenda` = "_s + linha + u".`idVenda`"_s,
  };
  if (excluir)
    r << u"                            AND i.`idVendaItem` <> OLD.`idVendaItem`"_s;
  r << u"                            AND i.`cancelado` = 'N')"_s
    << u"   WHERE v.`idVenda` = "_s + linha + u".`idVenda`"_s
    << u"     AND v.`idQmc` > 0;"_s;
  return r;
}

} // namespace

std::unique_ptr<TSQL> SQLVendas()
{
  auto sql = std::make_unique<TSQL>();
  // A sale for an order row with no open sale becomes the row's open sale; a delivery order
  // (@Delivery = 0) is not bound. @IdVendaQmc comes from the before-insert trigger of this insert;
  // the update tests the row once more, so that a row bound by another station's sale in between
  // stays with that sale whatever the server's locking of the earlier read.
  sql->Insert() << u"  IF (@IdVendaQmc IS NULL AND @Delivery IS NULL) THEN"_s
                << u"    UPDATE `:schema`.`qmc` SET `idVenda` = NEW.`idVenda`"_s
                << u"     WHERE `idQmc` = NEW.`idQmc` AND `idVenda` IS NULL;"_s
                << u"  END IF;"_s;
  sql->Update() << LiberarQmc(u"NEW"_s, u"COALESCE(OLD.`status`, '') NOT IN ('F', 'C') "
                                        u"AND NEW.`status` IN ('F', 'C')"_s);
  sql->Delete() << LiberarQmc(u"OLD"_s, u"COALESCE(OLD.`status`, '') NOT IN ('F', 'C')"_s);
  return sql;
}

std::unique_ptr<TSQL> SQLItensVendas()
{
  auto sql = std::make_unique<TSQL>();
  sql->Insert() << RecalcularSubtotal(u"NEW"_s, false);
  // An item moved to another sale leaves its first sale with one item less.
  sql->Update() << RecalcularSubtotal(u"NEW"_s, false)
                << u"  IF (NOT (OLD.`idVenda` <=> NEW.`idVenda`)) THEN"_s
                << RecalcularSubtotal(u"OLD"_s, false)
                << u"  END IF;"_s;
  // With change capture this body runs BEFORE DELETE, without it AFTER DELETE: the deleted item is
  // left out explicitly so both give the same subtotal.
  sql->Delete() << RecalcularSubtotal(u"OLD"_s, true);
  return sql;
}

QStringList CorpoVendasAntesInserir()
{
  return {
    u"  SET @IdVendaQmc = (SELECT `idVenda` FROM `:schema`.`qmc` WHERE `idQmc` = NEW.`idQmc`);"_s,
    u"  IF (@IdVendaQmc > 0 AND @Mobile = 1) THEN"_s,
    u"    SET NEW.`idVenda` = @IdVendaQmc;"_s,
    u"    SET @idVenda = @IdVendaQmc;"_s,
    u"  END IF;"_s,
  };
}

/*
 * Looks up payment types by their NFC-e kind, on top of the generic select.
 */
#include "data/blo/TipoPg.h"

TTipoPgBlo::TTipoPgBlo(const QSqlDatabase &aConector) : TBLO(aConector) { AdotarDto(new TTipoPgDto()); }

TTipoPgBlo::TTipoPgBlo() : TBLO() { AdotarDto(new TTipoPgDto()); }

TReturnObjLstDto<TTipoPgDto> TTipoPgBlo::SelecionarPorTipoNFCe(TTipoNFCe tipo)
{
  QStringList sql = GetDefaultSelect();
  sql.append(QStringLiteral("WHERE tPag = ?"));
  // The enum's own number is what is compared with tPag.
  return GetList(TComandoSql{sql, {static_cast<int>(tipo)}});
}

TReturnObjLstDto<TTipoPgDto> TTipoPgBlo::SelectDistinctTipoNFCe()
{
  QStringList sql = GetDefaultSelect();
  // Rows with a tPag outside the list drop out before the grouping, which then leaves one row per
  // kind.
  sql << QStringLiteral("WHERE")
      << QStringLiteral("  tPag IN (1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 99)")
      << QStringLiteral("GROUP BY tPag");
  return GetList(sql);
}

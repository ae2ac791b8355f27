#include "data/blo/BandeirasTaxas.h"

QStringList TBandeirasTaxasBlo::GetDefaultSelect() const
{
  QStringList sql = TBLO::GetDefaultSelect();
  sql.insert(1, QStringLiteral("  m.idFinanceira,"));
  sql.insert(2, QStringLiteral("  p.razaoSocial AS financeira,"));
  sql << QStringLiteral("  LEFT JOIN maquineta_pos AS m ON (m.idMaquinetaPos = bandeiras_taxas.idMaquinetaPos)")
      << QStringLiteral("  LEFT JOIN pessoas       AS p ON (p.idPessoa       = m.idFinanceira)");
  return sql;
}

TComandoSql TBandeirasTaxasBlo::LinhasSelectByMaquineta(int32_t aValue) const
{
  QStringList sql = GetDefaultSelect();
  // The new rows start after the last row's brand: in brand order, rows stored out of that order
  // (by hand, by an import) never get a second row for a brand.
  sql << QStringLiteral("WHERE") << QStringLiteral("  bandeiras_taxas.idMaquinetaPOS = ?")
      << QStringLiteral("ORDER BY bandeiras_taxas.idBandeira");
  return {sql, {aValue}};
}

TReturnObjLstDto<TBandeirasTaxasDto> TBandeirasTaxasBlo::SelectByMaquineta(int32_t aValue)
{
  TReturnObjLstDto<TBandeirasTaxasDto> r = GetList(LinhasSelectByMaquineta(aValue));
  if (r.HasError)
    return r;
  const TBandeirasTaxasDto *ultima = r.Value->Last();
  for (int codigo = ultima ? ultima->IdBandeira.Value() + 1 : 1; codigo <= 99; ++codigo) {
    if (NomeBandeira(codigo).isEmpty())
      continue;
    auto *nova = new TBandeirasTaxasDto();
    r.Value->Add(nova);
    nova->IdBandeira.SetValue(codigo);
    // A null field takes an equal value too: debito becomes a non-null 0, which marks the row to
    // be inserted and shows 0 in its grid row.
    nova->Debito.SetValue(Currency());
  }
  return r;
}

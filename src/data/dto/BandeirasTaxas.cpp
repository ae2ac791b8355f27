/*
 * Names card brands and picks the percentage fee of a card payment. TListaBanTax::Find selects the
 * row of a machine and brand, and GetTaxa then selects the rate within that row by payment kind
 * and instalments.
 */
#include "data/dto/BandeirasTaxas.h"

QString NomeBandeira(int aCodigo)
{
  switch (aCodigo) {
  case 1:
    return QStringLiteral("Visa");
  case 2:
    return QStringLiteral("Mastercard");
  case 3:
    return QStringLiteral("American Express");
  case 4:
    return QStringLiteral("Sorocred");
  case 5:
    return QStringLiteral("Diners Club");
  case 6:
    return QStringLiteral("Elo");
  case 7:
    return QStringLiteral("Hipercard");
  case 8:
    return QStringLiteral("Aura");
  case 9:
    return QStringLiteral("Cabal");
  case 99:
    return QStringLiteral("Outros");
  default:
    return {};
  }
}

QString TBandeirasTaxasDto::GetTableName() const { return QStringLiteral("bandeiras_taxas"); }

Currency TBandeirasTaxasDto::GetTaxa(TTipoNFCe aTipo, int32_t aQtdePar) const
{
  switch (NaturezaPagamento(aTipo).Cartao) {
  case TCartaoPg::Credito: {
    // Position n - 1 holds the rate for n instalments, so the order of this list must follow the
    // count.
    const TCurrencyField *const credito[] = {&Cred01, &Cred02, &Cred03, &Cred04, &Cred05, &Cred06,
                                             &Cred07, &Cred08, &Cred09, &Cred10, &Cred11, &Cred12};
    // 3 instalments read index 2, which is Cred03; 0, a negative count or 13 and more use Cred13.
    if (aQtdePar >= 1 && aQtdePar <= 12)
      return credito[aQtdePar - 1]->Value();
    return Cred13.Value();
  }
  case TCartaoPg::Debito:
    return Debito.Value();
  case TCartaoPg::Vale:
    return Vale.Value();
  case TCartaoPg::Nenhum:
    return {};
  }
  // Reached only for a card kind outside the named ones; the rate is then 0 as well.
  return {};
}

TBandeirasTaxasDto *TListaBanTax::Find(int32_t aIdMaquineta, int32_t aIdBandeira) const
{
  // Scans in list order, so when two rows share machine and brand the earlier one wins.
  for (TBandeirasTaxasDto *taxa : *this)
    if (taxa->IdMaquinetaPOS.Value() == aIdMaquineta && taxa->IdBandeira.Value() == aIdBandeira)
      return taxa;
  return nullptr;
}

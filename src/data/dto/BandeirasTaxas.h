#pragma once
// Card fees (table `bandeiras_taxas`): per POS machine and card brand, one rate for debit cards,
// one for vouchers and one per number of credit instalments; rates are percentages.
#include "data/Campos.h"
#include "data/Dto.h"
#include "data/ObjListDto.h"
#include "data/dto/TipoPg.h"
#include "core/Currency.h"

#include <QString>
#include <cstdint>

// Name of the card brand with that NF-e/NFC-e code (1 "Visa" ... 9 "Cabal", 99 "Outros"); empty
// for a code the system does not know.
QString NomeBandeira(int aCodigo);

class TBandeirasTaxasDto : public TDto
{
public:
  QString GetTableName() const override;

  // The rate for a payment kind and a number of instalments, by the kind's card
  // (NaturezaPagamento): credit cards by instalments (1 to 12, cred13 for any other count), debit
  // cards the debit rate, vouchers the voucher rate, every other kind 0. The caller charges
  // rate / 100 of the amount.
  Currency GetTaxa(TTipoNFCe aTipo, int32_t aQtdePar) const;

  TIntegerField IdBandeirasTaxas{this, "idBandeirasTaxas", "", TKeyField::AutoInc};
  TIntegerField IdMaquinetaPOS{this, "idMaquinetaPOS"};
  // Card-brand code (NomeBandeira).
  TIntegerField IdBandeira{this, "idBandeira"};
  // The machine's financial company and its name, from the default select's joins.
  TIntegerField IdFinanceira{this, "idFinanceira", "", TKeyField::ForeignField};
  TStringField Financeira{this, "financeira", "", TKeyField::ForeignField};
  TCurrencyField Debito{this, "debito", "Débito", 2};
  TCurrencyField Vale{this, "vale", "Vales", 2};
  TCurrencyField Cred01{this, "cred01", "01 Par", 2};
  TCurrencyField Cred02{this, "cred02", "02 Par", 2};
  TCurrencyField Cred03{this, "cred03", "03 Par", 2};
  TCurrencyField Cred04{this, "cred04", "04 Par", 2};
  TCurrencyField Cred05{this, "cred05", "05 Par", 2};
  TCurrencyField Cred06{this, "cred06", "06 Par", 2};
  TCurrencyField Cred07{this, "cred07", "07 Par", 2};
  TCurrencyField Cred08{this, "cred08", "08 Par", 2};
  TCurrencyField Cred09{this, "cred09", "09 Par", 2};
  TCurrencyField Cred10{this, "cred10", "10 Par", 2};
  TCurrencyField Cred11{this, "cred11", "11 Par", 2};
  TCurrencyField Cred12{this, "cred12", "12 Par", 2};
  // Any count of instalments other than 1 to 12.
  TCurrencyField Cred13{this, "cred13", "... Par", 2};
};

class TListaBanTax : public TObjLstDto<TBandeirasTaxasDto>
{
public:
  using TObjLstDto::TObjLstDto;
  using TObjLstDto::Find;

  // The first fee row of that machine and brand; nullptr when none. The object stays the list's.
  TBandeirasTaxasDto *Find(int32_t aIdMaquineta, int32_t aIdBandeira) const;
};

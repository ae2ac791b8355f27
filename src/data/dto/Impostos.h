#pragma once
// Data object of table `impostos`: one tax rule (ICMS, ICMS-ST, PIS, COFINS and IPI codes and
// rates, and the origin of the goods) of a CFOP, a product group or an NCM. Rates are percentages.
// (The results of the item tax calculator are in data/Impostos.h.)
#include "data/Campos.h"
#include "data/Dto.h"

class TImpostosDto : public TDto
{
public:
  TImpostosDto() { IdGrupoProduto.SetPropertyName(QStringLiteral("IdGrupoProduto")); }
  QString GetTableName() const override { return QStringLiteral("impostos"); }

  TIntegerField IdImposto{this, "idImposto", "", TKeyField::AutoInc};
  TStringField CodCfop{this, "codCfop"};
  TIntegerField IdGrupoProduto{this, "idgrupoProduto"};
  TStringField CodNcm{this, "codNcm"};
  // "E" entries, "S" exits.
  TStringField Operacao{this, "operacao"};
  TStringField CstICMS{this, "cstICMS"};
  TCurrencyField PRedICMS{this, "pRedICMS", "", 2};
  TCurrencyField PICMS{this, "pICMS", "", 2};
  TCurrencyField PAgrICMSST{this, "pAgrICMSST", "", 2};
  TCurrencyField PRedICMSST{this, "pRedICMSST", "", 2};
  TCurrencyField PICMSST{this, "pICMSST", "", 2};
  TStringField CstPIS{this, "cstPIS"};
  TCurrencyField PPIS{this, "pPIS", "", 2};
  TIntegerField IdNatReceitaPIS{this, "idNatReceitaPIS"};
  TStringField NatReceitaPIS{this, "natReceitaPIS"};
  TStringField NatComtribuicaoEstPIS{this, "natComtribuicaoEstPIS"};
  TStringField NatCreditoEstPIS{this, "natCreditoEstPIS"};
  TStringField CstCOFINS{this, "cstCOFINS"};
  TCurrencyField PCOFINS{this, "pCOFINS", "", 2};
  TIntegerField IdNatReceitaCOFINS{this, "idNatReceitaCOFINS"};
  TStringField NatReceitaCOFINS{this, "natReceitaCOFINS"};
  TStringField NatComtribuicaoEstCOFINS{this, "natComtribuicaoEstCOFINS"};
  TStringField NatCreditoEstCOFINS{this, "natCreditoEstCOFINS"};
  TStringField CstIPI{this, "cstIPI"};
  TCurrencyField PIPI{this, "pIPI", "", 2};
  // CFOP used on coupons.
  TStringField CfopCupom{this, "cfopCupom"};
  // Origin of the goods.
  TStringField Origem{this, "origem"};
};

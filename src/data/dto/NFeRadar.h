#pragma once
// Data object of table `nfe_radar`: the summary of one NF-e another company issued to this one, as
// the distribution service delivered it, with the radar's own status ("P" pending, "A" awareness
// sent).
#include "data/Campos.h"
#include "data/Dto.h"

class TNFeRadarDto : public TDto
{
public:
  QString GetTableName() const override;

  TInt64Field IdNFeRadar{this, "idNFeRadar", "", TKeyField::AutoInc};
  TDateTimeField DhRecbto{this, "dhRecbto"};
  // 0 entry, 1 exit, as issued.
  TIntegerField TpNF{this, "tpNF"};
  TDateTimeField DhEmi{this, "dhEmi"};
  // 0 authorised, 1 denied, 2 cancelled, 3 closed.
  TIntegerField CSitDFe{this, "cSitDFe"};
  TStringField DigVal{this, "digVal", "", TKeyField::Normal, {}, 30};
  TCurrencyField VNF{this, "vNF", "", 2};
  TStringField XNome{this, "xNome", "", TKeyField::Normal, {}, 50};
  TStringField CNPJCPF{this, "CNPJCPF", "", TKeyField::Normal, {}, 18};
  TStringField ChDFe{this, "chDFe", "", TKeyField::Normal, {}, 44};
  TStringField IE{this, "IE", "", TKeyField::Normal, {}, 20};
  TStringField NProt{this, "nProt", "", TKeyField::Normal, {}, 20};
  TStringField Situacao{this, "situacao", "", TKeyField::Normal, QStringLiteral("P"), 1};
};

#pragma once
// The components of a composite product or kit (table `composicao`). The quantity keeps the
// column's three decimals, so weighed components copied between sizes are not cut.
#include "data/Blo.h"
#include "data/Campos.h"
#include "data/Dto.h"

class TComposicaoDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("composicao"); }

  TInt64Field IdComposto{this, "idComposto", "", TKeyField::PrimaryKey};
  TInt64Field IdComponente{this, "idComponente", "", TKeyField::PrimaryKey};
  TIntegerField IdTamanho{this, "idTamanho"};
  TCurrencyField Qtde{this, "qtde", "", 3};
  // Joined: the component's name and its group's kind letter.
  TStringField Nome{this, "nome", {}, TKeyField::ForeignField};
  TStringField Tipo{this, "tipo", {}, TKeyField::ForeignField};
};

class TComposicaoBlo : public TBLO<TComposicaoDto>
{
public:
  using TBLO::TBLO;
  QStringList GetDefaultSelect() const override
  {
    QStringList sql = TBLO::GetDefaultSelect();
    sql.insert(1, QStringLiteral("  p.nome,"));
    sql.insert(2, QStringLiteral("  g.tipo,"));
    sql << QStringLiteral("  LEFT JOIN produtos       AS p ON (p.idProduto      = composicao.idComponente)")
        << QStringLiteral("  LEFT JOIN grupo_produtos AS g ON (g.idGrupoProduto = p.idgrupoProduto)");
    return sql;
  }
};

#pragma once
// The computed stock of a product as the stock reports read it: the balance of the effective,
// not cancelled movement items whose CFOP moves stock, less what was consumed as a composition
// component; 0 for own production unless the setting ESTOQUE/CALCULAR_PRODUCAO_PROPRIA says
// otherwise (read inside the query). One SQL expression over the outer query's `p` (produtos) and
// `gp` (grupo_produtos); every value bound.
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include "platform/db/ListaSql.h"

struct TFiltroEstoqueCalculado
{
  // Only movements at or before this moment (date plus movement time, else emission time, else
  // midnight); none when invalid.
  QDateTime Momento;
  // Movement items of these CFOPs only.
  QStringList Cfops;
  // Movement items of these ICMS codes only (the two digits after the origin under regime 3).
  QStringList CstsItens;
  int Crt = 0;
  // Movements count only for products of a group whose kind is not "S".
  bool SomenteGrupoNaoServico = false;
  // A stock location limits movements and consumption; 0 for all.
  int IdEstoque = 0;
};

// The expression and its bound values (names prefixed "ec").
QString ExpressaoEstoqueCalculado(const TFiltroEstoqueCalculado &filtro, QVariantMap &valores);

// A decimal column as currency; null or not a number reads 0.
inline Currency MoedaCampo(const TField &campo)
{
  Currency c;
  return campo.IsNull() || !Currency::TryParse(campo.AsString(), c) ? Currency() : c;
}

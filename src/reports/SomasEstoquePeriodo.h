#pragma once
// The stock quantities of the stock reports, summed per product in one pass over the movement items
// and one over the composition consumptions, as two derived tables the outer query joins on
// `p.idProduto`. An item counts when it is not cancelled, its movement is issued ("E") and it has no
// CFOP or one that leaves stock alone; consumptions always count as exits. The moment of a movement
// is its date plus its time (midnight when the time is missing). Every value is bound.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace uSomasEstoque {

enum class TTrecho {
  Tudo,    // every movement so far
  Antes,   // strictly before the start
  Periodo, // from start to end, both included
};

enum class TSentido {
  Saldo,    // entries positive, exits negative
  Entradas, // entry movements only
  Saidas,   // exit movements only
};

struct TColuna
{
  QString Nome;
  TTrecho Trecho = TTrecho::Tudo;
  TSentido Sentido = TSentido::Saldo;
  // A stock location limits the column; 0 for all.
  int IdEstoque = 0;
};

struct TFiltro
{
  QDateTime Inicio, Fim;
  // Every column limited to this location; 0 for all.
  int IdEstoque = 0;
  // Movements of these note types only; empty for all.
  QStringList TiposNota;
};

// "LEFT JOIN (...) AS <alias> ON <alias>.idProduto = p.idProduto" of the counting items, one column per
// entry; a product without items has NULL columns.
QString JuncaoItens(const QString &alias, const QList<TColuna> &colunas, const TFiltro &filtro, QVariantMap &valores);
// The same over the composition consumptions; the columns take their location and period, their
// direction is ignored (always exits, summed as positive quantities).
QString JuncaoConsumos(const QString &alias, const QList<TColuna> &colunas, const TFiltro &filtro, QVariantMap &valores);
// "COALESCE(<alias>.<nome>, 0)".
QString Valor(const QString &alias, const QString &nome);
// The setting ESTOQUE/CALCULAR_PRODUCAO_PROPRIA read inside the query: true when own production is
// counted, for products bought ready always.
QString CondicaoCalcular();

} // namespace uSomasEstoque

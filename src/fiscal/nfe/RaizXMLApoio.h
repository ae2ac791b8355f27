#pragma once
// The builder's query rows and readers of them, shared by its sources (the note's header, its items
// and its totals).
#include "core/Calculo.h"
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace emissaonfe::raiz {

// The values of an item that the totals sum.
struct TValoresItem
{
  Currency vBC, vICMS, vBCST, vST, vFCP, vFCPST, vFCPSTRet, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vIPI, vII, vPIS,
      vCOFINS;
  bool partilha = false;
};

// The items' approximate taxes by sphere, for the consumer's note.
struct TSomasTributos
{
  Currency federal, estadual, municipal;
};

// What the reading queries returned for the current build (the movement's row, its items,
// accounts and referenced notes), and the values of the items written so far.
struct TDadosRaiz
{
  int Modelo = 0;
  QSqlRecord Cab;
  QList<QSqlRecord> Itens, Contas, Refs;
  QList<TValoresItem> ValoresItens;

  bool NFCe() const { return Modelo == 1; }
};

inline QString Texto(const QSqlRecord &r, const char *campo)
{
  return r.value(QLatin1String(campo)).toString();
}

inline Currency Moeda(const QSqlRecord &r, const char *campo)
{
  return LerMoedaSql(r.value(QLatin1String(campo)));
}

// A whole number read from a text; anything else raises " " + label + " inválido".
inline int InteiroRotulado(const QString &texto, const QString &rotulo)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(u' ' + rotulo + QStringLiteral(" inválido"));
  return n;
}

inline int InteiroRotulado(const QSqlRecord &r, const char *campo, const QString &rotulo)
{
  return InteiroRotulado(Texto(r, campo), rotulo);
}

// A whole number, or the default when the text is none.
inline int InteiroOu(const QString &texto, int padrao)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

inline QString Dec(const Currency &v, int casas)
{
  return nfe::Decimal(v, casas);
}

// p % of v, at four decimals.
inline Currency Percentual(const Currency &p, const Currency &v)
{
  return Currency::FromRatio(static_cast<__int128>(p.Raw()) * v.Raw(), static_cast<__int128>(100) * Currency::Scale);
}

} // namespace emissaonfe::raiz

#pragma once
// Blocks the file always writes empty: only the opening and the closing register.
#include "sped/UBaseEFD.h"

namespace efd {

// Block letter (or digit) and its two lines "|X001|1|" and "|X990|2|".
class TBlocoVazio : public TBaseEFD
{
public:
  TBlocoVazio(const QSqlDatabase &conector, const QString &bloco);
  TBlocoVazio &GetStrings();

private:
  QString fBloco;
};

// ISS.
class TBlocoB : public TBlocoVazio
{
public:
  explicit TBlocoB(const QSqlDatabase &conector) : TBlocoVazio(conector, QStringLiteral("B")) {}
};

// Transport and communication documents.
class TBlocoD : public TBlocoVazio
{
public:
  explicit TBlocoD(const QSqlDatabase &conector) : TBlocoVazio(conector, QStringLiteral("D")) {}
};

// CIAP credits.
class TBlocoG : public TBlocoVazio
{
public:
  explicit TBlocoG(const QSqlDatabase &conector) : TBlocoVazio(conector, QStringLiteral("G")) {}
};

} // namespace efd

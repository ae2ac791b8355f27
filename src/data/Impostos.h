#pragma once
// Results of the item tax calculator, one object per tax; amounts in currency (four places),
// everything zero and the texts empty at creation.
#include "core/Currency.h"

#include <QString>

// What every tax result holds: amount, rate in percent and base.
class TValorImposto
{
public:
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  Currency Aliquota() const { return fAliquota; }
  void SetAliquota(Currency v) { fAliquota = v; }
  Currency BC() const { return fBC; }
  void SetBC(Currency v) { fBC = v; }

private:
  Currency fValor;
  Currency fAliquota;
  Currency fBC;
};

class TICMS : public TValorImposto
{
public:
  // Base reduction in percent.
  Currency PercentRed() const { return fPercentRed; }
  void SetPercentRed(Currency v) { fPercentRed = v; }
  const QString &CST() const { return fCST; }
  void SetCST(const QString &v) { fCST = v; }

private:
  Currency fPercentRed;
  QString fCST;
};

class TICMSST : public TValorImposto
{
public:
  // Added-value margin, percent.
  Currency PercentAgr() const { return fPercentAgr; }
  void SetPercentAgr(Currency v) { fPercentAgr = v; }
  Currency PercentRed() const { return fPercentRed; }
  void SetPercentRed(Currency v) { fPercentRed = v; }

private:
  Currency fPercentAgr;
  Currency fPercentRed;
};

// PIS, COFINS or IPI.
class TPisCofinsIpi : public TValorImposto
{
public:
  const QString &CST() const { return fCST; }
  void SetCST(const QString &v) { fCST = v; }

private:
  QString fCST;
};

// Poverty fund: on the operation, on the tax substitution, or withheld by substitution.
class TFCP : public TValorImposto
{
};

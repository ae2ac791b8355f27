#pragma once
// Results of the item tax calculator, one object per tax; amounts in currency (four places),
// everything zero and the texts empty at creation.
#include "foundation/Currency.h"

#include <QString>

class TICMS
{
public:
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  // Rate and base reduction in percent.
  Currency Aliquota() const { return fAliquota; }
  void SetAliquota(Currency v) { fAliquota = v; }
  Currency PercentRed() const { return fPercentRed; }
  void SetPercentRed(Currency v) { fPercentRed = v; }
  Currency BC() const { return fBC; }
  void SetBC(Currency v) { fBC = v; }
  const QString &CST() const { return fCST; }
  void SetCST(const QString &v) { fCST = v; }

private:
  Currency fValor;
  Currency fAliquota;
  Currency fPercentRed;
  Currency fBC;
  QString fCST;
};

class TICMSST
{
public:
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  Currency Aliquota() const { return fAliquota; }
  void SetAliquota(Currency v) { fAliquota = v; }
  // Added-value margin, percent.
  Currency PercentAgr() const { return fPercentAgr; }
  void SetPercentAgr(Currency v) { fPercentAgr = v; }
  Currency PercentRed() const { return fPercentRed; }
  void SetPercentRed(Currency v) { fPercentRed = v; }
  Currency BC() const { return fBC; }
  void SetBC(Currency v) { fBC = v; }

private:
  Currency fValor;
  Currency fAliquota;
  Currency fPercentAgr;
  Currency fPercentRed;
  Currency fBC;
};

// PIS, COFINS or IPI.
class TPisCofinsIpi
{
public:
  Currency Valor() const { return fValor; }
  void SetValor(Currency v) { fValor = v; }
  Currency Aliquota() const { return fAliquota; }
  void SetAliquota(Currency v) { fAliquota = v; }
  Currency BC() const { return fBC; }
  void SetBC(Currency v) { fBC = v; }
  const QString &CST() const { return fCST; }
  void SetCST(const QString &v) { fCST = v; }

private:
  Currency fValor;
  Currency fAliquota;
  Currency fBC;
  QString fCST;
};

// Poverty fund: on the operation, on the tax substitution, or withheld by substitution.
class TFCP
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

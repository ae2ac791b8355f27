#pragma once
// Turns the SAT settings and the company record into a configured and started driver.
#include "fiscal/sat/Sat.h"

namespace sat {

class TSatFactory
{
public:
  // The driver for equipment 1 (device library) or 2 (fiscal integrator), configured and started
  // (a device that did not start still gives its driver); null for 0 or any other value. Any
  // failure raises "TSatFactory.GetTSat: " + its message.
  static ISat *GetTSat();
  // The software-house CNPJ for a company CNPJ: a test emitter's own, else the installation's.
  static QString CnpjSoftwareHouse(const QString &cnpjEmpresa);
};

} // namespace sat

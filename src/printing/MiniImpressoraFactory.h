#pragma once
// Makes the receipt driver configured in the station's configuration file.
#include "printing/MiniImpressora.h"

#include <memory>

class TMiniImpressoraFactory
{
public:
  // A new driver for "MiniImpressora"/"fabricante", or null for code 3 and codes above 8 (callers
  // then skip printing). Failures raise "TMiniImpressoraFactory.GetAMiniImpressora: " + the reason.
  static std::unique_ptr<AMiniImpressora> GetAMiniImpressora();
};

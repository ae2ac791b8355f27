#pragma once
// The process-wide company record: filled from table `empresa` by the main window at start-up and
// again when the settings screen saves the company; read by the fiscal emitters.
#include "data/Empresa.h"

TEmpresa &Empresa();

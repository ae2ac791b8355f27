#include "schema/GatilhosVendas.h"

std::unique_ptr<TSQL> SQLVendas() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLItensVendas() { return std::make_unique<TSQL>(); }

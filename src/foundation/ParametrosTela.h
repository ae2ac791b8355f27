#pragma once
// Process-wide values that a menu item sets just before it opens its screen; the screen reads
// them when it is created.
#include <QString>

// Account kind of the accounts list and report: "C" receivable, "D" payable.
extern QString TipoContaTela;
// The accounts report lists settled accounts (true) or open ones (false).
extern bool ContaQuitadaTela;
// Movement mode of the movements list: "E" entry, "S" exit.
extern QString ModoMovTela;
// Services list: services given (true) or taken in (false).
extern bool ServicoSaidaTela;

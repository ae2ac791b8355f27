#pragma once
// Process-wide values that a menu item sets just before it opens its screen; the screen reads
// them when it is created. The accounts list and report read `TipoContaAtual` and
// `RelatorioContasPagas` (foundation/OperadorLogado.h).
#include <QString>

// Movement mode of the movements list: "E" entry, "S" exit.
extern QString ModoMovTela;
// Services list: services given (true) or taken in (false).
extern bool ServicoSaidaTela;

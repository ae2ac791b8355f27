#pragma once
// The id of the operator logged in, as text: empty before the log-in, written by the main window
// each time it is activated.
#include <QString>

extern QString IdOperadorLogado;

// The kind of accounts the accounts list and its dialogs work on: "C" receivables, "D" payables;
// set by the menu and by the accounts list.
extern QString TipoContaAtual;
// True for the paid-accounts modes of the accounts report; set by the menu.
extern bool RelatorioContasPagas;

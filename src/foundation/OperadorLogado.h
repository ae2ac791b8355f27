#pragma once
// The operator logged in: id as text and display name, empty before the log-in and after a
// log-off; written by the access control at each log-on, read by the main window each time it is
// activated.
#include <QString>

extern QString IdOperadorLogado;
extern QString NomeOperadorLogado;

// The kind of accounts the accounts list and its dialogs work on: "C" receivables, "D" payables;
// set by the menu and by the accounts list.
extern QString TipoContaAtual;
// True for the paid-accounts modes of the accounts report; set by the menu.
extern bool RelatorioContasPagas;

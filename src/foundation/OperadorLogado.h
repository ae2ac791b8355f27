#pragma once
// The id of the operator logged in, as text: empty before the log-in, written by the main window
// each time it is activated.
#include <QString>

extern QString IdOperadorLogado;

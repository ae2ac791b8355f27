#pragma once
// The operator logged in: id as text and display name, empty before the log-in and after a
// log-off; written by the access control at each log-on, read by the main window each time it is
// activated.
#include <QString>

extern QString IdOperadorLogado;
extern QString NomeOperadorLogado;

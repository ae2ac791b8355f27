#pragma once
// Values the main window fills for the whole process and everything else only reads: the company's
// trade name and telephone (copied at start and again when the settings are saved), the user name
// of the operator logged in (set at each log-in) and whether more than one stock place exists (set
// once at start; the terminal monitor never sets it).
#include <QString>

extern QString UsuarioLogado;
extern QString NomeFantasiaEmpresa;
extern QString TelefoneEmpresa;
extern bool EstoqueMultiplo;
// True while the counter-sale screen has a sale open; the main window's SAT watch skips its run
// while it is set and sets it while it checks. Cleared at start-up.
extern bool VendaAberta;
// This database is not the primary of a group of servers (set at start-up).
extern bool ServidorSecundario;

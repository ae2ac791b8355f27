#pragma once
// Values the main window fills for the whole process and everything else only reads: the company's
// trade name and telephone (copied at start and again when the settings are saved), the user name
// of the operator logged in (set at each log-in). Whether more than one stock place exists is read at
// each use (uEstoque::EstoqueMultiplo), so that a place registered during the session counts at once.
#include <QString>

extern QString UsuarioLogado;
extern QString NomeFantasiaEmpresa;
extern QString TelefoneEmpresa;
// True while the counter-sale screen has a sale open; the main window's SAT watch skips its run
// while it is set and sets it while it checks. Cleared at start-up.
extern bool VendaAberta;
// This database is not the primary of a group of servers (set at start-up).
extern bool ServidorSecundario;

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

#pragma once
#include "shell/screens/UPrincipal.h"

#include <memory>

class TDM1;

// The program block of the main program: splash with the start-up status, the data module's
// start-up check, then the main window. Null when the check failed (its message was shown).
std::unique_ptr<TfrmPrincipal> IniciarPrograma(TDM1 &dm);

// The help file beside the program ("Manual.chm"), empty when it does not exist.
QString ArquivoAjuda();

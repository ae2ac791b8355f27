#include "foundation/Instalacao.h"

#include "foundation/Pastas.h"

QString ArquivoInstalacao() { return PastaPrograma() + QStringLiteral("vz-instalacao.ini"); }

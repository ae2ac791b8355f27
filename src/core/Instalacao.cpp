#include "core/Instalacao.h"

#include "core/Pastas.h"

QString ArquivoInstalacao() { return PastaPrograma() + QStringLiteral("vz-instalacao.ini"); }

#include "foundation/OperadorLogado.h"

QString IdOperadorLogado;

#include "foundation/OperadorLogado.h"

QString IdOperadorLogado;
QString NomeOperadorLogado;

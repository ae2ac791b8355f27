#include "foundation/ParametrosTela.h"

QString ModoMovTela;
bool ServicoSaidaTela = false;

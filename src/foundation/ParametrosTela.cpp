#include "foundation/ParametrosTela.h"

QString TipoContaTela;
bool ContaQuitadaTela = false;
QString ModoMovTela;
bool ServicoSaidaTela = false;

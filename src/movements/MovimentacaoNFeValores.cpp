#include "movements/MovimentacaoNFeValores.h"

namespace movimentos {

int ProximoItem = 0;
bool NaturezaTransferencia = false;
bool PossuiGLP = false;

QString DeclaracaoGLP()
{
  return QStringLiteral("ONU 1075 GLP 2.1\r\nDECLARO QUE OS PRODUTOS PERIGOSOS ESTÃO ADEQUADAMENTE CLASSIFICADOS, "
                        "EMBALADOS, IDENTIFICADOS, E ESTIVADOS PARA SUPORTAR OS RISCOS DAS OPERAÇÕES DE TRANSPORTE E "
                        "QUE ATENDEM ÀS EXIGÊNCIAS DA REGULAMENTAÇÃO.\r\n");
}

} // namespace movimentos

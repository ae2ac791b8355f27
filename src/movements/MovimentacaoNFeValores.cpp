#include "movements/MovimentacaoNFeValores.h"

#include "data/EmpresaAtual.h"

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

QStringList DigitosCfop(const QString &uf)
{
  if (uf == QLatin1String("EX"))
    return {QStringLiteral("3"), QStringLiteral("7")};
  if (uf.isEmpty() || uf == Empresa().UF)
    return {QStringLiteral("1"), QStringLiteral("5")};
  return {QStringLiteral("2"), QStringLiteral("6")};
}

} // namespace movimentos

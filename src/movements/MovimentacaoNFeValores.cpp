/*
 * Three plain globals, one set for the whole process, that keep their last value until something
 * assigns them again, next to three functions that hold no state.
 */
#include "movements/MovimentacaoNFeValores.h"

#include "data/EmpresaAtual.h"
#include "platform/db/DataSet.h"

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
  // With the company in SP, both an empty state and "SP" give 1 and 5, while "RJ" gives 2 and 6.
  if (uf.isEmpty() || uf == Empresa().UF)
    return {QStringLiteral("1"), QStringLiteral("5")};
  return {QStringLiteral("2"), QStringLiteral("6")};
}

void ExcluirColunasDeOutrasTabelas(TDataSet &movimentacao)
{
  for (const char *c : {"natOp", "tipoNatOp", "alteraProduto", "transportador", "cpfCnpjTransp", "rgIeTransp", "pais"}) {
    const QString campo = QString::fromLatin1(c);
    // A select that leaves one of these columns out is accepted.
    if (movimentacao.FindField(campo))
      movimentacao.SetFieldDefInUpdate(campo, false);
  }
}

} // namespace movimentos

#include "registers/screens/UlstRotas.h"

#include "core/Dialogos.h"
#include "registers/RegrasCadastros.h"

TlstRotas::TlstRotas(QWidget *parent) : TlstCadastro(QStringLiteral("TlstRotas"), parent) {}

bool TlstRotas::PodeApagar()
{
  const int clientes = ClientesDaRota(FDQMestre->Connection(), FDQMestre->FieldByName(QStringLiteral("idRota")).Value());
  if (clientes > 0) {
    Mensagem(QStringLiteral("Há Cliente cadastrados nesta rota"), windowTitle(), MB_ICONERROR);
    return false;
  }
  return true;
}

#include "foundation/ValoresProcesso.h"

QString UsuarioLogado;
QString NomeFantasiaEmpresa;
QString TelefoneEmpresa;
bool EstoqueMultiplo = false;
bool VendaAberta = false;
bool ServidorSecundario = false;

#include "foundation/ValoresProcesso.h"

QString UsuarioLogado;
QString NomeFantasiaEmpresa;
QString TelefoneEmpresa;
bool VendaAberta = false;
bool ServidorSecundario = false;

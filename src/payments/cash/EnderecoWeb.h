#pragma once
#include <QString>

// The system maker's web address printed at the foot of the cash vouchers and report (a build
// setting, VZ_ENDERECO_WEB).
QString EnderecoWebSistema();

#pragma once
#include <QString>

// The installation's defaults of the sender account and of the platform's software-house password
// (sections [EmailPadrao] and [Ifood] of the installation file); none is built into the program.
struct TPadroesInstalacaoConfig
{
  QString EmailRemetente;
  QString UsuarioEmail;
  QString SenhaEmail;
  QString ServidorSMTP;
  QString CredencialIfood;
  QString SenhaShIfood;
};
TPadroesInstalacaoConfig PadroesInstalacaoConfig();

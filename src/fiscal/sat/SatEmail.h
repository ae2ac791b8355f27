#pragma once
// The e-mail of a CF-e: the server account of the "Email" settings, the message and the XML
// attached, sent over SMTP with TLS always (implicit on port 465, STARTTLS on any other).
#include "core/Retornos.h"
#include "platform/fiscaldev/DocumentoCFe.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sat {

// A CF-e to mail: the server account of the "Email" settings, the message and the XML attached.
struct TMensagemSat
{
  QString Servidor;
  int Porta = 0;
  QString Usuario, Senha, Remetente, NomeRemetente;
  QString Destinatario, Assunto, Corpo, NomeAnexo;
  QByteArray Anexo;
};
// The sender of the CF-e mails: answers an empty text when sent, else the failure. By default the
// SMTP transport, with TLS required; tests put their own in (null puts the SMTP one back).
void DefinirEnvioEmailSat(std::function<QString(const TMensagemSat &)> enviar);

// Mails the CF-e to email. Checks and failures answer in the result; nothing raises.
TReturnBoolean EnviarEmailCFe(const cfe::TCFe &documento, const QString &email);

} // namespace sat

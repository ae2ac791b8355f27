#pragma once
// SMTP transport over libcurl: connects (implicit TLS, STARTTLS or, where the installation allows
// it, plain text), logs in and sends one message. The peer's certificate and host name are always
// verified against the system's authorities plus, when the installation file names one in
// [Email] CertificadoCA, the authority certificates (PEM) of that file: a shop whose server holds a
// certificate of its own authority trusts it there. The event loop keeps turning while it waits;
// nothing it sends or receives is logged.
#include "core/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mail {

// Connection, TLS or log-in failed: nothing was sent.
VZ_DECLARE_EXCEPTION(EConexaoSmtp, Exception)
// Connected and logged in, but the server refused the message or the transfer broke off.
VZ_DECLARE_EXCEPTION(EEnvioSmtp, Exception)

enum class TSegurancaSmtp { TlsImplicito, StartTls, SemTls };

struct TContaSmtp
{
  QString servidor;
  int porta = 25;
  QString usuario; // no log-in when empty
  QString senha;
  TSegurancaSmtp seguranca = TSegurancaSmtp::StartTls;
  int tempoLimiteMs = 30000; // to connect, and for each reply of the server
};

// The extra authority file named by the installation, or empty.
QString CertificadoCASmtp();

// Sends the message (MontarMensagemEmail) from remetente to every address of destinatarios.
// Raises EConexaoSmtp or EEnvioSmtp with the reason (the library's text and the server's last
// refusal; an untrusted certificate, or an authority file that cannot be read, says so first). With no recipient it still connects and logs in, then raises EEnvioSmtp.
void EnviarSmtp(const TContaSmtp &conta, const QString &remetente, const QStringList &destinatarios,
                const QByteArray &mensagem);

} // namespace mail

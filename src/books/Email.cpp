/*
 * Builds one message from the object's fields and sends it over SMTP. Enviar chooses the
 * connection security from the host name, lets PrepararAnexos decide what to attach, composes the
 * text and hands it to the server. fEnvioConcluido is cleared first and set only once the send has
 * returned, so callers read it afterwards to tell a sent message from a refused one.
 */
#include "books/Email.h"

#include "core/Clock.h"
#include "core/Compactacao.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "platform/mail/MensagemEmail.h"
#include "platform/mail/Smtp.h"

#include <QDir>
#include <QFileInfo>

TEmail::TEmail() = default;

// Upper-casing makes the match ignore case, and a part of the name is enough: "smtp.gmail.com"
// gives 2.
int TEmail::TipoServidor(const QString &hostName)
{
  const QString host = hostName.toUpper();
  int tipo = 0;
  if (host.contains(QStringLiteral("HOTMAIL.COM")) || host.contains(QStringLiteral("LIVE.COM")))
    tipo = 1;
  if (host.contains(QStringLiteral("YAHOO.COM")))
    tipo = 3;
  if (host.contains(QStringLiteral("GMAIL.COM")))
    tipo = 2;
  return tipo;
}

QStringList TEmail::PrepararAnexos() const
{
  if (fAnexos.isEmpty() || !fCompactar)
    return fAnexos;
  try {
    const QString arquivo = QFileInfo(fAnexos.first()).absoluteDir().filePath(QStringLiteral("Anexos.rar"));
    CompactarArquivos(fAnexos, arquivo, 0);
    return {arquivo};
  } catch (const std::exception &) {
    // The archive could not be written: the files go as they are.
    return fAnexos;
  }
}

void TEmail::Enviar()
{
  fEnvioConcluido = false;
  mail::TContaSmtp conta;
  conta.servidor = fHostName;
  conta.porta = fPorta;
  conta.usuario = fUsuario;
  conta.senha = fSenha;
  const int tipo = TipoServidor(fHostName);
  if (tipo == 1 || tipo == 2)
    conta.seguranca = mail::TSegurancaSmtp::TlsImplicito;
  else {
    // The installation file is consulted only for the other servers, so its key cannot lower the
    // security of kinds 1 and 2. A missing key means STARTTLS.
    const TIniFile ini(ArquivoInstalacao());
    const bool semTls = ini.ReadString(QStringLiteral("Email"), QStringLiteral("PermitirSemTls"), QString()).trimmed()
                        == u"1";
    conta.seguranca = semTls ? mail::TSegurancaSmtp::SemTls : mail::TSegurancaSmtp::StartTls;
  }

  // The leading :: is needed: inside the class, Mensagem names the accessor of the body lines.
  const auto falhaEnvio = [](const QString &motivo) {
    ::Mensagem(QStringLiteral("O Email não pode ser enviado.\rPor favor verifique os dados do e-mail em "
                              "Manutenção > Configurações Livre > Aba Email.\r") + motivo,
               QStringLiteral("Envio de E-mail"), MB_OK | MB_ICONINFORMATION);
  };

  mail::TMensagemEmail m;
  m.nomeRemetente = fNomeRemetente;
  m.emailRemetente = fEmailRemetente;
  m.responderPara = fEmailRemetente;
  for (const QString &d : fEmailDestinataio)
    m.para << d.trimmed();
  m.assunto = fTitulo;
  m.corpo = fMensagem.join(QStringLiteral("\r\n"));
  m.charsetCorpo = "iso-8859-1";
  m.anexos = PrepararAnexos();
  m.data = vz::Now();
  QByteArray texto;
  try {
    texto = mail::MontarMensagemEmail(m);
  } catch (const std::exception &e) {
    // A message that cannot be composed ends here, before the server is contacted.
    falhaEnvio(ExceptionMessage(e));
    return;
  }
  try {
    mail::EnviarSmtp(conta, fEmailRemetente, m.para, texto);
    fEnvioConcluido = true;
  } catch (const mail::EConexaoSmtp &e) {
    // Thrown instead of shown, so the caller's code after Enviar does not run.
    throw Exception(QStringLiteral("Erro na conexão ou autenticação.\r") + e.Message());
  } catch (const mail::EEnvioSmtp &e) {
    falhaEnvio(e.Message());
  }
}

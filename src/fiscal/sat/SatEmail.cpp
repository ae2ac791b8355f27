#include "fiscal/sat/SatEmail.h"

#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/Segredo.h"
#include "core/Validadores.h"
#include "core/Clock.h"
#include "platform/mail/MensagemEmail.h"
#include "platform/mail/Smtp.h"

#include <QFile>
#include <QTemporaryDir>

namespace sat {

namespace {

QString EnviarSmtpSat(const TMensagemSat &m)
{
  QTemporaryDir pasta;
  const QString anexo = pasta.filePath(m.NomeAnexo);
  QFile f(anexo);
  if (!f.open(QIODevice::WriteOnly) || f.write(m.Anexo) < 0)
    return QStringLiteral("Não foi possível preparar o anexo do e-mail.");
  f.close();
  mail::TMensagemEmail e;
  e.nomeRemetente = m.NomeRemetente;
  e.emailRemetente = m.Remetente;
  e.para = {m.Destinatario};
  e.assunto = m.Assunto;
  e.corpo = m.Corpo;
  e.anexos = {anexo};
  e.data = vz::Now();
  mail::TContaSmtp conta;
  conta.servidor = m.Servidor;
  conta.porta = m.Porta;
  conta.usuario = m.Usuario;
  conta.senha = m.Senha;
  conta.seguranca = m.Porta == 465 ? mail::TSegurancaSmtp::TlsImplicito : mail::TSegurancaSmtp::StartTls;
  try {
    mail::EnviarSmtp(conta, m.Remetente, e.para, mail::MontarMensagemEmail(e));
  } catch (const std::exception &ex) {
    return ExceptionMessage(ex);
  }
  return QString();
}

std::function<QString(const TMensagemSat &)> &EnvioEmailSatAtual()
{
  static std::function<QString(const TMensagemSat &)> f = EnviarSmtpSat;
  return f;
}

} // namespace

void DefinirEnvioEmailSat(std::function<QString(const TMensagemSat &)> enviar)
{
  EnvioEmailSatAtual() = enviar ? std::move(enviar) : EnviarSmtpSat;
}

TReturnBoolean EnviarEmailCFe(const cfe::TCFe &documento, const QString &email)
{
  TReturnBoolean r;
  try {
    if (email.trimmed().isEmpty()) {
      r.Mensage = QStringLiteral("Informe o Email.");
      return r;
    }
    if (!EmailValido(email, false)) {
      r.Mensage = QStringLiteral("Email inválido.");
      return r;
    }
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    auto ler = [&](const char *chave, const QString &padrao) {
      return GetConfig(QStringLiteral("Email"), QLatin1String(chave), padrao, db).toString();
    };
    TMensagemSat m;
    m.Servidor = ler("ServidorSMTP", QString());
    m.Porta = ler("PortaEmail", QStringLiteral("587")).toInt();
    m.Usuario = ler("UsuarioEmail", QString());
    m.Senha = RevelarSegredo(ler("SenhaEmail", QString()));
    m.Remetente = ler("EmailRemetente", QString());
    m.NomeRemetente = ler("NomeRemetente", QString());
    if (m.Servidor.isEmpty() || m.Porta <= 0 || m.Usuario.isEmpty() || m.Senha.isEmpty() || m.Remetente.isEmpty() ||
        m.NomeRemetente.isEmpty()) {
      r.Mensage = QStringLiteral("Dados do servidor de email inválido.");
      return r;
    }
    m.Destinatario = email.trimmed();
    m.Assunto = Empresa().RazaoSocial + QStringLiteral(" - Nota Fiscal NF: ") + QString::number(documento.nCFe);
    m.Corpo = QStringLiteral("Segue em anexo o cupom fiscal eletrônica NF: ") + QString::number(documento.nCFe) +
              QStringLiteral(" Chave de Acesso: ") + cfe::DigitosChaveCFe(documento.Id);
    m.NomeAnexo = documento.Id + QStringLiteral("-cfe.xml");
    m.Anexo = documento.XML.toUtf8();
    const QString erro = EnvioEmailSatAtual()(m);
    if (!erro.isEmpty()) {
      r.Mensage = erro;
      return r;
    }
    r.Value = true;
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

} // namespace sat

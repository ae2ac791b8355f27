#include "reports/EmailBoleto.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Segredo.h"
#include "foundation/Configuracoes.h"
#include "platform/mail/MensagemEmail.h"
#include "platform/mail/Smtp.h"
#include "platform/report/Exportacao.h"

#include <QDir>

bool TContaEmailBoleto::Completa() const
{
  return !Usuario.trimmed().isEmpty() && !NomeRemetente.trimmed().isEmpty() && !Servidor.trimmed().isEmpty() &&
         !SenhaSelada.isEmpty() && Porta > 0;
}

TContaEmailBoleto LerContaEmailBoleto(const QSqlDatabase &conexao)
{
  const auto ler = [&conexao](const char *chave) {
    return GetConfig(QStringLiteral("Email"), QString::fromLatin1(chave), QString(), conexao).toString();
  };
  TContaEmailBoleto c;
  c.Usuario = ler("UsuarioEmail").trimmed();
  c.NomeRemetente = ler("NomeRemetente").trimmed();
  c.Servidor = ler("ServidorSMTP").trimmed();
  c.SenhaSelada = ler("SenhaEmail");
  c.Porta = ler("PortaEmail").trimmed().toInt();
  c.TempoLimite = ler("TimeOut").trimmed().toInt();
  return c;
}

TResultadoEmailBoleto EnviarEmailsBoleto(const TContaEmailBoleto &c, TLayoutBoleto layout, const TCedenteBoleto &cedente,
                                         const QList<TBoletoGerado> &boletos, const QString &assunto,
                                         const QStringList &corpo, const QString &pasta)
{
  TResultadoEmailBoleto r;
  mail::TContaSmtp conta;
  conta.servidor = c.Servidor;
  conta.porta = c.Porta;
  conta.usuario = c.Usuario;
  if (c.TempoLimite > 0)
    conta.tempoLimiteMs = qMax(1000, c.TempoLimite);
  if (c.Porta == 465) {
    conta.seguranca = mail::TSegurancaSmtp::TlsImplicito;
  } else {
    const TIniFile ini(ArquivoInstalacao());
    const bool semTls =
        ini.ReadString(QStringLiteral("Email"), QStringLiteral("PermitirSemTls"), QString()).trimmed() == u"1";
    conta.seguranca = semTls ? mail::TSegurancaSmtp::SemTls : mail::TSegurancaSmtp::StartTls;
  }
  try {
    conta.senha = RevelarSegredo(c.SenhaSelada);
  } catch (const std::exception &e) {
    r.Falha = ExceptionMessage(e);
    return r;
  }
  const QString pdf = QDir(pasta).filePath(QStringLiteral("boleto.pdf"));
  for (const TBoletoGerado &g : boletos) {
    if (g.Email.isEmpty())
      continue;
    try {
      TRelatorioBoletos rel(layout, cedente, {g});
      rel.Relatorio().Prepare();
      ExportarPDF(rel.Relatorio(), pdf);
      mail::TMensagemEmail m;
      m.nomeRemetente = c.NomeRemetente;
      m.emailRemetente = c.Usuario;
      m.para = {g.Email};
      m.assunto = assunto;
      m.corpo = corpo.join(QStringLiteral("\r\n"));
      m.anexos = {pdf};
      m.data = vz::Now();
      const QByteArray texto = mail::MontarMensagemEmail(m);
      // Three attempts; a refusal of the message itself is not tried again.
      for (int tentativa = 1;; ++tentativa) {
        try {
          mail::EnviarSmtp(conta, c.Usuario, m.para, texto);
          break;
        } catch (const mail::EConexaoSmtp &) {
          if (tentativa >= 3)
            throw;
        }
      }
      ++r.Enviados;
    } catch (const std::exception &e) {
      r.Falha = ExceptionMessage(e);
      return r;
    }
  }
  return r;
}

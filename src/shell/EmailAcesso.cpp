/*
 * Keeps one process-wide mail component for the access control: ConfigurarEmailAcesso fills it
 * from the stored settings, and Enviar later turns a user's change into a single mail to that
 * user. Utilizavel ties the two together, since the configuration step sets the on flags from it
 * and Enviar asks it again before each mail. Configuration has to run first; a component that was
 * only constructed sends nothing.
 */
#include "shell/EmailAcesso.h"

#include "books/Email.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "foundation/Segredo.h"
#include "platform/db/Transacao.h"

namespace {

QString TextoEmailAcesso(const QSqlDatabase &conexao, const char *chave, const QString &padrao)
{
  return GetConfig(QStringLiteral("Email"), QLatin1String(chave), padrao, conexao).toString();
}

} // namespace

TEmailAcesso::TEmailAcesso()
{
  Inclusao = {true, QStringLiteral("Inclusão de usuário"), QStringLiteral("Inclusão de usuário")};
  Alteracao = {true, QStringLiteral("Alteração de usuário"), QStringLiteral("Alteração de usuário")};
  TrocaSenha = {true, QStringLiteral("Alteração de senha"), QStringLiteral("Alteração de senha")};
  SenhaForcada = {false, QStringLiteral("Troca de senha forçada"), QStringLiteral("Troca de senha forçada")};
}

bool TEmailAcesso::Utilizavel() const
{
  return !NomeRemetente.isEmpty() && !EmailRemetente.isEmpty() && !Usuario.isEmpty() && !Senha.isEmpty() &&
         !ServidorSMTP.isEmpty() && Porta > 0;
}

QStringList TEmailAcesso::Corpo(const TMailUsuario &mail, const TUsuarioAcesso &usuario, const QString &perfil)
{
  return {mail.Titulo,
          QString(),
          QStringLiteral("Nome...: ") + usuario.Nome,
          QStringLiteral("Login..: ") + usuario.Login,
          QStringLiteral("Email..: ") + usuario.Email,
          QStringLiteral("Perfil.: ") + perfil};
}

void TEmailAcesso::Enviar(TEventoUsuario evento, const TUsuarioAcesso &usuario, const QString &perfil) const
{
  // Whatever is neither Inclusao nor Alteracao gets the password texts, so a new TEventoUsuario
  // value needs its own branch here.
  const TMailUsuario &mail = evento == TEventoUsuario::Inclusao    ? Inclusao
                             : evento == TEventoUsuario::Alteracao ? Alteracao
                                                                   : TrocaSenha;
  // Until the settings were read and found whole, no mail goes.
  if (!mail.Ativo || !Utilizavel() || usuario.Email.trimmed().isEmpty())
    return;
  // Built afresh for each mail, so no recipient or body line carries over from the one before.
  TEmail email;
  email.SetNomeRemetente(NomeRemetente);
  email.SetEmailRemetente(EmailRemetente);
  email.SetUsuario(Usuario);
  email.SetSenha(Senha);
  email.SetHostName(ServidorSMTP);
  email.SetPorta(Porta);
  email.SetCompactar(false);
  email.SetTitulo(mail.Assunto);
  email.EmailDestinataio() << usuario.Email.trimmed();
  email.Mensagem() = Corpo(mail, usuario, perfil);
  email.Enviar();
}

TEmailAcesso &EmailAcesso()
{
  static TEmailAcesso e;
  return e;
}

void ConfigurarEmailAcesso(const QSqlDatabase &conexao)
{
  try {
    TEmailAcesso &e = EmailAcesso();
    // Name and address have non-empty defaults, so with nothing stored it is the user, password
    // and server that keep Utilizavel false.
    e.NomeRemetente = TextoEmailAcesso(conexao, "NomeRemetente", QStringLiteral("Digite o Remetente"));
    e.EmailRemetente = TextoEmailAcesso(conexao, "EmailRemetente", QStringLiteral("remetente@exemplo.com.br"));
    e.Usuario = TextoEmailAcesso(conexao, "UsuarioEmail", QString());
    e.Senha = RevelarSegredo(TextoEmailAcesso(conexao, "SenhaEmail", QString()));
    bool ok = false;
    // Text that is not a number falls back to 587, but a number is taken as it is: "abc" gives
    // 587, while "0" gives 0 and so switches the mails off.
    const int porta = TextoEmailAcesso(conexao, "PortaEmail", QStringLiteral("587")).trimmed().toInt(&ok);
    e.Porta = ok ? porta : 587;
    e.ServidorSMTP = TextoEmailAcesso(conexao, "ServidorSMTP", QString());
    // Has to follow the six assignments, because Utilizavel reads those fields.
    const bool ativo = e.Utilizavel();
    e.Inclusao.Ativo = ativo;
    e.Alteracao.Ativo = ativo;
    e.TrocaSenha.Ativo = ativo;
  } catch (const std::exception &erro) {
    EncerrarLeitura(conexao);
    throw Exception(QStringLiteral("Email") + ExceptionMessage(erro));
  }
}

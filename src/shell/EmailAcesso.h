#pragma once
// The notification mails of the access control: when a user is added or changed, or changes the
// password, the user gets a mail with the name, log-in, e-mail and profile. The account comes
// from the six "Email" settings; the mails are on only when all of them are filled in.
//
// There is no password reminder: passwords are kept as one-way hashes, so no mail ever carries one.
#include "shell/ControleAcesso.h"

#include <QSqlDatabase>
#include <QString>

struct TMailUsuario
{
  bool Ativo = false;
  QString Assunto;
  QString Titulo; // first line of the body
};

class TEmailAcesso
{
public:
  TEmailAcesso();

  QString NomeRemetente;
  QString EmailRemetente;
  QString Usuario;
  QString Senha;
  int Porta = 587;
  QString ServidorSMTP;

  TMailUsuario Inclusao;    // "Inclusão de usuário"
  TMailUsuario Alteracao;   // "Alteração de usuário"
  TMailUsuario TrocaSenha;  // "Alteração de senha"
  TMailUsuario SenhaForcada; // "Troca de senha forçada" (off)

  // Sender, address, user, password and server filled in, port above 0.
  bool Utilizavel() const;
  // The mail of that change, to the user's address: nothing when it is off, the account is not
  // usable or the user has no address.
  // Raises Exception with the reason when it cannot be sent.
  void Enviar(TEventoUsuario evento, const TUsuarioAcesso &usuario, const QString &perfil) const;
  // The body: the first line, an empty line and the four value lines.
  static QStringList Corpo(const TMailUsuario &mail, const TUsuarioAcesso &usuario, const QString &perfil);
};

// The program's mail component.
TEmailAcesso &EmailAcesso();

// Reads the six "Email" settings into the component (the password unsealed) and switches the user
// added, user changed and password changed mails on when the account is usable, off otherwise.
// Errors: "Email" followed by the message.
void ConfigurarEmailAcesso(const QSqlDatabase &conexao);

#pragma once
// Release passwords: a supervisor's consent for a discount or a customer sale at the moment it
// happens. Two kinds are accepted: the one-time token kept scrambled in the settings (renewed after
// use when asked) and the log-in password of any operator whose sector holds the release right.
// The typed text never reaches SQL: it is checked against the operators' stored hashes here.
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>

namespace vendas {

class TSenha
{
public:
  explicit TSenha(const QSqlDatabase &aConetor);

  QString Titulo;
  QString Texto;

  // Value true = released; Mensage "Sem Senha" when no token is kept (no prompt), "Senha correta."
  // or "Senha errada."; HasError with the failure's text when the check itself failed.
  TReturnBoolean ParaDesconto(bool MudarSenha);
  TReturnBoolean ParaCliente(bool MudarSenha);
  // Renews the kept token (no commit of its own); false when none is kept.
  bool ResetarSenhaCliente();
  bool ResetarSenhaDesconto();

private:
  TReturnBoolean Liberar(const QString &chave, const QString &direito, bool MudarSenha);
  bool Resetar(const QString &chave);
  QString LerToken(const QString &chave);
  void GravarNovoToken(const QString &chave);

  QSqlDatabase fConetor;
};

// The discount right's release without a token renewal, as the counter sale's cash and cancel
// functions ask it: the prompt texto under titulo; a refusal or failure shows its message. The
// read ends before any box shows.
bool LiberarComSenhaDesconto(const QSqlDatabase &conexao, const QString &titulo, const QString &texto);

} // namespace vendas

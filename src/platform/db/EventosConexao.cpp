#include "platform/db/EventosConexao.h"

#include "platform/db/Transacao.h"

#include "core/LogErro.h"
#include "platform/db/Conexao.h"

#include <QSqlError>

namespace {

std::function<void(const QSqlDatabase &)> &AposCommit()
{
  static std::function<void(const QSqlDatabase &)> f;
  return f;
}

std::function<bool(QSqlDatabase &)> &Recuperar()
{
  static std::function<bool(QSqlDatabase &)> f;
  return f;
}

// Asks the program to get the session back (the operator's retry), else reopens it here. A session
// that cannot be reopened stays closed: the caller still learns what happened to its operation.
void Recompor(QSqlDatabase &conexao)
{
  try {
    if (!(Recuperar() && Recuperar()(conexao)))
      Reconectar(conexao);
  } catch (const std::exception &e) {
    try {
      GravarLogErro(QStringLiteral("Reconectar: ") + ExceptionMessage(e));
    } catch (...) {
    }
  }
}

// Only "gone away" proves that the COMMIT was never sent: the client could not write it. Any other
// loss may have come after the server received it, and even after it committed.
bool CommitPodeTerChegado(const QSqlError &erro) { return CodigoErroServidor(erro) != 2006; }

} // namespace

void DefinirAposCommit(std::function<void(const QSqlDatabase &)> aposCommit) { AposCommit() = std::move(aposCommit); }

void Confirmar(QSqlDatabase &conexao)
{
  TSessoes::GetInstance().Concluida(conexao);
  if (!conexao.commit()) {
    const QSqlError erro = conexao.lastError();
    conexao.rollback();
    if (EhConexaoPerdida(erro) && CommitPodeTerChegado(erro)) {
      Recompor(conexao);
      throw EGravacaoIncerta(QStringLiteral("A conexão com o servidor foi perdida durante a gravação. "
                                            "Confira se a operação foi gravada antes de repeti-la.\r") +
                             erro.text());
    }
    VerificarConexaoPerdida(conexao, erro);
    throw EDatabaseError(erro.text());
  }
  if (AposCommit())
    AposCommit()(conexao);
}

void DefinirRecuperacaoConexao(std::function<bool(QSqlDatabase &)> recuperar) { Recuperar() = std::move(recuperar); }

bool EhConexaoPerdida(const QSqlError &erro)
{
  switch (CodigoErroServidor(erro)) {
  case 2006: // server has gone away
  case 2013: // lost connection during query
  case 1927: // connection was killed
  case 4031: // disconnected by the server
    return true;
  default:
    return false;
  }
}

void VerificarConexaoPerdida(QSqlDatabase &conexao, const QSqlError &erro)
{
  if (!EhConexaoPerdida(erro))
    return;
  Recompor(conexao);
  throw EConexaoPerdida(QStringLiteral("A conexão com o servidor foi perdida e a operação foi desfeita. "
                                       "Repita a operação.\r") + erro.text());
}

void RelancarComo(const std::exception &e, const QString &texto)
{
  if (dynamic_cast<const EGravacaoIncerta *>(&e))
    throw EGravacaoIncerta(texto);
  if (dynamic_cast<const EConexaoPerdida *>(&e))
    throw EConexaoPerdida(texto);
  throw Exception(texto);
}

#include "platform/db/EventosConexao.h"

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

} // namespace

void DefinirAposCommit(std::function<void(const QSqlDatabase &)> aposCommit) { AposCommit() = std::move(aposCommit); }

void Confirmar(QSqlDatabase &conexao)
{
  if (!conexao.commit()) {
    const QSqlError erro = conexao.lastError();
    conexao.rollback();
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
  const bool reaberta = Recuperar() && Recuperar()(conexao);
  if (!reaberta)
    Reconectar(conexao);
  throw EConexaoPerdida(QStringLiteral("A conexão com o servidor foi perdida e a operação foi desfeita. "
                                       "Repita a operação.\r") + erro.text());
}

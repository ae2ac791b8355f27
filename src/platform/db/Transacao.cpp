#include "platform/db/Transacao.h"

#include "foundation/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

namespace {

struct Estado
{
  int profundidade = 0;
  bool desfeita = false;
};

QHash<QString, Estado> &Estados()
{
  static QHash<QString, Estado> estados;
  return estados;
}

} // namespace

TTransacao::TTransacao(const QSqlDatabase &conexao) : fConexao(conexao)
{
  Estado &e = Estados()[fConexao.connectionName()];
  fAninhada = e.profundidade > 0;
  if (!fAninhada)
    e.desfeita = false;
  ++e.profundidade;
}

TTransacao::~TTransacao()
{
  try {
    Estado &e = Estados()[fConexao.connectionName()];
    if (!fConcluida && !e.desfeita) {
      fConexao.rollback();
      e.desfeita = true;
    }
    if (--e.profundidade <= 0)
      Estados().remove(fConexao.connectionName());
  } catch (...) {
  }
}

void TTransacao::commit()
{
  if (fConcluida)
    return;
  Estado &e = Estados()[fConexao.connectionName()];
  fConcluida = true;
  if (e.desfeita) {
    if (!fAninhada)
      fConexao.rollback();
    throw EDatabaseError(QStringLiteral("A transação foi desfeita por uma operação interna."));
  }
  if (fAninhada)
    return;
  try {
    Confirmar(fConexao);
  } catch (...) {
    e.desfeita = true;
    throw;
  }
}

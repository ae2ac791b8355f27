#include "platform/db/Transacao.h"

#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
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

// Sessions with a write or a lock pending since their last commit or rollback.
QSet<QString> &Pendentes()
{
  static QSet<QString> pendentes;
  return pendentes;
}

bool Travando(const QSqlQuery &q)
{
  static const QRegularExpression travando(QStringLiteral("\\b(FOR\\s+UPDATE|LOCK\\s+IN\\s+SHARE\\s+MODE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
  return travando.match(q.lastQuery()).hasMatch();
}

} // namespace

TTransacao::TTransacao(const QSqlDatabase &conexao) : fConexao(conexao)
{
  Estado &e = Estados()[fConexao.connectionName()];
  fAninhada = e.profundidade > 0;
  if (!fAninhada) {
    e.desfeita = false;
    // Our MySQL sessions run with autocommit off; a driver that commits each statement by itself
    // (the in-memory databases of tests) needs the unit opened explicitly.
    if (fConexao.driverName() != QLatin1String("QMYSQL"))
      fConexao.transaction();
  }
  ++e.profundidade;
  fContada = true;
}

TTransacao::~TTransacao()
{
  try {
    if (fContada && !fConcluida) {
      Estado &e = Estados()[fConexao.connectionName()];
      if (!e.desfeita) {
        fConexao.rollback();
        Pendentes().remove(fConexao.connectionName());
        e.desfeita = true;
      }
    }
    Sair();
  } catch (...) {
  }
}

void TTransacao::Sair()
{
  if (!fContada)
    return;
  fContada = false;
  const QString nome = fConexao.connectionName();
  if (--Estados()[nome].profundidade <= 0)
    Estados().remove(nome);
}

void EncerrarLeitura(const QSqlDatabase &conexao)
{
  if (!conexao.isValid() || !conexao.isOpen() || Estados().value(conexao.connectionName()).profundidade > 0)
    return;
  QSqlDatabase(conexao).rollback();
  Pendentes().remove(conexao.connectionName());
}

void EncerrarLeitura(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isActive() || !q.isSelect() || !conexao.isOpen() || Travando(q))
    return;
  const QString nome = conexao.connectionName();
  if (Estados().value(nome).profundidade > 0 || Pendentes().contains(nome))
    return;
  // For a read commit and rollback are the same; a write made outside the data layer's paths is
  // kept rather than silently undone.
  QSqlDatabase(conexao).commit();
}

void EncerrarLeituraPendente(const QSqlDatabase &conexao)
{
  const QString nome = conexao.connectionName();
  if (!conexao.isOpen() || Estados().value(nome).profundidade > 0 || Pendentes().contains(nome))
    return;
  QSqlDatabase(conexao).commit();
}

void NotarComando(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isSelect() || Travando(q))
    Pendentes().insert(conexao.connectionName());
}

void SessaoConcluida(const QSqlDatabase &conexao) { Pendentes().remove(conexao.connectionName()); }

void Desfazer(const QSqlDatabase &conexao)
{
  if (!conexao.isValid() || !conexao.isOpen())
    return;
  QSqlDatabase(conexao).rollback();
  Pendentes().remove(conexao.connectionName());
  auto it = Estados().find(conexao.connectionName());
  if (it != Estados().end())
    it->desfeita = true;
}

void TTransacao::commit()
{
  if (fConcluida)
    return;
  fConcluida = true;
  Estado &e = Estados()[fConexao.connectionName()];
  if (e.desfeita) {
    if (!fAninhada) {
      fConexao.rollback();
      Pendentes().remove(fConexao.connectionName());
    }
    Sair();
    throw EDatabaseError(QStringLiteral("A transação foi desfeita por uma operação interna."));
  }
  if (fAninhada) {
    Sair();
    return;
  }
  // The unit ends here whatever the server answers: a guard opened after this one, while this one
  // is still in scope, must not join a unit that is already over.
  Sair();
  Confirmar(fConexao);
}

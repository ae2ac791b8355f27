#include "platform/db/Transacao.h"

#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlError>

namespace {

bool Travando(const QSqlQuery &q)
{
  static const QRegularExpression travando(QStringLiteral("\\b(FOR\\s+UPDATE|LOCK\\s+IN\\s+SHARE\\s+MODE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
  return travando.match(q.lastQuery()).hasMatch();
}

} // namespace

TSessoes &TSessoes::GetInstance()
{
  static TSessoes sessoes;
  return sessoes;
}

TTransacao::TTransacao(const QSqlDatabase &conexao) : fConexao(conexao)
{
  TSessoes::TUnidade &e = TSessoes::GetInstance().fUnidades[fConexao.connectionName()];
  fAninhada = e.Profundidade > 0;
  if (!fAninhada) {
    e.Desfeita = false;
    // Our MySQL sessions run with autocommit off; a driver that commits each statement by itself
    // (the in-memory databases of tests) needs the unit opened explicitly.
    if (fConexao.driverName() != QLatin1String("QMYSQL"))
      fConexao.transaction();
  }
  ++e.Profundidade;
  fContada = true;
}

TTransacao::~TTransacao()
{
  try {
    if (fContada && !fConcluida) {
      TSessoes &s = TSessoes::GetInstance();
      TSessoes::TUnidade &e = s.fUnidades[fConexao.connectionName()];
      if (!e.Desfeita) {
        fConexao.rollback();
        s.fPendentes.remove(fConexao.connectionName());
        e.Desfeita = true;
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
  auto &unidades = TSessoes::GetInstance().fUnidades;
  if (--unidades[nome].Profundidade <= 0)
    unidades.remove(nome);
}

void TTransacao::rollback()
{
  if (fConcluida)
    return;
  fConcluida = true;
  fDesfeita = true;
  TSessoes &s = TSessoes::GetInstance();
  if (fConexao.isValid() && fConexao.isOpen())
    fConexao.rollback();
  s.fPendentes.remove(fConexao.connectionName());
  s.fUnidades[fConexao.connectionName()].Desfeita = true;
  Sair();
}

void TTransacao::commit()
{
  if (fDesfeita) {
    // Undone by its own code: what the session did since is not committed by it either.
    if (!fAninhada && fConexao.isValid() && fConexao.isOpen()) {
      fConexao.rollback();
      TSessoes::GetInstance().fPendentes.remove(fConexao.connectionName());
    }
    throw EDatabaseError(QStringLiteral("A transação foi desfeita por uma operação interna."));
  }
  if (fConcluida)
    return;
  fConcluida = true;
  TSessoes &s = TSessoes::GetInstance();
  if (s.fUnidades[fConexao.connectionName()].Desfeita) {
    if (!fAninhada) {
      fConexao.rollback();
      s.fPendentes.remove(fConexao.connectionName());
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

void TSessoes::EncerrarLeitura(const QSqlDatabase &conexao)
{
  if (!conexao.isValid() || !conexao.isOpen() || UnidadeAberta(conexao.connectionName()))
    return;
  QSqlDatabase(conexao).rollback();
  fPendentes.remove(conexao.connectionName());
}

void TSessoes::EncerrarLeitura(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isActive() || !q.isSelect() || !conexao.isOpen() || Travando(q))
    return;
  const QString nome = conexao.connectionName();
  if (UnidadeAberta(nome) || fPendentes.contains(nome))
    return;
  // For a read commit and rollback are the same; a write made outside the data layer's paths is
  // kept rather than silently undone.
  QSqlDatabase(conexao).commit();
}

void TSessoes::EncerrarLeituraPendente(const QSqlDatabase &conexao)
{
  const QString nome = conexao.connectionName();
  if (!conexao.isOpen() || UnidadeAberta(nome) || fPendentes.contains(nome))
    return;
  QSqlDatabase(conexao).commit();
}

void TSessoes::NotarComando(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isSelect() || Travando(q))
    fPendentes.insert(conexao.connectionName());
}

void TSessoes::Concluida(const QSqlDatabase &conexao) { fPendentes.remove(conexao.connectionName()); }

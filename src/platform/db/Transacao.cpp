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

bool Travando(const QSqlQuery &q)
{
  static const QRegularExpression travando(QStringLiteral("\\b(FOR\\s+UPDATE|LOCK\\s+IN\\s+SHARE\\s+MODE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
  return travando.match(q.lastQuery()).hasMatch();
}

struct TUnidadeSessao
{
  int Profundidade = 0;
  bool Desfeita = false;
};

// The state TSessoes stands for: one per program, shared by the guards and the read paths.
struct TEstadoSessoes
{
  QHash<QString, TUnidadeSessao> Unidades;
  // Sessions with a write or a lock pending since their last commit or rollback.
  QSet<QString> Pendentes;

  bool UnidadeAberta(const QString &nome) const { return Unidades.value(nome).Profundidade > 0; }
};

TEstadoSessoes &EstadoSessoes()
{
  static TEstadoSessoes estado;
  return estado;
}

} // namespace

TSessoes &TSessoes::GetInstance()
{
  static TSessoes sessoes;
  return sessoes;
}

TTransacao::TTransacao(const QSqlDatabase &conexao) : fConexao(conexao)
{
  TUnidadeSessao &e = EstadoSessoes().Unidades[fConexao.connectionName()];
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
      TEstadoSessoes &s = EstadoSessoes();
      TUnidadeSessao &e = s.Unidades[fConexao.connectionName()];
      if (!e.Desfeita) {
        fConexao.rollback();
        s.Pendentes.remove(fConexao.connectionName());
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
  auto &unidades = EstadoSessoes().Unidades;
  if (--unidades[nome].Profundidade <= 0)
    unidades.remove(nome);
}

void TTransacao::rollback()
{
  if (fConcluida)
    return;
  fConcluida = true;
  fDesfeita = true;
  TEstadoSessoes &s = EstadoSessoes();
  if (fConexao.isValid() && fConexao.isOpen())
    fConexao.rollback();
  s.Pendentes.remove(fConexao.connectionName());
  s.Unidades[fConexao.connectionName()].Desfeita = true;
  Sair();
}

void TTransacao::commit()
{
  if (fDesfeita) {
    // Undone by its own code: what the session did since is not committed by it either.
    if (!fAninhada && fConexao.isValid() && fConexao.isOpen()) {
      fConexao.rollback();
      EstadoSessoes().Pendentes.remove(fConexao.connectionName());
    }
    throw EDatabaseError(QStringLiteral("A transação foi desfeita por uma operação interna."));
  }
  if (fConcluida)
    return;
  fConcluida = true;
  TEstadoSessoes &s = EstadoSessoes();
  if (s.Unidades[fConexao.connectionName()].Desfeita) {
    if (!fAninhada) {
      fConexao.rollback();
      s.Pendentes.remove(fConexao.connectionName());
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
  if (!conexao.isValid() || !conexao.isOpen() || EstadoSessoes().UnidadeAberta(conexao.connectionName()))
    return;
  QSqlDatabase(conexao).rollback();
  EstadoSessoes().Pendentes.remove(conexao.connectionName());
}

void TSessoes::EncerrarLeitura(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isActive() || !q.isSelect() || !conexao.isOpen() || Travando(q))
    return;
  const QString nome = conexao.connectionName();
  const TEstadoSessoes &s = EstadoSessoes();
  if (s.UnidadeAberta(nome) || s.Pendentes.contains(nome))
    return;
  // For a read commit and rollback are the same; a write made outside the data layer's paths is
  // kept rather than silently undone.
  QSqlDatabase(conexao).commit();
}

void TSessoes::EncerrarLeituraPendente(const QSqlDatabase &conexao)
{
  const QString nome = conexao.connectionName();
  const TEstadoSessoes &s = EstadoSessoes();
  if (!conexao.isOpen() || s.UnidadeAberta(nome) || s.Pendentes.contains(nome))
    return;
  QSqlDatabase(conexao).commit();
}

void TSessoes::NotarComando(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  if (!q.isSelect() || Travando(q))
    EstadoSessoes().Pendentes.insert(conexao.connectionName());
}

void TSessoes::Concluida(const QSqlDatabase &conexao) { EstadoSessoes().Pendentes.remove(conexao.connectionName()); }

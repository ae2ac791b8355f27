#include "foundation/ReservaChaves.h"

#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct TReserva
{
  int Quantidade = 0;
  bool Tirada = false;
  QList<qint64> Chaves;
};

QHash<QString, TReserva> &Reservas()
{
  static QHash<QString, TReserva> h;
  return h;
}

QString ChaveReserva(const QSqlDatabase &conexao, const QString &tabela)
{
  return conexao.connectionName() + QChar(0x1f) + tabela;
}

// One key through the checked statement: a session found gone here is a lost connection too.
qint64 UmaChave(const QSqlDatabase &conexao, const QString &tabela)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT getId(?)"), {tabela});
  if (!q.next() || q.value(0).isNull())
    throw EDatabaseError(QStringLiteral("getId não retornou valor."));
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

// Keys drawn per block for a session: a single-row operation rarely leaves more than this unused.
constexpr int kBlocoSessao = 32;

QHash<QString, int> &SessoesAbertas()
{
  static QHash<QString, int> h;
  return h;
}

// Whether the connection's keys of tabela come from its session's blocks now. Sales and movements
// are numbered one at a time, so that their numbers still follow the order they were made in.
bool BlocosAbertos(const QSqlDatabase &conexao, const QString &tabela)
{
  return tabela != u"vendas" && tabela != u"movimentacao" && SessoesAbertas().contains(conexao.connectionName());
}

// The blocks hang on the session's state, so they die with the session.
class TBlocosSessao : public QObject
{
public:
  TBlocosSessao(QObject *sessao, const QString &banco) : QObject(sessao), Banco(banco) {}
  QString Banco;
  QHash<QString, QList<qint64>> Chaves;
};

const char *const kNomeBlocos = "vz_chaves_da_sessao";

TBlocosSessao *BlocosExistentes(QObject *sessao)
{
  return sessao ? sessao->findChild<TBlocosSessao *>(QLatin1String(kNomeBlocos), Qt::FindDirectChildrenOnly) : nullptr;
}

// The blocks of the connection's current session and database; those of an earlier one are dropped.
TBlocosSessao *Blocos(const QSqlDatabase &conexao)
{
  QObject *sessao = EstadoDaSessao(conexao);
  if (!sessao)
    return nullptr;
  auto *b = BlocosExistentes(sessao);
  if (b && b->Banco != conexao.databaseName()) {
    delete b;
    b = nullptr;
  }
  if (!b) {
    b = new TBlocosSessao(sessao, conexao.databaseName());
    b->setObjectName(QLatin1String(kNomeBlocos));
  }
  return b;
}

// The server's duplicate entry (1062) on the table's own key. Its text is in the language the
// server writes in and quotes the refused value first, which may read anything: the key's name
// is the last quoted word. A clash on another unique index is the row's own fault, not the key's.
bool ChaveDaTabelaRepetida(const std::exception &e)
{
  constexpr int kEntradaDuplicada = 1062;
  const auto *recusa = dynamic_cast<const ERecusaServidor *>(&e);
  if (!recusa || recusa->Codigo() != kEntradaDuplicada)
    return false;
  static const QRegularExpression kUltimoNome(QStringLiteral("'([^']*)'\\s*$"));
  return kUltimoNome.match(recusa->TextoServidor()).captured(1) == u"PRIMARY";
}

} // namespace

TChavesDaSessao::TChavesDaSessao(const QSqlDatabase &conexao) : fConexao(conexao.connectionName())
{
  ++SessoesAbertas()[fConexao];
}

TChavesDaSessao::~TChavesDaSessao()
{
  if (--SessoesAbertas()[fConexao] <= 0)
    SessoesAbertas().remove(fConexao);
}

QList<qint64> ProximasChaves(const QSqlDatabase &conexao, const QString &tabela, int quantidade)
{
  if (quantidade <= 0)
    return {};
  TBlocosSessao *b = BlocosAbertos(conexao, tabela) ? Blocos(conexao) : nullptr;
  if (!b)
    return GetIds(conexao, tabela, quantidade);
  QList<qint64> &bloco = b->Chaves[tabela];
  if (bloco.size() < quantidade) {
    bloco += GetIds(conexao, tabela, std::max(kBlocoSessao, int(quantidade - bloco.size())));
    std::sort(bloco.begin(), bloco.end());
  }
  const QList<qint64> r = bloco.mid(0, quantidade);
  bloco.remove(0, quantidade);
  return r;
}

QList<qint64> InserirComChaves(const QSqlDatabase &conexao, const QString &tabela, QList<qint64> chaves,
                               const std::function<void(const QList<qint64> &)> &inserir)
{
  for (int tentativa = 0;; ++tentativa) {
    try {
      inserir(chaves);
      return chaves;
    } catch (const EConexaoPerdida &) {
      // A lost session or an uncertain commit is the caller's to recover.
      throw;
    } catch (const std::exception &e) {
      if (tentativa >= 4 || !ChaveDaTabelaRepetida(e))
        throw;
    }
    // The rest of the block may be behind the table's counter too.
    if (TBlocosSessao *b = BlocosExistentes(EstadoDaSessao(conexao)))
      b->Chaves.remove(tabela);
    chaves = ProximasChaves(conexao, tabela, int(chaves.size()));
  }
}

qint64 InserirComChave(const QSqlDatabase &conexao, const QString &tabela, qint64 chave,
                       const std::function<void(qint64)> &inserir)
{
  return InserirComChaves(conexao, tabela, {chave}, [&](const QList<qint64> &c) { inserir(c.first()); })
      .first();
}

TReservaChaves::TReservaChaves(const QSqlDatabase &conexao, const QString &tabela, int quantidade)
    : fChave(ChaveReserva(conexao, tabela))
{
  // An open session block already serves the table.
  if (quantidade > 1 && !BlocosAbertos(conexao, tabela) && !Reservas().contains(fChave)) {
    Reservas().insert(fChave, TReserva{quantidade, false, {}});
    fDono = true;
  }
}

TReservaChaves::~TReservaChaves()
{
  if (fDono)
    Reservas().remove(fChave);
}

qint64 ProximaChave(const QSqlDatabase &conexao, const QString &tabela)
{
  const auto r = Reservas().find(ChaveReserva(conexao, tabela));
  if (r == Reservas().end())
    return BlocosAbertos(conexao, tabela) ? ProximasChaves(conexao, tabela, 1).first() : UmaChave(conexao, tabela);
  if (!r->Tirada) {
    r->Chaves = GetIds(conexao, tabela, r->Quantidade);
    r->Tirada = true;
  }
  return r->Chaves.isEmpty() ? UmaChave(conexao, tabela) : r->Chaves.takeFirst();
}

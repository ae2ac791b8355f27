/*
 * Runs the order statements and turns column values into amounts, moments and settings. Consultar
 * is the common path: it binds, executes and reports failures, and the settings reader goes
 * through it. TLeitura brackets a load from outside, counting nested loads so that only the
 * outermost asks for the read to be ended.
 */
#include "data/qmc/ConsultaQmc.h"

#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QHash>
#include <QSqlError>

namespace qmc {

namespace {
// Number of TLeitura guards now alive, counted over all connections together.
int gProfundidade = 0;
} // namespace

QSqlQuery Consultar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlDatabase db = conexao;
  QSqlQuery q(db);
  // This and the precision policy must be set before the statement runs to affect its result.
  q.setForwardOnly(true);
  // Amounts as exact decimal text, never through a double.
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok;
  if (valores.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant &v : valores)
        q.addBindValue(v);
      ok = q.exec();
    }
  }
  if (!ok) {
    // Comes before the throw below because a lost session leaves from here with its own exception;
    // other errors go on as EDatabaseError.
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

Currency Moeda(const QVariant &v) { return LerMoedaSql(v); }

QDateTime DataHora(const QVariant &v)
{
  if (v.isNull())
    return DataHoraZero();
  // A pure date becomes midnight of that day.
  if (v.typeId() == QMetaType::QDate)
    return QDateTime(v.toDate(), QTime(0, 0));
  const QDateTime dt = v.toDateTime();
  return dt.isValid() ? dt : DataHoraZero();
}

QDateTime DataEHora(const QVariant &data, const QVariant &hora)
{
  if (data.isNull())
    return DataHoraZero();
  // A missing or unreadable time counts as midnight, so the date is still kept.
  const QTime h = hora.isNull() ? QTime(0, 0) : hora.toTime();
  return QDateTime(data.toDate(), h.isValid() ? h : QTime(0, 0));
}

QList<QVariant> LerConfiguracoes(const QSqlDatabase &conexao, const QList<TConfigPedida> &pedidas)
{
  QList<QVariant> r;
  // Without a pair the statement would end at WHERE.
  if (pedidas.isEmpty())
    return r;
  QString sql = QStringLiteral("SELECT grupo, chave, valor FROM configuracoes WHERE ");
  QVariantList valores;
  for (qsizetype i = 0; i < pedidas.size(); ++i) {
    sql += i == 0 ? QStringLiteral("(grupo = ? AND chave = ?)") : QStringLiteral(" OR (grupo = ? AND chave = ?)");
    valores << NormalizarGrupoConfig(pedidas[i].grupo) << NormalizarChaveConfig(pedidas[i].chave);
  }
  QSqlQuery q = Consultar(conexao, sql, valores);
  QHash<QPair<QString, QString>, QVariant> lidos;
  // A NULL value is not stored, so the lookup below falls back to the default just as for a
  // missing row.
  while (q.next())
    if (!q.value(2).isNull())
      lidos.insert(qMakePair(NormalizarGrupoConfig(q.value(0).toString()), NormalizarChaveConfig(q.value(1).toString())), q.value(2).toString());
  // The database may return rows in any order; walking the requests again puts answer i at request
  // i. Both sides are normalised, so spelling differences that the normalising removes cannot miss
  // a row.
  for (const TConfigPedida &p : pedidas)
    r << lidos.value(qMakePair(NormalizarGrupoConfig(p.grupo), NormalizarChaveConfig(p.chave)), p.padrao);
  return r;
}

TLeitura::TLeitura(const QSqlDatabase &conexao) : fConexao(conexao) { ++gProfundidade; }

TLeitura::~TLeitura()
{
  // With an outer and an inner load, the inner one takes the count from 2 to 1 and leaves the read
  // open for the outer.
  if (--gProfundidade > 0)
    return;
  try {
    EncerrarLeitura(fConexao);
  } catch (...) {
  }
}

} // namespace qmc

/*
 * Runs bound statements and reads Boolean settings for the movements code, turning driver errors
 * into the program's exceptions.
 */
#include "movements/Valores.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>

namespace movimentos {

QSqlQuery ExecutarSql(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlDatabase db(conexao);
  QSqlQuery q(db);
  if (!q.prepare(sql)) {
    // Comes before the general error, so a lost session is raised as such and not as
    // EDatabaseError.
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  for (const QVariant &v : valores)
    q.addBindValue(v);
  if (!q.exec()) {
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

// Qt binds a null QString as NULL, hence the swap for an empty one.
QVariant TextoSql(const QString &texto) { return texto.isNull() ? QStringLiteral("") : texto; }

bool ConfigBooleana(const QString &grupo, const QString &chave, bool padrao, const QSqlDatabase &conexao)
{
  const QString t = GetConfig(grupo, chave, padrao ? QStringLiteral("True") : QStringLiteral("False"), conexao)
                        .toString()
                        .trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  // "1" gives true, "0" and "0.0" give false, and "abc" gives padrao.
  bool ok = false;
  const double n = t.toDouble(&ok);
  return ok ? n != 0 : padrao;
}

} // namespace movimentos

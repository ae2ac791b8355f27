#include "data/Valores.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>

namespace movimentos {

QSqlQuery ExecutarSql(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  return ExecutarPreparado(conexao, sql, valores);
}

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
  bool ok = false;
  const double n = t.toDouble(&ok);
  return ok ? n != 0 : padrao;
}

} // namespace movimentos

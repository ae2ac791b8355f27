/*
 * Prepares, binds and runs one statement at a time on the caller's connection, and converts
 * moments, amounts and settings between database and program forms. Valor goes through Executar,
 * so both fail by exception and callers need not test the query for errors. Nothing is kept
 * between calls.
 */
#include "payments/cash/SqlCaixa.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>

namespace caixa {

QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  // The copy shares the underlying connection, so the statement joins a transaction already open
  // on it.
  QSqlDatabase db(conexao);
  QSqlQuery q(db);
  if (!q.prepare(sql)) {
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

QVariant Valor(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q = Executar(conexao, sql, valores);
  // A NULL in the first row gives a valid but null QVariant, which isValid() tells apart from no
  // row.
  return q.next() ? q.value(0) : QVariant();
}

QString DataHoraBind(const QDateTime &momento)
{
  return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DataHoraTexto(const QDateTime &momento)
{
  return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

Currency LerValor(const QVariant &valor)
{
  if (valor.isNull() || !valor.isValid())
    return {};
  const QString texto = valor.toString().trimmed();
  return texto.isEmpty() ? Currency() : Currency::Parse(texto);
}

QVariant ValorBind(Currency valor) { return valor.ToFixed(4); }

QString ConfigInfoGeral(const QSqlDatabase &conexao, const QString &chave, const QString &padrao)
{
  return GetConfig(QStringLiteral("InfoGeral"), chave, padrao, conexao).toString();
}

bool ConfigBool(const QSqlDatabase &conexao, const QString &grupo, const QString &chave, bool padrao)
{
  return GetConfig(grupo, chave, padrao, conexao).toBool();
}

} // namespace caixa

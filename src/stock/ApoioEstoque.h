#pragma once
// Small readers shared by the stock sources: values of a query row as the product line holds them,
// and one statement with bound values.
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace uEstoqueApoio {

// A column value as currency: null reads 0.
inline Currency MoedaDe(const QVariant &v)
{
  if (v.isNull() || !v.isValid())
    return Currency();
  Currency c;
  return Currency::TryParse(v.toString(), c) ? c : Currency();
}

// A prepared statement with its values bound by name; errors raise with the server's text.
inline QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql,
                          std::initializer_list<std::pair<const char *, QVariant>> valores = {})
{
  QSqlQuery q(conexao);
  q.setForwardOnly(true);
  QSqlDatabase c = conexao;
  if (!q.prepare(sql)) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  for (const auto &[nome, valor] : valores)
    q.bindValue(u':' + QString::fromLatin1(nome), valor);
  if (!q.exec()) {
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

} // namespace uEstoqueApoio

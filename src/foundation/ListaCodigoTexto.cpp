#include "foundation/ListaCodigoTexto.h"

#include "core/Exceptions.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QStringList GetListaCodigoTexto(const QSqlDatabase &conexao, const QString &sql, const QString &campoCodigo,
                                const QString &campoDescricao, const QString &textoNenhum,
                                bool descricaoPrimeiro)
{
  QSqlQuery query(conexao);
  query.setForwardOnly(true);
  if (!query.exec(sql))
    throw EDatabaseError(query.lastError().text());
  QStringList lista;
  if (!textoNenhum.isEmpty())
    lista << QString(QStringLiteral("- ") + textoNenhum);
  const int colCodigo = query.record().indexOf(campoCodigo);
  const int colDescricao = campoDescricao.isEmpty() ? -1 : query.record().indexOf(campoDescricao);
  if (colCodigo < 0 || (!campoDescricao.isEmpty() && colDescricao < 0))
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.")
                             .arg(colCodigo < 0 ? campoCodigo : campoDescricao));
  while (query.next()) {
    const QString codigo = u'[' + query.value(colCodigo).toString() + QStringLiteral("] ");
    if (colDescricao < 0)
      lista << codigo;
    else if (descricaoPrimeiro)
      lista << QString(query.value(colDescricao).toString() + u' ' + codigo);
    else
      lista << QString(codigo + u' ' + query.value(colDescricao).toString());
  }
  EncerrarLeitura(query, conexao);
  return lista;
}

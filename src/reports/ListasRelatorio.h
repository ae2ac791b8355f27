#pragma once
// The pick lists of the report screens: read from the database when the screen has one; a screen
// opened without the data module keeps only its all-or-none entry.
#include "foundation/ListaCodigoTexto.h"

#include <QSqlDatabase>

inline QStringList ListaRelatorio(const QSqlDatabase &conexao, const QString &sql, const QString &campoCodigo,
                                  const QString &campoDescricao, const QString &textoNenhum = {})
{
  if (!conexao.isValid() || !conexao.isOpen())
    return textoNenhum.isEmpty() ? QStringList() : QStringList{QString(QStringLiteral("- ") + textoNenhum)};
  return GetListaCodigoTexto(conexao, sql, campoCodigo, campoDescricao, textoNenhum);
}

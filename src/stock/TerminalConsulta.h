#pragma once
// The product table of the shelf price checkers ("PRICETAB.TXT"): barcode, name and price of every
// active product with a barcode, one line each, for the checkers' own server program to read.
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace uTerminalConsulta {

class TTerminalGertec
{
public:
  explicit TTerminalGertec(const QSqlDatabase &conexao);
  // The folder missing or no product to write are answered in the result; database and file
  // errors are raised.
  TReturnBoolean Salvar(const QString &pasta);
  // The lines for the products as read; names lose what would split a line or a field.
  static QStringList Linhas(const QSqlDatabase &conexao);

private:
  QSqlDatabase fConexao;
};

} // namespace uTerminalConsulta

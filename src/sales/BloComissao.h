#pragma once
// Writes one commission row of table `comissoes`: an update by its id when it has one, otherwise
// an insert under a new id. Nothing here commits: the row joins the caller's unit of work.
#include "core/Retornos.h"

#include <QSqlDatabase>

namespace vendas {

class TComissaoDto;

class TComissaoBlo
{
public:
  // The connection is not owned.
  explicit TComissaoBlo(const QSqlDatabase &conector) : fConector(conector) {}

  // The row to write (not owned); nullptr leaves the current one.
  void SetComissao(TComissaoDto *comissao);
  TComissaoDto *Registro() const { return dto; }
  void Clear();
  // Database errors clear IdComissao and raise "TComissaoBlo.Gravar: Erro ao Gravar Comissão.\r"
  // + the server's message.
  TReturnBoolean Gravar();

private:
  QSqlDatabase fConector;
  TComissaoDto *dto = nullptr;
};

} // namespace vendas

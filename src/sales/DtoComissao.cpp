#include "sales/DtoComissao.h"

namespace vendas {

void TComissaoDto::Clear()
{
  fDtBase = DataZero();
  fDtFechamento = DataZero();
  fHistorico.clear();
  fIdComissao = 0;
  fIdConta = 0;
  fIdVendedor = 0;
  fStatus.clear();
  fTipo.clear();
  fValor = Currency();
}

int TListaComissaoDto::Add(std::unique_ptr<TComissaoDto> row)
{
  fRows.push_back(std::move(row));
  return int(fRows.size()) - 1;
}

TComissaoDto *TListaComissaoDto::Find(const QVariant &idVendedor) const
{
  bool ok = false;
  const qlonglong id = idVendedor.toLongLong(&ok);
  if (!ok)
    return nullptr;
  for (const auto &r : fRows)
    if (r && r->IdVendedor() == id)
      return r.get();
  return nullptr;
}

} // namespace vendas

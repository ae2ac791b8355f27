#pragma once
// One commission row of table `comissoes` and an owning list of rows.
#include "data/Propriedade.h"
#include "core/Currency.h"
#include "core/Datas.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace vendas {

class TComissaoDto
{
public:
  TComissaoDto() { Clear(); }
  // Dates day 0, ids and value 0, texts empty.
  void Clear();

  VZ_PROPRIEDADE(QDate, DtBase, DataZero())
  // Day 0: not closed (not written).
  VZ_PROPRIEDADE(QDate, DtFechamento, DataZero())
  VZ_PROPRIEDADE(QString, Historico, {})
  VZ_PROPRIEDADE(int64_t, IdComissao, 0)
  VZ_PROPRIEDADE(int64_t, IdConta, 0)
  VZ_PROPRIEDADE(int32_t, IdVendedor, 0)
  VZ_PROPRIEDADE(QString, Status, {})
  VZ_PROPRIEDADE(QString, Tipo, {})
  VZ_PROPRIEDADE(Currency, Valor, {})
};

class TListaComissaoDto
{
public:
  // Appends (the list owns the row) and returns the index.
  int Add(std::unique_ptr<TComissaoDto> row);
  // The first row whose IdVendedor equals idVendedor, or nullptr.
  TComissaoDto *Find(const QVariant &idVendedor) const;
  TComissaoDto *GetObject(int index) const { return fRows.at(size_t(index)).get(); }
  void SetObject(int index, std::unique_ptr<TComissaoDto> row) { fRows.at(size_t(index)) = std::move(row); }
  int Count() const { return int(fRows.size()); }

private:
  std::vector<std::unique_ptr<TComissaoDto>> fRows;
};

} // namespace vendas

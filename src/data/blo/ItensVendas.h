#pragma once
// Business object of the sale items (table `itens_vendas`).
#include "data/Blo.h"
#include "core/Retornos.h"
#include "data/dto/ItensVendas.h"

#include <QSqlDatabase>
#include <QStringList>
#include <cstdint>
#include <memory>

class TItensVendasBlo : public TBLO<TItemVendaDto>
{
public:
  // Both start with a fresh item as the current object, freed with the business object.
  explicit TItensVendasBlo(const QSqlDatabase &aConector);
  TItensVendasBlo();

  // The generic select with the seller's name joined from `pessoas`.
  QStringList GetDefaultSelect() const override;

  // The item numbered idItem of the sale, or no object; several rows are an error ("... diverge
  // de um.").
  TReturnCustom<std::shared_ptr<TItemVendaDto>> SelectById(int64_t idVenda, int32_t idItem);
  // Every item of the sale, in no particular order.
  TReturnObjLstDto<TItemVendaDto> SelectByIdVenda(int64_t idVenda);
  // The item with that key, or no object.
  TReturnCustom<std::shared_ptr<TItemVendaDto>> SelectByIdVendaItem(int64_t aIdVendaItem);
};

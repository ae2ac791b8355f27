#pragma once
// Business object of the sale headers (table `vendas`).
#include "data/Blo.h"
#include "core/Retornos.h"
#include "data/dto/Vendas.h"
#include "core/Datas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Filter of TVendasBlo::Select; a member at its zero value filters nothing. Sales have no fuel
// nozzle column, so there is no nozzle filter.
struct TFiltros
{
  // Seller (attendant), compared with `vendas`.`idVendedor`.
  int32_t Frentista = 0;
  // The period counts only when both dates are given.
  QDate DtInicio = DataZero();
  QDate DtFim = DataZero();
  // Normal filters nothing, so normal sales cannot be picked alone.
  TTipoVenda Tipo = TTipoVenda::Normal;
  // Sale status letter.
  QString Status;

  void Clear();
};

class TVendasBlo : public TBLO<TVendasDto>
{
public:
  using TBLO::TBLO;

  // The generic select with the seller's name joined from `pessoas`.
  QStringList GetDefaultSelect() const override;

  // Highest item number of the sale, 0 when it has no items.
  TReturnInteger GetMaxIdItem(int64_t aIdVenda);
  // The sales that pass every filter that is set, in no particular order.
  TReturnObjLstDto<TVendasDto> Select(const TFiltros &aFiltros);
  // The statement of Select.
  TComandoSql LinhasSelect(const TFiltros &aFiltros) const;
  // The sale, or no object when there is none; several rows are an error ("... diverge de um.").
  TReturnCustom<std::shared_ptr<TVendasDto>> SelectById(int64_t idVenda);
};

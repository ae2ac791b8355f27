#pragma once
// The business object of the movement lines (`itens`): the generic reads and writes plus the
// lines of one movement and one line by its number.
#include "data/Blo.h"
#include "data/dto/Itens.h"

#include <QSqlDatabase>
#include <QStringList>
#include <cstdint>
#include <memory>

class TItensBlo : public TBLO<TItensDto>
{
public:
  // Both start with a fresh line as the current object, freed with the business object.
  explicit TItensBlo(const QSqlDatabase &aConector);
  // On the program's one connection.
  TItensBlo();

  // The generic select with the product's name and unit first. An inner join: a line whose
  // product row is missing is not listed.
  QStringList GetDefaultSelect() const override;

  // Line idItem of a movement. Exactly one is required: none or several (two lines with the same
  // number) give "A quantidade de registros de itens encontrada diverge de um.". The caller owns
  // the object.
  TReturnCustom<std::shared_ptr<TItensDto>> SelectByIdItem(int64_t idMovimentacao, int32_t idItem);

  // The lines of one movement, in the order the database returns them.
  TReturnObjLstDto<TItensDto> SelectByMovimentacao(int64_t aIdMovimentacao);

  // The statements of the two selects above.
  TComandoSql LinhasSelectByIdItem(int64_t idMovimentacao, int32_t idItem) const;
  TComandoSql LinhasSelectByMovimentacao(int64_t aIdMovimentacao) const;
};

#pragma once
// Business object of the cash book.
#include "data/Blo.h"
#include "data/dto/LivroCaixa.h"

class TLivroCaixaBlo : public TBLO<TLivroCaixaDto>
{
public:
  using TBLO::TBLO;

  // The entries of one generating document, in the order the database gives them; an empty list
  // when it has none.
  TReturnObjLstDto<TLivroCaixaDto> SelectByCodGerador(const QString &docGerador);
  // The statement SelectByCodGerador runs.
  TComandoSql LinhasSelectByCodGerador(const QString &docGerador) const;
};

#pragma once
// Business object of the payment types (table `tipo_pg`). Its SelectAll is the generic one.
#include "data/Blo.h"
#include "data/dto/TipoPg.h"

#include <QSqlDatabase>

class TTipoPgBlo : public TBLO<TTipoPgDto>
{
public:
  // Both start with a fresh payment type as the current object, freed with the business object.
  explicit TTipoPgBlo(const QSqlDatabase &aConector);
  TTipoPgBlo();

  // The payment types of one NFC-e payment kind.
  TReturnObjLstDto<TTipoPgDto> SelecionarPorTipoNFCe(TTipoNFCe tipo);
  // One payment type for each named NFC-e kind in use; the database picks which row stands for
  // a kind.
  TReturnObjLstDto<TTipoPgDto> SelectDistinctTipoNFCe();
};

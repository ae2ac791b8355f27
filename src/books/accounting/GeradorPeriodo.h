#pragma once
// The document generators that read one period of one establishment.
#include "books/accounting/UBaseFortes.h"

namespace fortes {

class TGeradorPeriodo : public TGeradorFortes
{
public:
  using TGeradorFortes::TGeradorFortes;

  QDate DtInicio;
  QDate DtFim;
  QString Estabelecimento;
  void DefinirParametros(const TParametrosFortes &p) override
  {
    DtInicio = p.DtInicio;
    DtFim = p.DtFim;
    Estabelecimento = p.Estabelecimento;
  }
};

} // namespace fortes

#pragma once
// Turns a sale into the CF-e data the SAT driver sends: buyer, items with product and tax data,
// the complementary text with the approximate taxes, payments grouped by payment code, and the
// change. Missing product tax codes are filled in `produtos` from the group's exit rule or, when
// the operator agrees, with fixed defaults; those updates join the caller's unit of work.
#include "core/Retornos.h"
#include "core/Currency.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace uDtoVenda {
class TVendaDto;
class TItemVendaDto;
} // namespace uDtoVenda
namespace sat {
class TSATDto;
class TFormaPgtoSATDto;
} // namespace sat

namespace vendas {

class TListaFormaPgto;

class TVendaSAT
{
public:
  // No connection: EParamError "Informe um conector".
  explicit TVendaSAT(const QSqlDatabase &conector);
  // Fills dtoSAT. No sale: EParamError "Informe a venda"; no CF-e number series with numbers
  // left: EPropertyError "Cadastre a AIDF CFe"; an item refused: EParamError with its message.
  TVendaSAT(const QSqlDatabase &conector, sat::TSATDto *dtoSAT, const uDtoVenda::TVendaDto *dtoVenda,
            const TListaFormaPgto *ListaPagamento, Currency ValorTroco);

  TReturnInteger AddItem(sat::TSATDto *dtoSAT, const uDtoVenda::TItemVendaDto *item, int idItem);

private:
  sat::TFormaPgtoSATDto *BuscarFormaPgtoSAT(sat::TSATDto *dtoSAT, int codigo) const;
  void VerificarImpostos(int64_t idProduto);
  void PreencherImpostos(const QSqlRecord &produto);

  QSqlDatabase fConector;
  bool fPreencher = false;
  bool fNegado = false;
};

} // namespace vendas

#pragma once
// Builds a service document from the service items of a sale with their ISS, PIS and COFINS
// amounts, writes it, cancels it and loads it back. Nothing here commits or rolls back: writes run
// in the caller's unit of work (TTransacao).
#include "core/Retornos.h"
#include "sales/DtoServico.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace uDtoVenda {
class TVendaDto;
}

namespace vendas {

class TServicoBlo
{
public:
  // An invalid connection raises EParamError "Informe um conector".
  explicit TServicoBlo(const QSqlDatabase &conector);
  // Then SetVenda; its error is raised as an Exception carrying its message.
  TServicoBlo(const QSqlDatabase &conector, const uDtoVenda::TVendaDto *dtoVenda);

  TServico &Registro() const { return *dtoServ; }
  // Empties the held document and holds Value instead.
  void SetRegistro(std::unique_ptr<TServico> Value);
  void Clear() { dtoServ->Clear(); }

  // The held document made from the sale: header from the sale and its customer, one item per
  // service item (type "S") that is not cancelled. Stops at the first item AddItem refuses and
  // then empties the document. A missing sale raises EParamError "Informe a venda".
  TReturnBoolean SetVenda(const uDtoVenda::TVendaDto *dtoVenda);
  // Completes the item's tax data from its product and appends it: on success the document takes
  // the item (item becomes empty) and Value is its index; on a refusal the caller keeps it. A NULL
  // PIS or COFINS CST of the product is refused; an empty one passes.
  TReturnInteger AddItem(std::unique_ptr<TServicoItemDto> &item);
  // VTotal := the sum of Qtde x ValUn of the items not cancelled; the federal, withheld and SUS
  // amounts 0.
  void CalcularTotais();
  // Marks the sale's earlier documents "C" and inserts the held one with its items under new ids.
  // Errors come back in the result, never as an exception.
  TReturnBoolean Gravar();
  // Marks the held document "C" when it was written (id above 0). Database errors propagate.
  void Cancelar();
  // Loads document id (items whose product is gone are left out); no row gives an empty document.
  // A negative id raises EParamError. Database errors propagate.
  TServico &Select(int32_t id);

  // The insert statements, columns in writing order.
  static QString SqlInserirServico();
  static QString SqlInserirItem();

private:
  QSqlDatabase fConector;
  std::unique_ptr<TServico> dtoServ;
};

} // namespace vendas

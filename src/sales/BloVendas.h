#pragma once
// Stores one sale in `vendas` and its items in `itens_vendas` and loads it back; marks stored
// sales cancelled or pending; re-reads a sale's advance payments from `contas`. It owns the sale
// model with its customer and seller. Nothing here commits or rolls back: every statement runs in
// the caller's unit of work (TTransacao), so a sale commits together with its movement, service
// document and accounts, or rolls back with them.
#include "core/Retornos.h"
#include "data/qmc/DtoVenda.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>

class TPessoaDto;

namespace vendas {

class TVendaBlo
{
public:
  // Creates the model with a customer and a seller bound to the connection (not owned); the next
  // Gravar inserts.
  explicit TVendaBlo(const QSqlDatabase &conector);
  ~TVendaBlo();
  TVendaBlo(const TVendaBlo &) = delete;
  TVendaBlo &operator=(const TVendaBlo &) = delete;

  uDtoVenda::TVendaDto &Registro() const { return *dto; }
  // True from creation and Clear until a SelectVenda succeeds or the caller reports a write:
  // Gravar leaves it as it is, so a new sale written twice cancels its first row.
  bool NewVenda() const { return fNewVenda; }
  void SetNewVenda(bool v) { fNewVenda = v; }

  // Empties the model (the next Gravar inserts). A plan object that the caller lent the sale is
  // let go, not emptied.
  void Clear();
  // Writes the header, the deletions and the items. Errors come back in the result (Mensage: the
  // error's class name, a carriage return and its text), never as an exception; what was executed
  // stays for the caller's rollback.
  TReturnBoolean Gravar();
  // Loads a stored sale with its items, plan and advance payments and returns the model; when
  // there is no such sale tells the operator "Venda não encontrada" and returns nullptr, the model
  // untouched. A negative id raises EParamError; database errors propagate.
  uDtoVenda::TVendaDto *SelectVenda(int64_t id);
  // The held sale "C" (nothing without an id).
  void Cancelar();
  // Every sale of the movement "C" (nothing for id 0).
  void Cancelar(int64_t IdMovimentacao);
  // Re-reads the sale's advance payments (accounts of origin "VEN") into LstPgtoParcial.
  void AtualizarPgAntecipado();
  // The held sale "P", and the movement accounts (origin "MOV") of IdOrigem moved onto it as
  // advance payments. A held sale no longer stored raises EDatabaseError before any account moves.
  void ReabrirMobile(int64_t IdOrigem);

  // The statements of Gravar, columns in writing order.
  static QString SqlInserirVenda();
  static QString SqlAtualizarVenda();
  static QString SqlInserirItem();
  static QString SqlAtualizarItem();
  // The sale and item columns of Gravar in writing order (idVendaItem not among them).
  static const QStringList &ColunasVenda();
  static const QStringList &ColunasItem();

private:
  void ChecarModelo() const;
  void LerPgAntecipado();

  QSqlDatabase fConector;
  std::unique_ptr<TPessoaDto> fCliente;
  std::unique_ptr<TPessoaDto> fVendedor;
  // The plan of a loaded sale; shared with nobody else.
  std::shared_ptr<uDtoVenda::TPlanoVendasDto> fPlano;
  std::unique_ptr<uDtoVenda::TVendaDto> dto;
  bool fNewVenda = true;
};

} // namespace vendas

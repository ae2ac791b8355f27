#pragma once
// The movement business object used by code (the sale engine, the consumer-note entry, the NF-e
// text import): builds a movement from a sale with its item taxes, numbers it from its series,
// saves, finalises and cancels it. Not the generic business object of `movimentacao` of the data
// objects, which the production screens use.
//
// Nothing here commits or rolls back: every statement runs in the caller's unit of work
// (TTransacao), which commits after success and rolls back after a failure.
#include "core/Retornos.h"
#include "foundation/TiposVenda.h"
#include "movements/BloMovimentacaoGravar.h"
#include "movements/Movimentacao.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace uDtoVenda {
class TVendaDto;
}

namespace movimentos {

class TMovimentacaoBlo
{
public:
  // An invalid connection raises EParamError "Informe um conector".
  explicit TMovimentacaoBlo(const QSqlDatabase &conector);
  // Then SetVenda; its error is raised as an Exception with its message.
  TMovimentacaoBlo(const QSqlDatabase &conector, const uDtoVenda::TVendaDto *venda, TTipoNota tipo);
  ~TMovimentacaoBlo();
  TMovimentacaoBlo(const TMovimentacaoBlo &) = delete;
  TMovimentacaoBlo &operator=(const TMovimentacaoBlo &) = delete;

  // The record's `TpNota` read case-sensitively; no value for a code outside the table.
  std::optional<TTipoNota> Tipo() const;
  void SetTipo(TTipoNota tipo);
  // The record's `ModoMov` as a TModoMov position; no value for a code outside "-", "E", "S".
  std::optional<TModoMov> Modo() const;
  void SetModo(TModoMov modo);
  TMovimentacao &Registro() const { return *fRegistro; }
  // Holds the given record instead of the current one.
  void SetRegistro(std::unique_ptr<TMovimentacao> registro);
  void SetFinNfe(int valor);
  // A document issued elsewhere (an imported note): Gravar keeps the number, series, series row
  // and access key the record carries instead of numbering it from the series.
  void SetNumeracaoDoDocumento(bool valor) { fNumeracaoDoDocumento = valor; }
  // The record's sale was inserted under a fresh key in this unit of work: the next Gravar looks
  // for no earlier movement of it to cancel.
  void SetVendaSemMovimento(bool valor) { fVendaSemMovimento = valor; }
  void Clear();

  // The sale's header, party and items (cancelled and service items left out) with their taxes.
  // A missing sale raises EParamError "Informe a venda"; an item error empties the record.
  TReturnBoolean SetVenda(const uDtoVenda::TVendaDto *dtoVenda, TTipoNota Tipo);
  // Reads the product's tax data, computes the item's taxes and appends it: on success the list
  // takes the item (item becomes empty) and Value is its index; on an error the caller keeps it.
  TReturnInteger AddItem(std::unique_ptr<TItemMovimentacaoDto> &item);
  // The header totals from the items that are not cancelled.
  void CalcularTotais();

  // The database work below is TGravacaoMovimentacao's, on the held record.
  // Numbers NF-e, NFC-e and CF-e from their series, cancels an earlier movement of the same sale,
  // and inserts the movement with its items, grade rows and referenced documents.
  TReturnBoolean Gravar();
  // `stMov` "E".
  void Finalizar(int64_t IdMovimentacao);
  // The held movement: "C", type "VB", number, key and series emptied; its number given back to
  // the series when it was the series' last.
  void Cancelar();
  // The movement with that key and/or number set to "C"; Value is its id. A number alone only
  // matches a CF-e, and a call that would reach more than one movement changes nothing.
  TReturnInt64 Cancelar(const QString &Chave, int COO);
  // Every movement of the sale cancelled as the held one is (numbers not given back); Value is the
  // id of the one that was still active (0 when none).
  TReturnInt64 Cancelar(int64_t IdVenda);
  // Refuses the record's number when a movement of its series already holds it.
  TReturnBoolean CanInsertInvoice();
  void SalvarXML(int64_t IdMovimentacao, const QString &xml);
  // Loads the movement with its items and their grade rows (not its referenced documents).
  TMovimentacao &Select(int64_t IdMovimentacao);

private:
  // The products' tax row (empty when the product is not there), from what SetVenda read at once.
  static QString SqlDadosFiscais(bool cfopDoProduto, int produtos);
  void LerDadosFiscais(const QList<qint64> &produtos, bool cfopDoProduto);
  QSqlRecord DadosFiscais(qint64 idProduto, bool cfopDoProduto);

  QSqlDatabase fConector;
  TGravacaoMovimentacao fGravacao;
  // Held while SetVenda adds the sale's items.
  std::optional<QHash<qint64, QSqlRecord>> fDadosFiscais;
  std::unique_ptr<TMovimentacao> fRegistro;
  bool fNumeracaoDoDocumento = false;
  bool fVendaSemMovimento = false;
};

} // namespace movimentos

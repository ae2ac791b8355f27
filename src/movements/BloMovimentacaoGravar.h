#pragma once
// The movement business object's work in the database: numbering a movement from its series,
// inserting it with its items, grade rows and referenced documents, finalising and cancelling
// movements, and reading one back. Messages keep the business object's prefix, as callers and
// operators know them.
//
// Nothing here commits or rolls back: every statement runs in the caller's unit of work.
#include "core/Retornos.h"
#include "movements/Movimentacao.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace movimentos {

class TGravacaoMovimentacao
{
public:
  explicit TGravacaoMovimentacao(const QSqlDatabase &conector);

  // Numbers NF-e, NFC-e and CF-e from their series (unless numeracaoDoDocumento: the record keeps
  // its own), cancels an earlier movement of the same sale (unless vendaSemMovimento, which is
  // cleared once the record's type is known), and inserts the movement.
  TReturnBoolean Gravar(TMovimentacao &m, bool numeracaoDoDocumento, bool &vendaSemMovimento);
  // `stMov` "E".
  void Finalizar(int64_t IdMovimentacao);
  // The movement m: "C", type "VB", number, key and series emptied; its number given back to the
  // series when it was the series' last.
  void Cancelar(const TMovimentacao &m);
  // The movement with that key and/or number set to "C"; Value is its id. A number alone only
  // matches a CF-e, and a call that would reach more than one movement changes nothing.
  TReturnInt64 Cancelar(const QString &Chave, int COO);
  // Every movement of the sale cancelled (numbers not given back); Value is the id of the one that
  // was still active (0 when none).
  TReturnInt64 Cancelar(int64_t IdVenda);
  // Refuses m's number when a movement of its series already holds it.
  TReturnBoolean CanInsertInvoice(const TMovimentacao &m);
  void SalvarXML(int64_t IdMovimentacao, const QString &xml);
  // m emptied and loaded with the movement, its items and their grade rows (not its referenced
  // documents).
  TMovimentacao &Select(TMovimentacao &m, int64_t IdMovimentacao);

private:
  // The statement of the series choice in Numerar.
  static QString SqlSerie();
  // Series, number and access key of NF-e, NFC-e and CF-e.
  void Numerar(TMovimentacao &m, TTipoNota tipo);
  void InserirCabecalho(const TMovimentacao &m);
  // Takes the stock totals the items will move (products and their components, places, grids),
  // table by table and each in key order, before the first item is written: movements of the same
  // products in any item order then queue at the first row they share instead of locking each other
  // out, and no item's trigger waits for a stock row.
  void BloquearEstoque(const TMovimentacao &m);
  // Every item of m, with its keys, in a few multi-row statements.
  void InserirItens(TMovimentacao &m);
  void InserirNotaReferenciada(const TMovimentacao &m, TNotasReferenciadas &ref);

  QSqlDatabase fConector;
};

} // namespace movimentos

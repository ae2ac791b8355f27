#pragma once
// The closing of a deliverer's orders without widgets: one row per order out for delivery to the
// customer's address, the filter of the chosen deliverer's rows not yet closed, the money he
// must return, the search, and the close of one order into the counter sale.
#include "core/Currency.h"
#include "data/qmc/DtoQmc.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class TFechamentoDeliverys
{
public:
  struct TLinha
  {
    // Position of the order in the list the rows were made from.
    int Index = 0;
    // The sale id as text, kept in five characters.
    QString Codigo;
    int Situacao = 0;
    Currency Valor;
    QString FormaPagamento;
    QString idVenda;
    QString Nome;
    QString cel;
    QString Endereco;
    QString Tempo;
    int32_t idEntregador = 0;
    bool Fechado = false;
    // The change the deliverer took along.
    Currency Troco;
  };
  struct TTotais
  {
    Currency ValorDeliverys;
    Currency Troco;
    Currency ValorTotal;
  };

  explicit TFechamentoDeliverys(const QSqlDatabase &conexao);

  // Rows of the orders of the list that are out for delivery to an address (not the new-delivery
  // entries), the order's time counted up to agora; no deliverer chosen (0) and the filter
  // applied. The orders are held by shared ownership: the caller's list may be reloaded.
  void Execute(const TListaDeliverysDto &lista, const QDateTime &agora);
  // The orders read again inside a read guard, so that what another station did shows; rows
  // closed here stay closed; then the filter.
  void Recarregar(const QDateTime &agora);

  int32_t IdEntregador() const { return fIdEntregador; }
  void SetIdEntregador(int32_t id) { fIdEntregador = id; }

  // The filter as text: "Fechado = False AND idEntregador =" followed by the deliverer's id.
  QString Filtro() const;
  // The row passes that filter.
  bool Passa(const TLinha &l) const { return !l.Fechado && l.idEntregador == fIdEntregador; }
  // Applies the filter and works the totals out over the rows that pass it.
  void FiltrarEntregador();

  const QList<TLinha> &Linhas() const { return fLinhas; }
  // Positions in Linhas of the rows that pass the filter now (a closed row leaves at once).
  QList<int> Visiveis() const;
  // The totals of the last FiltrarEntregador.
  const TTotais &Totais() const { return fTotais; }

  // The first visible row (its place among Visiveis) whose Codigo equals the text, else whose
  // cel starts with it, else whose Nome starts with it ignoring case; -1 when none.
  int Buscar(const QString &texto) const;

  // Closes the visible row: the order read again by its sale; one no longer out for delivery
  // raises EParamError; otherwise Finalizar opens the counter sale and the row is marked closed.
  // Any error rolls the connection back and leaves the row open.
  void Fechar(int visivel);

private:
  void Montar(const QDateTime &agora);

  QSqlDatabase fConexao;
  QList<std::shared_ptr<TDeliveryDto>> fPedidos;
  QList<TLinha> fLinhas;
  QSet<int64_t> fFechados;
  int32_t fIdEntregador = 0;
  TTotais fTotais;
};

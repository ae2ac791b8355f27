#pragma once
// The occupation map's state and what its actions do to the data, without widgets: the tiles of
// the three tabs and their filters, the loads and the timer's poll for changes made elsewhere, the
// search, the order the detail shows and the order an action takes, and the operations the popup
// items run. The screen draws it and asks the operator; rows here are the rows the tab shows (after
// the delivery kind filter).
#include "qmc/MapaOcupacao.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace ocupacao {

constexpr int kAbaMesas = 0;
constexpr int kAbaCartoes = 1;
constexpr int kAbaDeliverys = 2;

class TModeloOcupacao
{
public:
  explicit TModeloOcupacao(const QSqlDatabase &conexao);
  ~TModeloOcupacao();
  TModeloOcupacao(const TModeloOcupacao &) = delete;
  TModeloOcupacao &operator=(const TModeloOcupacao &) = delete;

  const QSqlDatabase &Conexao() const { return fConexao; }
  TCarregadorOcupacao &Carregador() { return fCarregador; }
  TModeloLadrilhos *Modelo(int aba) const { return fModelos[aba].get(); }
  TFiltroLadrilhos *Filtro(int aba) const { return fFiltros[aba].get(); }

  // The tab's tiles loaded into its model inside one read guard; returns the tab's caption, empty when the tab has no
  // tile (the caption is then left as it is).
  QString Carregar(int aba);
  // Whether the tab's tiles in the database differ, field by field, from those the model holds:
  // the terminals and the other stations book orders without telling this station.
  bool Mudou(int aba);

  int Linhas(int aba) const { return fFiltros[aba]->rowCount(); }
  // The tile of a row; null outside the rows the tab shows.
  const TLadrilho *Ladrilho(int aba, int linha) const;
  // The row of the tile with that code; the first row when the code is empty or not shown, -1
  // when the tab shows no tile.
  int Linha(int aba, const QString &codigo) const;
  // The row a search finds: the code, then the start of the cell phone, then (deliveries) the
  // start of the daily number, case aside; -1 when nothing matches.
  int Buscar(int aba, const QString &texto) const;

  // The order of a row read again from the database for the detail, or an empty new order when
  // the row is not shown; it stays the current order.
  std::shared_ptr<TQmcDto> Detalhe(int aba, int linha);
  std::shared_ptr<TQmcDto> QmcAtual() const { return fQmcAtual; }
  // The order a table or card action (or the customer or waiter choice of any tab) takes: read
  // again when atualizar (the timer asked for it) or on the deliveries tab, else the list's entry.
  std::shared_ptr<TQmcDto> EscolherMesaCartao(int aba, int linha, bool atualizar);
  // The order a delivery action takes; a new-delivery entry is always the list's own.
  std::shared_ptr<TQmcDto> EscolherDelivery(int linha, bool atualizar);

  // The delivery kind the deliveries tab shows (0 eat here, 1 take away, 2 deliver, 3 web orders).
  int TipoDelivery() const { return fFiltros[kAbaDeliverys]->TipoFiltro(); }
  void SetTipoDelivery(int tipo) { fFiltros[kAbaDeliverys]->SetTipoFiltro(tipo); }
  // What the delivery buttons and items show for a row of the deliveries tab.
  TAcoesDelivery AcoesDeliveryDaLinha(int linha, const TAcessoDelivery &acesso) const;
  // "Reabrir" or "Conferência" for a table or card row (see ConferenciaMesa); false: keep it.
  bool ConferenciaDaLinha(int aba, int linha, bool &reabrir) const;

  // The pre-bill printed and nothing of it kept; the detail read again while the print's work is
  // still seen, and the tile shows what the pre-bill charged, couverts and fee included.
  void Previa(int aba, int linha, TQmcDto &qmc);
  // Only the delivery's pre-bill (after it was sent out); nothing of it kept.
  void ImprimirPreviaDelivery(TQmcDto &qmc);
  // A table or card in bill check reopened, else put in bill check with its pre-bill; committed.
  void ConferirOuReabrir(TQmcDto &qmc);
  // The order cancelled and committed (a reason, if asked, set on it before).
  void Cancelar(TQmcDto &qmc);
  // Whether cancelling on this tab asks for a reason: tables and deliveries when configured.
  bool PedeMotivoCancelamento(int aba) const;
  // The order closed with nothing paid (an order with nothing to pay); throws what the closing
  // refuses.
  void Finalizar(TQmcDto &qmc);

private:
  int LinhaFonte(int aba, int linha) const;

  QSqlDatabase fConexao;
  TCarregadorOcupacao fCarregador;
  std::unique_ptr<TModeloLadrilhos> fModelos[3];
  std::unique_ptr<TFiltroLadrilhos> fFiltros[3];
  std::shared_ptr<TQmcDto> fQmcAtual;
};

} // namespace ocupacao

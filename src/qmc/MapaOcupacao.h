#pragma once
// What the occupation map shows, without widgets: the tile rows of each tab built from the order
// lists, the tab captions and counters, the delivery kind filter, the actions offered on the
// current delivery, and the state that loads the lists. The lists hold their orders by shared
// ownership: a reload releases the lists it replaces, a tile's fresh load replaces its entry, and
// whoever took an order (a dialog) keeps it alive until it lets it go.
#include "core/Currency.h"
#include "data/qmc/DtoQmc.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <memory>

namespace ocupacao {

// One tile: the row of the tab's in-memory table. `Index` is the order's position in its list.
struct TLadrilho
{
  int Index = 0;
  QString Codigo;
  int Situacao = 0;
  Currency Valor;
  QString AnexadoA;
  QString Anexados;
  QString Nome;
  QString cel;
  // Deliveries only.
  QString segDelivery;
  QString idVenda;
  QString Tempo;
  int tipo = -1;
};

// Whole hours and remaining minutes between the two moments, "%2.2d:%2.2d" ("02:05", "101:00").
QString HorasMinutos(const QDateTime &inicio, const QDateTime &agora);

// Rows of the tables (cards) tab, and how many are occupied (states 1, 3 and 6).
QList<TLadrilho> LadrilhosMesas(const TListaMesasDto &lista, int &ocupadas);
QList<TLadrilho> LadrilhosCartoes(const TListaCartoesDto &lista, int &ocupadas);

struct TContagemDelivery
{
  int Aberto = 0;
  int Pendente = 0;
  int Entregar = 0;
  int Total = 0;
};
// Rows of the deliveries tab ("TEMPO:" counted up to agora) and its counters.
QList<TLadrilho> LadrilhosDeliverys(const TListaDeliverysDto &lista, const QDateTime &agora, TContagemDelivery &contagem);

// "Mesas (Ocupadas: 2 Total: 4)"; rotulo is "Mesas" or "Cartão".
QString LegendaMesas(const QString &rotulo, int ocupadas, int total);
// "Deliverys (Aberto: 1 Pendente: 1 Entregar: 1 Total: 3)", without " Pendente: " when none waits.
QString LegendaDeliverys(const TContagemDelivery &c);

// The delivery kind filter: kinds 0 to 2 show tipo -1 or that kind (kind 2 only what is not a
// waiting web order), kind 3 only waiting web orders (state 7).
bool PassaFiltroDelivery(int tipoFiltro, int tipo, int situacao);

// No meta-object of their own: they add no signals. The tiles of one tab as a list model: display text is the code, the rest by role.
class TModeloLadrilhos : public QAbstractListModel
{
public:
  enum Papel { PapelLadrilho = Qt::UserRole + 1, PapelSituacao, PapelTipo };
  explicit TModeloLadrilhos(QObject *parent = nullptr) : QAbstractListModel(parent) {}

  void Preencher(QList<TLadrilho> linhas);
  const TLadrilho &Ladrilho(int linha) const { return fLinhas.at(linha); }
  // A tile's value shown afresh without reloading the tab (after a pre-bill).
  void SetValor(int linha, Currency valor);
  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(fLinhas.size()); }
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  QList<TLadrilho> fLinhas;
};

// The tiles that pass the delivery kind filter; -1 lets every tile pass (tables and cards).
class TFiltroLadrilhos : public QSortFilterProxyModel
{
public:
  explicit TFiltroLadrilhos(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}
  int TipoFiltro() const { return fTipo; }
  void SetTipoFiltro(int tipo);

protected:
  bool filterAcceptsRow(int linha, const QModelIndex &pai) const override;

private:
  int fTipo = -1;
};

// Operator rights of the eight delivery actions, copied when the map is created.
struct TAcessoDelivery
{
  bool FinalizarDelivery = false;
  bool EntregarDelivery = false;
  bool CancelarItemDelivery = false;
  bool CancelarDelivery = false;
  bool SelecionarClienteDelivery = false;
  bool ConferenciaDelivery = false;
  bool TransferirDelivery = false;
  bool PreviaDelivery = false;
};

// What the delivery buttons and popup items show for the current row.
struct TAcoesDelivery
{
  // False: leave everything as it is (an empty list under a kind other than web orders).
  bool Aplicar = false;
  // The web-order layout: the first two bound to accept and refuse, the rest hidden.
  bool Web = false;
  bool WebHabilitado = false;
  bool Finalizar = false;
  bool Entregar = false;
  bool CancelarItem = false;
  bool Cancelar = false;
  bool SelecionarCliente = false;
  bool Conferencia = false;
  bool Transferir = false;
  bool Previa = false;
  bool Reimprimir = false;
  // "Reabrir" in place of "Conferência" (states 5 and 6); nullopt-like: MudarConferencia false
  // keeps the caption.
  bool MudarConferencia = false;
  bool Reabrir = false;
};
// atual: the current row, null when the filtered list is empty.
TAcoesDelivery AcoesDelivery(const TLadrilho *atual, int tipoFiltro, const TAcessoDelivery &acesso);

// "Reabrir" on tables and cards: state 6 reads "Reabrir", states 0, 1 and 3 "Conferência", others
// keep the caption (MudarConferencia false).
void ConferenciaMesa(int situacao, bool &mudar, bool &reabrir);

// The lists of the three tabs and their loads. Loading reads inside one read guard: it ends with a
// rollback, or joins the unit of work already open.
class TCarregadorOcupacao
{
public:
  explicit TCarregadorOcupacao(const QSqlDatabase &conexao);

  // Each replaces its list (the old one is released) and returns the tiles.
  QList<TLadrilho> CarregarMesas(int &ocupadas);
  QList<TLadrilho> CarregarCartoes(int &ocupadas);
  QList<TLadrilho> CarregarDeliverys(TContagemDelivery &contagem);

  // The order at a list position loaded again from the database, put into the list in place of the
  // old entry; an empty new order when the position is outside the list.
  std::shared_ptr<TQmcDto> AtualizarMesa(int index);
  std::shared_ptr<TQmcDto> AtualizarCartao(int index);
  // A delivery with a sale is loaded again by its sale; a new-delivery entry is kept.
  std::shared_ptr<TQmcDto> AtualizarDelivery(int index);

  TListaMesasDto *lstMesas() const { return fMesas.get(); }
  TListaCartoesDto *lstCartoes() const { return fCartoes.get(); }
  TListaDeliverysDto *lstDelivery() const { return fDeliverys.get(); }

private:
  QSqlDatabase fConexao;
  std::unique_ptr<TListaMesasDto> fMesas;
  std::unique_ptr<TListaCartoesDto> fCartoes;
  std::unique_ptr<TListaDeliverysDto> fDeliverys;
  // The result lists of the tiles loaded again, by position, until the next reload of the tab.
  QHash<int, std::shared_ptr<TListaMesasDto>> fFrescasMesas;
  QHash<int, std::shared_ptr<TListaCartoesDto>> fFrescosCartoes;
};

} // namespace ocupacao

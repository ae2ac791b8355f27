#pragma once
// The pre-order agenda without widgets: the loaded range of dates and the day shown, the
// pre-orders (delivery sales booked for a later moment) of that range, the weekly and daily grids
// built from them, the selected pre-order and date, and the actions on the selected pre-order
// with their checks, messages and units of work. The screen shows the two grid models and passes
// the operator's choices in.
#include "data/qmc/DtoQmc.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <array>
#include <functional>
#include <memory>

enum class TTipoAgenda { Semanal, Diaria };

enum class TAcaoAgenda { Vender, Finalizar, Conferencia, Entregar, CancelarItem, CancelarEncomenda, ReimprimirItem };

// The style and colour of a pre-order by its situation: "Cancelado" #FF5B5B, "Concluído" #00FF80,
// any other "Agendado" #599AFB.
QString EstiloAgenda(TSituacaoQmc s);
QColor CorAgenda(TSituacaoQmc s);

// The weekly grid: seven columns, one per day from the first date; column k lists the pre-orders
// of its day from the top in time order. A cell shows the pre-order's text (its lines broken for
// display); Qt::UserRole gives the text as kept, its first line starting with "[sale id]". (No
// Q_OBJECT: the models add no signals, and the order headers clash in the moc's single unit.)
class TModeloAgendaSemanal : public QAbstractTableModel
{
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Empties the grid and dates its columns from primeiro; then one row at least.
  void Montar(const QDate &primeiro, const QList<std::shared_ptr<TDeliveryDto>> &encomendas);
  QDate Data(int coluna) const;
  // "ddd  dd/mm" upper-cased.
  static QString Titulo(const QDate &dia);
  // The kept text of a cell; empty for an empty cell.
  QString Texto(int linha, int coluna) const;

  int rowCount(const QModelIndex &pai = {}) const override;
  int columnCount(const QModelIndex &pai = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int role) const override;

private:
  std::array<QDate, 7> fDatas;
  QList<std::array<std::shared_ptr<TDeliveryDto>, 7>> fLinhas;
};

// The daily grid: columns ID, Hora, Cliente, Contatos, kept sorted by Hora; the pre-orders of the
// day and an empty row for each half-hour from 07:00 to 22:00 that no pre-order takes exactly.
class TModeloAgendaDiaria : public QAbstractTableModel
{
public:
  struct TLinha
  {
    int64_t ID = -1;
    QTime Hora;
    QString Cliente;
    QString Contatos;
    TSituacaoQmc Situacao = sqReservado;
  };

  using QAbstractTableModel::QAbstractTableModel;

  void Montar(const QDate &dia, const QList<std::shared_ptr<TDeliveryDto>> &encomendas);
  const QList<TLinha> &Linhas() const { return fLinhas; }

  int rowCount(const QModelIndex &pai = {}) const override;
  int columnCount(const QModelIndex &pai = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int role) const override;

private:
  QList<TLinha> fLinhas;
};

// What the actions open on the screen. EscolherEntregador: the deliverer dialog, the chosen
// person's id or 0 when cancelled.
struct TTelasAgenda
{
  std::function<void(const std::shared_ptr<TDeliveryDto> &encomenda, const QDateTime &quando)> AbrirVenda;
  std::function<int32_t()> EscolherEntregador;
  std::function<void(const std::shared_ptr<TQmcDto> &encomenda)> AbrirCancelarItem;
  std::function<void(const std::shared_ptr<TQmcDto> &encomenda)> AbrirReimprimirItem;
};

class TAgendaQmc
{
public:
  // The range from today − 2 to today + 7 days, the day shown today, the weekly grid in use;
  // the delivery data service is pointed at the connection.
  TAgendaQmc(const QSqlDatabase &conexao, const QDate &hoje);
  TAgendaQmc(const TAgendaQmc &) = delete;
  TAgendaQmc &operator=(const TAgendaQmc &) = delete;

  static QString Titulo() { return QStringLiteral("Agenda"); }

  QDate dtInicio() const { return fDtInicio; }
  QDate dtFim() const { return fDtFim; }
  QDate dtBase() const { return fDtBase; }
  TTipoAgenda AgendaExibida() const { return fAgendaExibida; }
  void SetAgendaExibida(TTipoAgenda t);

  // Reads the range's pre-orders again (one read, ended unless a unit of work is open), sorts
  // them by their scheduled moment with the new-delivery entry first, and rebuilds both grids.
  void CarregarEncomendas();
  void AtualizarAgendas();
  // Weekly: first and seventh day "dd/MM/yyyy" joined by "  -  "; daily: the day shown.
  QString Legenda() const;

  // One day back or forward. The range grows by 7 days whenever the week shown would leave it,
  // and is then read again.
  void Anterior();
  void Proximo();

  TModeloAgendaSemanal &Semanal() { return fSemanal; }
  TModeloAgendaDiaria &Diaria() { return fDiaria; }
  // The loaded list; its first entry is the new-delivery entry (sale id -1) when a delivery slot
  // exists.
  const QList<std::shared_ptr<TDeliveryDto>> &Encomendas() const { return fEncomendas; }

  // The focused cell of the weekly grid and the focused row of the daily grid.
  void SelecionarSemanal(int linha, int coluna);
  void SelecionarDiaria(int linha);
  // The pre-order of the focused cell or row, read again from the database; the new-delivery
  // entry when the cell or row is empty.
  std::shared_ptr<TDeliveryDto> GetEncomendaSelecionada();
  // The daily grid's day, or the date of the weekly grid's focused column.
  QDate GetDataSelecionada() const;

  // Runs the action on the selection: its register check and release password, its message
  // when nothing is selected, its refusal by situation, then its work (committed, or rolled back
  // on an error) and the reload.
  void Executar(TAcaoAgenda acao, const TTelasAgenda &telas);
  // "Imp Encomendas": after the question, the pre-bill of every open pre-order of the selected day.
  void ImprimirEncomendas();

private:
  std::shared_ptr<TDeliveryDto> Placeholder();
  bool CaixaAberto(bool operadorLogado) const;
  void Informar(const QString &texto) const;
  void Vender(const TTelasAgenda &telas);
  void Finalizar(TDeliveryDto &e);
  void Conferencia(TDeliveryDto &e, const TTelasAgenda &telas);
  void Entregar(TDeliveryDto &e, const TTelasAgenda &telas);
  void CancelarEncomenda(TDeliveryDto &e);

  QSqlDatabase fConexao;
  QDate fDtInicio;
  QDate fDtFim;
  QDate fDtBase;
  TTipoAgenda fAgendaExibida = TTipoAgenda::Semanal;
  QList<std::shared_ptr<TDeliveryDto>> fEncomendas;
  std::shared_ptr<TDeliveryDto> fNovo;
  TModeloAgendaSemanal fSemanal;
  TModeloAgendaDiaria fDiaria;
  int fLinhaSemanal = -1;
  int fColunaSemanal = 0;
  int fLinhaDiaria = -1;
};

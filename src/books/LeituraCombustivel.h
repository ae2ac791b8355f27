#pragma once
// The fuel station's day as the fiscal books read it: which product days have tank readings, and per
// tank and per nozzle the volumes and totalizer readings of one day. The values come as stored; each
// book rounds them to its own decimals and then balances them with BalancoTanque and VendasBico.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace combustivel {

// One fuel on one day of readings, summed over the product's tanks.
struct TDiaProduto
{
  qint64 IdProduto = 0;
  QDate Dia;
  Currency ValVenda;
  Currency EstAbert;  // tanks' opening volumes
  Currency VolEntr;   // received by issued entry documents
  Currency VolSaidas; // fuellings that are sales
  Currency FechFisico; // tanks' measured closing volumes
};

// One tank on one day.
struct TDiaTanque
{
  qint64 IdTanque = 0;
  qint64 IdProduto = 0;
  Currency EstAbert, VolEntr, VolSaidas, FechFisico;
};

// One nozzle group of a tank's day: a nozzle with its fuellings, or every nozzle without any.
struct TDiaBico
{
  bool ComAbastecimento = false;
  qint64 IdBico = 0;
  qint64 IdBomba = 0;
  Currency LeituraInicial, LeituraFinal, Afericoes;
  // The recorded break of the totalizer, when Numero is 1 or more.
  qint64 Numero = 0;
  QString Motivo, NomeTecnico, CnpjEmpresa, CpfTecnico;
};

// Available, book and the book's difference to the measured closing.
struct TBalanco
{
  Currency Disponivel, Escritural, Perda, Ganho;
};
TBalanco BalancoTanque(Currency abertura, Currency entradas, Currency saidas, Currency fechamento);

// The nozzle's sales from its readings: a negative result is 0, taken off the calibrations when they
// cover it.
struct TVendasBico
{
  Currency Afericoes, Vendas;
};
TVendasBico VendasBico(Currency leituraInicial, Currency leituraFinal, Currency afericoes);

// A fuelling whose initial totalizer is 0 must not pull the nozzle's opening down to 0.
inline constexpr qint64 kLeituraInicialAusente = 999999999;

class TLeituraCombustivel
{
public:
  explicit TLeituraCombustivel(const QSqlDatabase &conector) : fConector(conector) {}

  // The product days with tank readings in the period, by day and then product.
  QList<TDiaProduto> DiasProduto(const QDate &inicio, const QDate &fim) const;
  // The product's tanks, ascending.
  QList<qint64> Tanques(qint64 idProduto) const;
  // The fuellings of the product that day that are sales.
  qint64 Vendas(qint64 idProduto, const QDate &dia) const;
  // The tank's day; none without a reading that day.
  std::optional<TDiaTanque> DiaTanque(qint64 idTanque, const QDate &dia) const;
  // The tank's nozzles that day, by nozzle (the group without fuellings first).
  QList<TDiaBico> DiaBicos(qint64 idTanque, const QDate &dia) const;

private:
  QSqlDatabase fConector;
};

} // namespace combustivel

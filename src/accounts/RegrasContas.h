#pragma once
// What the accounts screens compute without widgets: the list's filter and totals, the settings
// a receivable's settlement takes, a person's credit balance and the style of a row.
#include "core/Currency.h"
#include "finance/Baixa.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Item indexes of the list's pick lists.
enum class TSituacaoConta { Todos = 0, Aberto = 1, Pago = 2, Cancelado = 3 };

struct TFiltroContas
{
  QString Tipo;       // "C" or "D"
  QString IdPessoa;   // empty: every person
  int Grupo = 0;      // 0 "Todos", then the person flags in the list's order
  TSituacaoConta Situacao = TSituacaoConta::Aberto;
  QDateTime Inicio;
  QDateTime Fim;
  bool SomentePrazo = false;
  QString CodTipoPg;  // empty: " - Todas"
  QDate Hoje;         // the station's day, for what is overdue
};

// The condition of the list (on c and p1), its values bound by name into parametros. semGrupo
// leaves the person group out (the search does).
QString CondicaoFiltroContas(const TFiltroContas &filtro, QVariantMap &parametros, bool semGrupo = false);
// The person-flag condition of a group on the alias given; empty for "Todos".
QString CondicaoGrupoPessoa(int grupo, const QString &alias);

struct TTotaisContas
{
  Currency Pagas;
  Currency AVencer;
  Currency Vencidas;
  Currency Total() const { return Pagas + AVencer + Vencidas; }
};
// The four totals of the list by situation; the group stays out.
TTotaisContas CalcularTotaisContas(const TFiltroContas &filtro, const QSqlDatabase &conexao);

// The receivables settings of group "contas" a settlement takes (invalid numbers read as 0).
void AplicarConfigReceber(TBaixa &baixa, const QSqlDatabase &conexao);
// A percentage setting as the screens show it ("0,00" when missing).
Currency PercentualConfig(const QString &chave, const QSqlDatabase &conexao);

// Credit balance of a person from `diferenca`, rounded to two decimals.
Currency SaldoCreditoPessoa(qint64 idPessoa, const QSqlDatabase &conexao);

enum class TEstiloConta { Normal, Cancelada, Paga, Vencida };
TEstiloConta EstiloConta(const QString &status, const QDate &vencimento, const QDate &hoje);

// Two decimals, as every amount of these screens is rounded.
Currency Arredondar2(Currency valor);

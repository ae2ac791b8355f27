#pragma once
// The cash book as its screens read it: the selection of one cash-box entry (one box or several),
// one payment type and a period, turned into bound conditions for the list, its search and its
// printed movement; the four totals of that selection; the highest meter reading of a cash
// account; and the two rows of a transfer between boxes.
#include "core/Currency.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

struct TSelecaoLivroCaixa
{
  QString Caixas;    // code of the cash-box entry: "5" or "2, 5"
  QString CodTipoPg; // empty for every payment type
  QDateTime Inicio;
  QDateTime Fim;
};

// The box ids of an entry's code; parts that are not whole numbers are dropped.
QList<int> IdsCaixas(const QString &codigo);
// The ids as the IN list takes them ("2, 5"); empty for none.
QString ListaIdsCaixas(const QString &codigo);

// The filter of the cash-book list ("(1=2)" without boxes), its values bound by name.
QString CondicaoLivroCaixa(const TSelecaoLivroCaixa &s, bool semCaixas, QVariantMap &parametros);
// The printed movement's statement.
QString SqlMovimentacaoCaixa(const TSelecaoLivroCaixa &s, QVariantMap &parametros);
// The search statement of the lookup list ("%%" takes the operator's words), limited to the boxes
// of the last applied filter.
QString SqlBuscaLivroCaixa(const TSelecaoLivroCaixa &s, const QString &ultimoFiltroCaixas, QVariantMap &parametros);

// The code of the cash-box entry the last filtering used, for the whole process.
QString UltimoFiltroCaixas();
void SetUltimoFiltroCaixas(const QString &codigo);

struct TTotaisLivroCaixa
{
  Currency SaldoAnterior;
  Currency Credito;
  Currency Debito;
  Currency SaldoGeral;
};
// Transfers included; all 0 when the selection has no box.
TTotaisLivroCaixa TotaisLivroCaixa(const TSelecaoLivroCaixa &s, const QSqlDatabase &conexao);

// The highest reading recorded for the cash account; 0 when none.
QString UltimaLeitura(const QString &codContasCaixa, const QSqlDatabase &conexao);

struct TTransferenciaCaixa
{
  int IdOrigem = 0;
  QString NomeOrigem;
  QString ContaOrigem;
  int IdDestino = 0;
  QString NomeDestino;
  QString ContaDestino;
  QString CodTipoPg;
  Currency Valor;
  int Operador = 0;
};
// The withdrawal from the origin and the supply to the destination as one unit of work: a failure
// of either leaves neither. Commits.
void TransferirEntreCaixas(const TTransferenciaCaixa &t, const QSqlDatabase &conexao);

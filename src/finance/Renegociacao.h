#pragma once
// Renegotiation of open accounts of one person: the plan (entry, discount, increase, compound
// interest over the instalments) and its writing: the new accounts through TLancamento, the open
// commissions of the replaced receivables shared out over them, and the replaced accounts closed
// with a history naming the new ones, all in one unit of work.
#include "data/ConstantesFinanceiro.h"
#include "data/Propriedade.h"
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TDataSet;

// The instalment calculator of the renegotiation: the same arithmetic as TCalcularParcelamento
// (factor, financed amount and instalment each at four decimals).
class TCalcularParcelas
{
public:
  void CalcularComJurosComposto();

  VZ_PROPRIEDADE(Currency, Entrada, {})
  VZ_PROPRIEDADE(Currency, Juros, {})
  VZ_PROPRIEDADE(int, Quantidade, 0)
  VZ_PROPRIEDADE(Currency, Capital, {})
  VZ_PROPRIEDADE(Currency, Montante, {})
  VZ_PROPRIEDADE(Currency, Parcela, {})
  VZ_PROPRIEDADE(bool, ComEntrada, false)
  VZ_PROPRIEDADE(Currency, CapitalParcelado, {})
};

// The screen's plan from what the operator typed: the entry and the discount limited to the
// subtotal, the percentages, the instalment and the total.
struct TPlanoRenegociacao
{
  Currency Subtotal;
  Currency Entrada;
  Currency Desconto;
  Currency Acrescimo;
  Currency Juros;
  int Quantidade = 0;
  bool ComEntrada = true;

  Currency PEntrada;
  Currency PDesconto;
  Currency PAcrescimo;
  Currency Parcela;
  Currency Montante;

  // Only with a subtotal above 0; false leaves everything as it was.
  bool Calcular();
};

// total in n values at cents: each the rounded unit, the last the difference, so they add up to
// total exactly. Empty for n below 1.
QList<Currency> RepartirCentavos(Currency total, Currency unidade, int n);

// n intervals from the "\"-separated text; a missing, invalid or zero one counts as 30.
QList<int> LerIntervalos(const QString &texto, int n);

class TRenegociacao
{
public:
  // comissoes: the data module's commission dataset, opened empty for the new rows.
  TRenegociacao(const QSqlDatabase &conexao, TDataSet &comissoes);

  // The new accounts, their commissions and the closing of the replaced ones in one unit of work,
  // committed at its end; any failure undoes it all and raises "Erro ao Gerar Contas." + line break
  // + the message (a lost session keeps its kind).
  void Renegociar();

  VZ_PROPRIEDADE(TTipoConta, Tipo, TTipoConta::tcCredito)
  VZ_PROPRIEDADE(int, IdPessoa, 0)
  VZ_PROPRIEDADE(int, DiaVencimento, 0)
  VZ_PROPRIEDADE(QList<qint64>, Marcadas, {})
  VZ_PROPRIEDADE(Currency, Entrada, {})
  VZ_PROPRIEDADE(Currency, Parcela, {})
  // "Valor Total": the stored accounts add up to it at cents.
  VZ_PROPRIEDADE(Currency, Montante, {})
  VZ_PROPRIEDADE(int, QtdeParcelas, 0)
  VZ_PROPRIEDADE(QString, Intervalos, {})
  VZ_PROPRIEDADE(QString, CodTipoPgEnt, {})
  VZ_PROPRIEDADE(QString, CodTipoPgPar, {})
  VZ_PROPRIEDADE(QString, CodContasCaixa, {})
  VZ_PROPRIEDADE(int, IdCaixa, 0)
  VZ_PROPRIEDADE(int, IdOperador, 0)
  // Ids of the accounts of the last renegotiation, ", " between them (entry first).
  VZ_PROPRIEDADE(QString, Contas, {})

private:
  void GerarContas();
  void CancelarRenegociadas();
  void LancarComissoes(const QList<QPair<int, QList<Currency>>> &partes, int indice, qint64 idConta,
                       const QDate &dtBase, const QString &historico);

  QSqlDatabase fConexao;
  TDataSet &fComissoes;
};
